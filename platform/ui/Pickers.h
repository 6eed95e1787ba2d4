/*
 * Declares four widgets that build their parts in the constructor and then keep plain pointers to
 * them, while the element tree holds the parts themselves. Most getters and setters go straight to
 * a part, so a title or a visibility has no second copy that could drift. Users drive the widgets
 * by setters or by id and listen through the public events. A selection made from code is silent
 * unless notify is passed, whereas a click by the user notifies.
 */
#pragma once
// The composite widgets: ScreenHeader (back, title, language switch, points badge),
// SegmentedControl (mutually exclusive options), BottomNav (the home screen's tabs) and
// StatePanel (loading, empty, error or success, with an optional action).
// Ids are compared exactly; an empty, repeated or unknown id is a programming error and throws
// std::invalid_argument with a fixed message, leaving the control unchanged.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Event.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

// A screen sets the title, chooses which parts are visible and subscribes to BackClicked; the
// language button works without any help from the screen.
class ScreenHeader : public Kit::UI::Element {
public:
    ScreenHeader();
    std::string_view TypeName() const override { return "ScreenHeader"; }

    const std::string& Title() const { return titleLabel_->Text(); }
    void SetTitle(std::string title) { titleLabel_->SetText(std::move(title)); }
    // Reads the button's own shown flag, so it tells what was set on the button itself.
    bool ShowBack() const { return IsShownSelf(*backButton_); }
    void SetShowBack(bool show) { SetShown(*backButton_, show); }
    bool ShowLanguage() const { return IsShownSelf(*languageButton_); }
    void SetShowLanguage(bool show) { SetShown(*languageButton_, show); }
    bool ShowPoints() const { return IsShownSelf(*badge_); }
    void SetShowPoints(bool show) { SetShown(*badge_, show); }
    // The header's badge (screens bind it to the wallet).
    Korvessa::UI::PointsBadge* PointsBadge() const { return badge_; }
    PlatformButton* BackButton() const { return backButton_; }
    Kit::UI::Button* LanguageButton() const { return languageButton_; }

    // Raised on each click of the back button; the header does nothing else with it.
    Kit::Event<> BackClicked;

protected:
    void OnAttachToPanel() override;
    void OnDetachFromPanel() override;

private:
    void RefreshLanguage();
    PlatformButton* backButton_ = nullptr;
    Kit::UI::Label* titleLabel_ = nullptr;
    Kit::UI::Button* languageButton_ = nullptr;
    Korvessa::UI::PointsBadge* badge_ = nullptr;
    // Held only while the header is on a panel. Its handler captures this, so it must not outlive
    // the header.
    Kit::Subscription languageSub_;
};

// Holds at most one selected option, and none at the start, after ClearSelection and after
// ClearOptions.
class SegmentedControl : public Kit::UI::Element {
public:
    static constexpr const char* SelectedClass = "kv-seg__option--selected";

    SegmentedControl();
    std::string_view TypeName() const override { return "SegmentedControl"; }

    // Set the control's name first if the buttons should carry it, since each button's name is put
    // together here.
    void AddOption(const std::string& id, std::string label, bool enabled = true);
    // Ids may be used again afterwards.
    void ClearOptions();
    int32_t OptionCount() const { return static_cast<int32_t>(options_.size()); }
    bool IsOptionEnabled(const std::string& id) const;
    void SetOptionEnabled(const std::string& id, bool enabled);
    // False for an unknown id, where IsOptionEnabled throws.
    bool IsSelected(const std::string& id) const { return selected_ && *selected_ == id; }
    void Select(const std::string& id, bool notify = false);
    void ClearSelection();
    const std::optional<std::string>& SelectedId() const { return selected_; }
    // The button of an option (null for an unknown id).
    Kit::UI::Button* OptionButton(const std::string& id) const;

    // Carries the newly selected id. Clearing the selection does not raise it.
    Kit::Event<const std::string&> Changed;

private:
    Kit::UI::Button* Require(const std::string& id) const;
    void ApplySelection();
    // Sorted by id, which need not be the order on screen: the buttons are added to the tree in
    // the order of the AddOption calls.
    std::map<std::string, Kit::UI::Button*> options_;
    std::optional<std::string> selected_;
};

// Works like SegmentedControl but with an icon and a marker bar in each item, and with no call to
// remove items or clear the selection.
class BottomNav : public Kit::UI::Element {
public:
    static constexpr const char* ItemClass = "kv-nav__item";
    static constexpr const char* SelectedClass = "kv-nav__item--selected";

    BottomNav();
    std::string_view TypeName() const override { return "BottomNav"; }

    // An empty icon means an item without one. A disabled item can still be selected from code.
    void AddItem(const std::string& id, std::string label, bool enabled = true, std::string icon = {});
    int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
    void Select(const std::string& id, bool notify = false);
    const std::optional<std::string>& SelectedId() const { return selected_; }
    // Null for an unknown id, while Select throws for one.
    Kit::UI::Button* ItemButton(const std::string& id) const;

    // Raised after the item classes are switched, and not when the current item is selected again.
    Kit::Event<const std::string&> ItemSelected;

private:
    std::map<std::string, Kit::UI::Button*> items_;
    std::optional<std::string> selected_;
};

// Picks the panel's style class and its glyph; Loading is the one kind that shows the spinner in
// place of the icon.
enum class StateKind { Loading = 0, Empty = 1, Error = 2, Success = 3 };

// One panel can pass through several kinds: SetKind changes the look and leaves title, message and
// action text as they are.
class StatePanel : public Kit::UI::Element {
public:
    StatePanel();
    std::string_view TypeName() const override { return "StatePanel"; }

    StateKind Kind() const { return kind_; }
    void SetKind(StateKind kind);
    const std::string& Title() const { return titleLabel_->Text(); }
    void SetTitle(std::string title) { titleLabel_->SetText(std::move(title)); }
    const std::string& Message() const { return messageLabel_->Text(); }
    // An empty message hides its label, so it takes no part in what is shown.
    void SetMessage(std::string message);
    const std::string& ActionText() const { return actionButton_->Text(); }
    // The text also decides visibility: an empty one hides the button, any other shows it.
    void SetActionText(std::string text);
    // The spinner's current rotation, from 0 to 350 in steps of 10.
    float Angle() const { return angle_; }

    // The four factories return a panel that is not yet in any tree; the caller owns it until it
    // is added.
    static std::unique_ptr<StatePanel> Loading(std::string title = "Loading...", std::string message = {});
    static std::unique_ptr<StatePanel> Empty(std::string title, std::string message = {},
                                             std::string actionText = {});
    static std::unique_ptr<StatePanel> Error(std::string title, std::string message = {},
                                             std::string actionText = "Try again");
    static std::unique_ptr<StatePanel> Success(std::string title, std::string message = {},
                                               std::string actionText = {});

    // Parts, for tests and styling.
    Kit::UI::Element* Icon() const { return icon_; }
    Kit::UI::Label* Glyph() const { return glyph_; }
    Kit::UI::Element* Spinner() const { return spinner_; }
    Kit::UI::Label* MessageLabel() const { return messageLabel_; }
    PlatformButton* ActionButton() const { return actionButton_; }

    // Raised by the action button, whatever the kind; the panel does not change its own state in
    // response.
    Kit::Event<> ActionClicked;

protected:
    void OnAttachToPanel() override;
    void OnDetachFromPanel() override;

private:
    void ApplyKind();
    void UpdateSpinner();
    Kit::UI::Element* icon_ = nullptr;
    Kit::UI::Label* glyph_ = nullptr;
    Kit::UI::Element* spinner_ = nullptr;
    Kit::UI::Label* titleLabel_ = nullptr;
    Kit::UI::Label* messageLabel_ = nullptr;
    PlatformButton* actionButton_ = nullptr;
    // The constructor applies this default, so a new panel looks empty until SetKind is called.
    StateKind kind_ = StateKind::Empty;
    float angle_ = 0;
    // Unset until the panel first shows Loading, which is why it is tested before it is paused.
    Kit::UI::ScheduledItem spin_;
};

}  // namespace Korvessa::UI
