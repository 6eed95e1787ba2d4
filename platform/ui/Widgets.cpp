/*
 * Builds small interface parts from elements and style classes. Each widget creates its children
 * in its constructor and keeps plain pointers to the labels it updates later, while the element
 * tree holds the children. Setters store the state and switch the matching classes together, so
 * the look follows the value. PointsBadge and the toasts also use the element scheduler: the badge
 * repeats Step until its count ends, and a toast runs three one-time steps.
 */
#include "platform/ui/Widgets.h"

#include <cmath>

#include "kit/core/Time.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"
#include "platform/ui/GameArt.h"

namespace Korvessa::UI {

using namespace Kit::UI;

void SetShown(Element& e, bool shown) { e.Style().display = shown ? Display::Flex : Display::None; }

bool IsShownSelf(const Element& e) { return e.InlineStyle().display != Display::None; }

// ---- PlatformButton -----------------------------------------------------------------------------

PlatformButton::PlatformButton() {
    AddClass(BaseClass);
    SetVariant(ButtonVariant::Primary);
}

PlatformButton::PlatformButton(std::string text, ButtonVariant variant) : PlatformButton() {
    SetText(std::move(text));
    // The delegated constructor has already chosen Primary; this call replaces it, as SetVariant
    // switches both classes each time.
    SetVariant(variant);
}

void PlatformButton::SetVariant(ButtonVariant variant) {
    variant_ = variant;
    EnableClass(PrimaryClass, variant == ButtonVariant::Primary);
    EnableClass(SecondaryClass, variant == ButtonVariant::Secondary);
}

// ---- GameIcon -----------------------------------------------------------------------------------

GameIcon::GameIcon() {
    AddClass("kv-icon");
    SetPickingMode(PickingMode::Ignore);
}

GameIcon::GameIcon(std::string icon) : GameIcon() { SetIcon(std::move(icon)); }

void GameIcon::SetIcon(std::string icon) {
    icon_ = std::move(icon);
    // A fresh image replaces the old one, so an empty name clears any earlier picture.
    BackgroundImage image;
    if (!icon_.empty()) image.texture = GameArt::Icon(icon_);
    Style().backgroundImage = image;
}

// ---- PointsBadge --------------------------------------------------------------------------------

PointsBadge::PointsBadge() {
    AddClass("kv-badge");
    AddNew<GameIcon>("coin")->AddClass("kv-badge__coin");
    valueLabel_ = AddNew<Label>();
    valueLabel_->AddClass("kv-badge__value");
    AddNew<Label>("pts")->AddClass("kv-badge__unit");
    // Comes after the value label is created, because SetPoints writes into it.
    SetPoints(0);
}

void PointsBadge::SetPoints(int64_t points) {
    points_ = points;
    valueLabel_->SetText(Format(points));
}

std::string PointsBadge::Format(int64_t points) { return Kit::Text::N0(points); }

// Counts from the value shown at the moment, so a new target in the middle of a count carries on
// from there without a jump back.
void PointsBadge::AnimateTo(int64_t target) {
    // Stops a running count first; otherwise its next step would overwrite a value set directly
    // below.
    if (tween_) tween_.Pause();
    const int64_t from = points_;
    if (target == from || !GetPanel()) {
        SetPoints(target);
        return;
    }
    from_ = from;
    target_ = target;
    start_ = Kit::Time::RealTimeSinceStartup();
    // One repeating item per badge, paused between counts.
    if (!tween_) {
        tween_ = Schedule([this] { Step(); });
        tween_.Every(16);
    } else {
        tween_.Resume();
    }
}

// Progress comes from the clock and not from the number of ticks, so late ticks do not lengthen
// the count. From 100 to 200, at 0.2 s t is 0.5, the eased part is 0.75 and the badge shows 175.
void PointsBadge::Step() {
    double t = (Kit::Time::RealTimeSinceStartup() - start_) / 0.4;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double e = 1 - (1 - t) * (1 - t);
    // The end sets the integer target itself, since a double cannot hold every large 64-bit value
    // exactly.
    if (e >= 1) {
        SetPoints(target_);
        tween_.Pause();
        return;
    }
    // Both ends become doubles before the subtraction, because the difference of two far-apart
    // 64-bit integers could overflow. from_ stays fixed during the count, while SetPoints moves
    // points_.
    const double shown =
        static_cast<double>(from_) + e * (static_cast<double>(target_) - static_cast<double>(from_));
    SetPoints(Kit::Checked::SaturatingRound<int64_t>(shown));
}

// ---- StatusPill ---------------------------------------------------------------------------------

StatusPill::StatusPill() {
    AddClass("kv-pill");
    SetKind(PillKind::Active);
}

void StatusPill::SetKind(PillKind kind) {
    kind_ = kind;
    // Changing the kind replaces the pill's text with the English one, so a translation made
    // earlier is lost until the tree is translated again.
    SetText(kind == PillKind::Active ? "ACTIVE" : "COMING SOON");
    EnableClass("kv-pill--active", kind == PillKind::Active);
    EnableClass("kv-pill--soon", kind == PillKind::ComingSoon);
}

// ---- Panel --------------------------------------------------------------------------------------

Panel::Panel() {
    AddClass("kv-panel");
    titleLabel_ = AddNew<Label>();
    titleLabel_->AddClass("kv-panel__title");
    SetTitle({});
}

void Panel::SetTitle(std::string title) {
    // The emptiness test must come before the next line moves the title away. An empty title hides
    // the label, so it takes no room in the panel.
    SetShown(*titleLabel_, !title.empty());
    titleLabel_->SetText(std::move(title));
}

// ---- GameToggle ---------------------------------------------------------------------------------

GameToggle::GameToggle(std::string label, bool value) {
    AddClass("kv-toggle");
    label_ = AddNew<Label>(std::move(label));
    label_->AddClass("kv-toggle__label");
    Element* track = AddNew<Element>();
    track->AddClass("kv-toggle__track");
    Element* knob = track->AddNew<Element>();
    knob->AddClass("kv-toggle__knob");
    // The knob takes no pointer events itself; clicks are handled by the toggle as a whole.
    knob->SetPickingMode(PickingMode::Ignore);
    SetValue(value);
    RegisterCallback<ClickEvent>([this](ClickEvent&) {
        // The value and class change before the event is raised, so a handler that reads Value()
        // sees the new state. Setting the value from code takes the other path and stays silent.
        SetValue(!value_);
        Changed.Raise(value_);
    });
}

void GameToggle::SetValue(bool value) {
    value_ = value;
    EnableClass("kv-toggle--on", value);
}

// ---- GameUi -------------------------------------------------------------------------------------

std::unique_ptr<Element> GameUi::SectionHeader(std::string title, std::string action) {
    auto section = std::make_unique<Element>();
    section->AddClass("kv-section");
    section->AddNew<Element>()->AddClass("kv-section__bar");
    section->AddNew<Label>(std::move(title))->AddClass("kv-section__title");
    if (!action.empty()) section->AddNew<Label>(std::move(action))->AddClass("kv-section__action");
    return section;
}

std::unique_ptr<Element> GameUi::StatCard(std::string value, std::string label, bool gold) {
    auto card = std::make_unique<Element>();
    card->AddClass("kv-stat");
    Label* v = card->AddNew<Label>(std::move(value));
    v->AddClass("kv-stat__value");
    if (gold) v->AddClass("kv-stat__value--gold");
    card->AddNew<Label>(std::move(label))->AddClass("kv-stat__label");
    return card;
}

// A null host gives null and shows nothing. The label is removed by its own schedule, so callers
// should not rely on the returned pointer after 2400 ms.
Label* GameUi::Toast(Element* host, std::string message) {
    if (!host) return nullptr;
    Label* toast = host->AddNew<Label>(std::move(message));
    toast->AddClass("kv-toast");
    toast->AddClass("layer");  // drawn over the page on purpose: it hides what lies under it
    toast->Schedule([toast] { toast->AddClass("kv-toast--show"); }).StartingIn(20);
    // Dropping the class 400 ms before the removal leaves time for a closing transition.
    toast->Schedule([toast] { toast->RemoveClass("kv-toast--show"); }).StartingIn(2000);
    toast->Schedule([toast] { toast->RemoveFromHierarchy(); }).StartingIn(2400);
    return toast;
}

}  // namespace Korvessa::UI
