#pragma once
// The platform's leaf widgets, styled only through "kv-" classes: PlatformButton, GameIcon,
// PointsBadge, StatusPill, Panel, GameToggle, and the GameUi builders (section headers, stat
// cards, toasts). Texts the widgets set are English; the screen translates its whole tree.
// "Hidden" is display none, "shown" display flex.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/core/Event.h"
#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"

namespace Korvessa::UI {

enum class ButtonVariant { Primary = 0, Secondary = 1 };
enum class PillKind { Active = 0, ComingSoon = 1 };

// Shows or hides an element by its own display style.
void SetShown(Kit::UI::Element& e, bool shown);
// False exactly when the element's own display style is none.
bool IsShownSelf(const Kit::UI::Element& e);

class PlatformButton : public Kit::UI::Button {
public:
    static constexpr const char* BaseClass = "kv-button";
    static constexpr const char* PrimaryClass = "kv-button--primary";
    static constexpr const char* SecondaryClass = "kv-button--secondary";

    PlatformButton();
    explicit PlatformButton(std::string text, ButtonVariant variant = ButtonVariant::Primary);
    std::string_view TypeName() const override { return "PlatformButton"; }
    // A button that holds elements (an icon and a label) is sized by them, not by its own text.
    bool HasMeasure() const override { return HierarchyChildren().empty(); }

    ButtonVariant Variant() const { return variant_; }
    void SetVariant(ButtonVariant variant);

private:
    ButtonVariant variant_ = ButtonVariant::Primary;
};

class GameIcon : public Kit::UI::Element {
public:
    GameIcon();
    explicit GameIcon(std::string icon);
    std::string_view TypeName() const override { return "GameIcon"; }

    const std::string& Icon() const { return icon_; }
    // The cached code-drawn picture of that name; empty: no picture at all.
    void SetIcon(std::string icon);

private:
    std::string icon_;
};

class PointsBadge : public Kit::UI::Element {
public:
    PointsBadge();
    std::string_view TypeName() const override { return "PointsBadge"; }

    int64_t Points() const { return points_; }
    // Shows the value at once (a running count keeps running).
    void SetPoints(int64_t points);
    const std::string& Text() const { return valueLabel_->Text(); }
    // Digits in groups of three with commas, a leading minus for negatives.
    static std::string Format(int64_t points);
    // Counts the shown value to target over 0.4 s, easing out; at once when off a panel.
    void AnimateTo(int64_t target);

private:
    void Step();
    Kit::UI::Label* valueLabel_ = nullptr;
    int64_t points_ = 0;
    int64_t from_ = 0, target_ = 0;
    double start_ = 0;
    Kit::UI::ScheduledItem tween_;
};

class StatusPill : public Kit::UI::Label {
public:
    StatusPill();
    std::string_view TypeName() const override { return "StatusPill"; }
    PillKind Kind() const { return kind_; }
    void SetKind(PillKind kind);

private:
    PillKind kind_ = PillKind::Active;
};

// A titled box; children follow the title label.
class Panel : public Kit::UI::Element {
public:
    Panel();
    std::string_view TypeName() const override { return "Panel"; }
    const std::string& Title() const { return titleLabel_->Text(); }
    void SetTitle(std::string title);

private:
    Kit::UI::Label* titleLabel_ = nullptr;
};

// An on/off switch, made in code.
class GameToggle : public Kit::UI::Element {
public:
    GameToggle(std::string label, bool value);
    std::string_view TypeName() const override { return "GameToggle"; }
    bool Value() const { return value_; }
    // Raises nothing.
    void SetValue(bool value);
    const std::string& Text() const { return label_->Text(); }
    void SetText(std::string text) { label_->SetText(std::move(text)); }
    // After a click flipped the value.
    Kit::Event<bool> Changed;

private:
    Kit::UI::Label* label_ = nullptr;
    bool value_ = false;
};

class GameUi {
public:
    static std::unique_ptr<Kit::UI::Element> SectionHeader(std::string title, std::string action = {});
    static std::unique_ptr<Kit::UI::Element> StatCard(std::string value, std::string label,
                                                      bool gold = false);
    // A short message as the last child of host: shown at 20 ms, hidden at 2000 ms, gone at 2400 ms.
    static Kit::UI::Label* Toast(Kit::UI::Element* host, std::string message);
};

}  // namespace Korvessa::UI
