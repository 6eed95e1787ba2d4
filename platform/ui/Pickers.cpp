/*
 * Builds the child elements of four composite widgets and keeps their look in step with their
 * state. Clicks on the inner buttons are passed on as the widget's own events, or go through
 * Select, the path that code uses too, which updates the stored id and the style classes before it
 * raises anything. The state panel sends its kind through ApplyKind, which sets classes, glyph and
 * spinner together. The attach and detach hooks take and drop the header's language subscription,
 * and resume and pause the spinner.
 */
#include "platform/ui/Pickers.h"

#include <cmath>
#include <stdexcept>

#include "kit/ui/Painter2D.h"
#include "platform/services/Loc.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;

// ---- ScreenHeader -------------------------------------------------------------------------------

ScreenHeader::ScreenHeader() {
    AddClass("kv-header");
    backButton_ = AddNew<PlatformButton>();
    backButton_->SetName("header-back");
    backButton_->SetVariant(ButtonVariant::Secondary);
    backButton_->AddClass("kv-header__back");
    backButton_->AddNew<GameIcon>("back");
    auto* backLabel = backButton_->AddNew<Label>("BACK");
    backLabel->AddClass("kv-header__back-label");
    // The label lets the pointer through, so a click on the word counts as a click on the button.
    backLabel->SetPickingMode(PickingMode::Ignore);
    // The header only reports the click; what going back means is up to the subscriber.
    backButton_->OnClicked([this] { BackClicked.Raise(); });
    titleLabel_ = AddNew<Label>();
    titleLabel_->AddClass("kv-header__title");
    languageButton_ = AddNew<Button>();
    languageButton_->SetName("header-language");
    languageButton_->AddClass("kv-header__lang");
    // The caption is not set here: it follows through the Loc::Changed subscription, so a switch
    // made elsewhere updates it as well.
    languageButton_->OnClicked([] { Loc::Set(Loc::IsChinese() ? Language::English : Language::Chinese); });
    badge_ = AddNew<Korvessa::UI::PointsBadge>();
    // These setters work through the part pointers, so they must come after the parts are made. A
    // new header has no visible back button but shows its badge.
    SetShowBack(false);
    SetShowPoints(true);
    RefreshLanguage();
}

// The caption names the language a click would switch to, not the current one: "English" while
// Chinese is on.
void ScreenHeader::RefreshLanguage() { languageButton_->SetText(Loc::IsChinese() ? "English" : "中文"); }

void ScreenHeader::OnAttachToPanel() {
    languageSub_.Reset();
    languageSub_ = Loc::Changed().Subscribe([this] { RefreshLanguage(); });
    // The language may have changed while the header was off the panel and not subscribed, so the
    // caption is brought up to date once here.
    RefreshLanguage();
}

void ScreenHeader::OnDetachFromPanel() { languageSub_.Reset(); }

// ---- SegmentedControl ---------------------------------------------------------------------------

SegmentedControl::SegmentedControl() { AddClass("kv-seg"); }

void SegmentedControl::AddOption(const std::string& id, std::string label, bool enabled) {
    // Both checks come before the button is made, so a refused id leaves no stray child behind.
    if (id.empty()) throw std::invalid_argument("Option id is required.");
    if (options_.count(id)) throw std::invalid_argument("Option '" + id + "' already exists.");
    Button* button = AddNew<Button>(std::move(label));
    // "stake-25": the control's name and the option's id, unless the screen names it otherwise.
    button->SetName((Name().empty() ? std::string("option") : Name()) + "-" + id);
    button->AddClass("kv-seg__option");
    button->SetEnabled(enabled);
    // The id is captured by value because the handler outlives this call. A click notifies, unlike
    // a plain Select from code.
    button->OnClicked([this, id] { Select(id, true); });
    options_[id] = button;
}

void SegmentedControl::ClearOptions() {
    // The buttons leave the tree before the map forgets them, since the map is what finds them
    // here. Dropping the selection raises no Changed.
    for (auto& [id, button] : options_) button->RemoveFromHierarchy();
    options_.clear();
    selected_.reset();
}

// The strict lookup behind the calls that need an existing option; OptionButton is the lenient one
// and returns null.
Button* SegmentedControl::Require(const std::string& id) const {
    auto it = options_.find(id);
    if (it == options_.end()) throw std::invalid_argument("Unknown option '" + id + "'.");
    return it->second;
}

Button* SegmentedControl::OptionButton(const std::string& id) const {
    auto it = options_.find(id);
    return it == options_.end() ? nullptr : it->second;
}

bool SegmentedControl::IsOptionEnabled(const std::string& id) const { return Require(id)->EnabledSelf(); }

void SegmentedControl::SetOptionEnabled(const std::string& id, bool enabled) {
    Require(id)->SetEnabled(enabled);
}

void SegmentedControl::Select(const std::string& id, bool notify) {
    // Called only for its check: an unknown id throws before the selection is touched. The enabled
    // state is not looked at, so code can select a disabled option.
    Require(id);
    // Selecting the current option again does nothing, so Changed is raised only for a real
    // change.
    if (IsSelected(id)) return;
    selected_ = id;
    // The classes are set before the event, so a handler already sees the new selection in both
    // state and look.
    ApplySelection();
    if (notify) Changed.Raise(id);
}

// Leaves no option marked and raises no event.
void SegmentedControl::ClearSelection() {
    selected_.reset();
    ApplySelection();
}

void SegmentedControl::ApplySelection() {
    // Visiting every button also takes the class off the previous option, so at most one carries
    // it.
    for (auto& [id, button] : options_) button->EnableClass(SelectedClass, IsSelected(id));
}

// ---- BottomNav ----------------------------------------------------------------------------------

BottomNav::BottomNav() { AddClass("kv-nav"); }

void BottomNav::AddItem(const std::string& id, std::string label, bool enabled, std::string icon) {
    if (id.empty()) throw std::invalid_argument("Nav item id is required.");
    if (items_.count(id)) throw std::invalid_argument("Nav item '" + id + "' already exists.");
    Button* button = AddNew<Button>();
    // The control's name is read at this moment, so it has to be set before the items are added;
    // naming the control later does not rename its buttons.
    button->SetName((Name().empty() ? std::string("nav") : Name()) + "-" + id);
    button->AddClass(ItemClass);
    // Without an icon name no icon element is made, so such an item holds only its label and bar.
    if (!icon.empty()) button->AddNew<GameIcon>(std::move(icon))->AddClass("kv-nav__icon");
    Label* text = button->AddNew<Label>(std::move(label));
    text->AddClass("kv-nav__label");
    text->SetPickingMode(PickingMode::Ignore);
    Element* bar = button->AddNew<Element>();
    bar->AddClass("kv-nav__bar");
    bar->SetPickingMode(PickingMode::Ignore);
    button->SetEnabled(enabled);
    button->OnClicked([this, id] { Select(id, true); });
    items_[id] = button;
}

Button* BottomNav::ItemButton(const std::string& id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

void BottomNav::Select(const std::string& id, bool notify) {
    if (!items_.count(id)) throw std::invalid_argument("Unknown nav item '" + id + "'.");
    // While nothing is selected the optional is empty, so the first Select always goes through.
    if (selected_ && *selected_ == id) return;
    selected_ = id;
    // One pass marks the new item and clears the old one, before ItemSelected can reach a handler.
    for (auto& [key, button] : items_) button->EnableClass(SelectedClass, key == id);
    if (notify) ItemSelected.Raise(id);
}

// ---- StatePanel ---------------------------------------------------------------------------------

StatePanel::StatePanel() {
    AddClass("kv-state");
    icon_ = AddNew<Element>();
    icon_->AddClass("kv-state__icon");
    glyph_ = icon_->AddNew<Label>();
    glyph_->AddClass("kv-state__glyph");
    spinner_ = AddNew<Element>();
    spinner_->AddClass("kv-state__spinner");
    // Three quarters of a ring in the spinner's style colour; the rotation turns it.
    spinner_->SetPaint([this](Painter2D& p) {
        const RectF box = spinner_->ContentRect();
        // The shorter side sets the radius, so the ring fits a box that is not square; an empty
        // box gives 0 and draws nothing.
        const float r = std::fmin(box.width, box.height) * 0.5f;
        if (r <= 0) return;
        p.strokeColor = spinner_->Resolved().color;
        p.lineWidth = r * 0.2f;
        p.lineCap = LineCap::Round;
        p.BeginPath();
        // A stroke lies half on each side of its path, so the radius is cut by half the line
        // width. With r = 20 the line is 4 wide, the path radius 18 and the outer edge 20.
        p.Arc(box.Center(), r - p.lineWidth * 0.5f, 0, 270);
        p.Stroke();
    });
    titleLabel_ = AddNew<Label>();
    titleLabel_->AddClass("kv-state__title");
    messageLabel_ = AddNew<Label>();
    messageLabel_->AddClass("kv-state__message");
    actionButton_ = AddNew<PlatformButton>();
    actionButton_->AddClass("kv-state__action");
    actionButton_->OnClicked([this] { ActionClicked.Raise(); });
    // Empty texts hide the action button and the message until a caller sets them; ApplyKind then
    // shows the look of the default kind, Empty.
    SetActionText({});
    SetMessage({});
    ApplyKind();
}

void StatePanel::SetKind(StateKind kind) {
    kind_ = kind;
    ApplyKind();
}

void StatePanel::SetMessage(std::string message) {
    // Emptiness is tested before the string is moved into the label; after the move its content
    // could not be relied on.
    SetShown(*messageLabel_, !message.empty());
    messageLabel_->SetText(std::move(message));
}

void StatePanel::SetActionText(std::string text) {
    SetShown(*actionButton_, !text.empty());
    actionButton_->SetText(std::move(text));
}

// Exactly one of the four kind classes is on afterwards, and either the spinner or the icon is
// shown, never both.
void StatePanel::ApplyKind() {
    EnableClass("kv-state--loading", kind_ == StateKind::Loading);
    EnableClass("kv-state--empty", kind_ == StateKind::Empty);
    EnableClass("kv-state--error", kind_ == StateKind::Error);
    EnableClass("kv-state--success", kind_ == StateKind::Success);
    SetShown(*spinner_, kind_ == StateKind::Loading);
    SetShown(*icon_, kind_ != StateKind::Loading);
    switch (kind_) {
        case StateKind::Empty:
            glyph_->SetText("0");
            break;
        case StateKind::Error:
            glyph_->SetText("!");
            break;
        case StateKind::Success:
            glyph_->SetText("OK");
            break;
        case StateKind::Loading:
            glyph_->SetText("");
            break;
    }
    UpdateSpinner();
}

void StatePanel::UpdateSpinner() {
    if (kind_ == StateKind::Loading) {
        // The scheduled item is made the first time the panel is loading and is reused from then
        // on, so repeated calls do not stack up timers.
        if (!spin_) {
            spin_ = Schedule([this] {
                // Each tick adds 10 and wraps at 360: 350 goes to 0, so 36 ticks make a full turn.
                angle_ = static_cast<float>(static_cast<int>(angle_ + 10) % 360);
                spinner_->Style().rotate = angle_;
            });
            spin_.Every(16);
        }
        spin_.Resume();
    } else if (spin_) {
        // Pausing keeps angle_, so a later loading state turns on from where the ring stopped.
        spin_.Pause();
    }
}

void StatePanel::OnAttachToPanel() {
    // Named after its panel ("state-error-action"); the panel's name is known only once placed.
    if (actionButton_->Name().empty())
        actionButton_->SetName((Name().empty() ? std::string("state") : Name()) + "-action");
    // Detaching paused the schedule, so a panel that is still loading has to be set turning again
    // here.
    UpdateSpinner();
}

void StatePanel::OnDetachFromPanel() {
    if (spin_) spin_.Pause();
}

// Takes no action text, so the button stays hidden as the constructor left it.
std::unique_ptr<StatePanel> StatePanel::Loading(std::string title, std::string message) {
    auto p = std::make_unique<StatePanel>();
    p->SetKind(StateKind::Loading);
    p->SetTitle(std::move(title));
    p->SetMessage(std::move(message));
    return p;
}

std::unique_ptr<StatePanel> StatePanel::Empty(std::string title, std::string message,
                                              std::string actionText) {
    auto p = std::make_unique<StatePanel>();
    p->SetKind(StateKind::Empty);
    p->SetTitle(std::move(title));
    p->SetMessage(std::move(message));
    p->SetActionText(std::move(actionText));
    return p;
}

// Passing an empty actionText gives an error panel without a button.
std::unique_ptr<StatePanel> StatePanel::Error(std::string title, std::string message,
                                              std::string actionText) {
    auto p = std::make_unique<StatePanel>();
    p->SetKind(StateKind::Error);
    p->SetTitle(std::move(title));
    p->SetMessage(std::move(message));
    p->SetActionText(std::move(actionText));
    return p;
}

std::unique_ptr<StatePanel> StatePanel::Success(std::string title, std::string message,
                                                std::string actionText) {
    auto p = std::make_unique<StatePanel>();
    p->SetKind(StateKind::Success);
    p->SetTitle(std::move(title));
    p->SetMessage(std::move(message));
    p->SetActionText(std::move(actionText));
    return p;
}

}  // namespace Korvessa::UI
