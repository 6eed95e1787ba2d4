// The cabinet's lower half: the BONUS-WIN and CREDIT displays, the bet LEDs and bet buttons (press
// and hold on the pointer, not on click), the amount selector with the side buttons, and the
// CONTINUE, CANCEL and CONFIRM buttons with their jewel captions fitted to one size.

#include <algorithm>
#include <cctype>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/rules/FruitNames.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/Events.h"
#include "kit/ui/Text.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"

namespace Games::FruitMachine {

using Kit::UI::Length;
using Kit::UI::PickingMode;

namespace {

void SetWidth(Kit::UI::Element* e, float width) { e->Style().width = Length::Px(width); }

// `keep` is the share of the colour that stays: 1 returns it unchanged, 0 gives white. With keep
// 0.7 a channel of 0.2 becomes 0.3 + 0.14 = 0.44. Alpha is forced to 1. The function of the same
// name in FruitCabinetLights.cpp weighs the other way round, by the share of white.
Kit::Color TowardWhite(Kit::Color c, float keep) {
    return {1 - keep + keep * c.r, 1 - keep + keep * c.g, 1 - keep + keep * c.b, 1};
}

}  // namespace

// Hands back the value label and not the panel, so a caller that stores the result can write
// digits straight into it. The panel ignores picking and so takes no presses itself.
Kit::UI::Label* FruitCabinetView::Led(Element* parent, const char* sizeClass, const char* ghost) {
    Element* box = Box("fm-led", parent);
    box->AddClass(sizeClass);
    Bg(box, theme_.ledPanel);
    box->SetPickingMode(PickingMode::Ignore);
    // The unlit segments under the digits: looks alone, meant to lie under the value.
    AddLabel(box, "fm-led__ghost", ghost)->AddClass("decoration");
    return AddLabel(box, "fm-led__value", "0");
}

// `value` is a reference to the caller's member pointer, filled here, so the numbers can be
// updated later without searching the element tree.
FruitCabinetView::Element* FruitCabinetView::Display(Element* parent, float width, const char* caption,
                                                     Kit::UI::Label*& value) {
    Element* display = Box("fm-display", parent);
    SetWidth(display, width);
    AddLabel(display, "fm-display__caption", caption);
    // Ten ghost digits match TenDigits, which writes values in full up to 9,999,999,999 and
    // shortens anything larger.
    value = Led(display, "fm-led--big", "8888888888");
    return display;
}

FruitCabinetView::Element* FruitCabinetView::Displays(Element* parent, float width) {
    Element* row = Box("fm-displays", parent);
    SetWidth(row, width);
    // The two halves leave 20 px between them: a width of 952 gives 466 each.
    Display(row, (width - 20) / 2, "BONUS-WIN", winValue_);
    Display(row, (width - 20) / 2, "CREDIT", creditValue_);
    // This is the label with the digits, not the box around it, so ShakeCredit moves the lit
    // figures while the ghost segments and the panel stay still.
    creditPanel_ = creditValue_;
    return row;
}

FruitCabinetView::Element* FruitCabinetView::BetDisplays(Element* parent, float width) {
    Element* row = Box("fm-betleds", parent);
    SetWidth(row, width);
    for (size_t s = 0; s < betValues_.size(); ++s) {
        Element* cell = Box("fm-betled", row);
        // Eight cells with 56 px left over for seven gaps of 8: a width of 952 gives 112 each.
        // BetButtons uses the same sum, so each LED stands over its button when both get the same
        // width; change them together.
        SetWidth(cell, (width - 56) / 8);
        betValues_[s] = Led(cell, "fm-led--bet", "888");
    }
    return row;
}

FruitCabinetView::Element* FruitCabinetView::BetButtons(Element* parent, float width) {
    Element* row = Box("fm-bets", parent);
    SetWidth(row, width);
    for (int32_t s = 0; s < 8; ++s) {
        // The loop index doubles as the BetSlot value, and betButtons_, betValues_ and betHeld_
        // are all indexed by it. SetBets relies on the same numbering.
        const auto slot = static_cast<BetSlot>(s);
        const FruitSymbol symbol = FruitRuleset::SymbolOf(slot);
        auto* button = row->AddNew<Kit::UI::Button>("");
        button->SetName("fm-bet-" + std::to_string(s));
        button->AddClass("fm-btn");
        button->AddClass("fm-bet");
        SetWidth(button, (width - 56) / 8);
        Bg(button, theme_.goldButton);
        // Keeps 70% of the symbol's tint and fills the rest with white, so the button art is
        // coloured only lightly.
        button->Style().backgroundTint = TowardWhite(FruitMachineTheme::TileTint(symbol), 0.7f);

        Element* pic = Box("fm-bet__pic", button);
        pic->SetPickingMode(PickingMode::Ignore);
        Bg(pic, theme_.Symbol(symbol, 0));
        // The ruleset may list fewer multipliers than there are buttons; a slot past its end shows
        // "0" instead of reading out of range.
        const auto& multipliers = rules_->SlotMultipliers();
        Kit::UI::Label* times = AddLabel(
            button, "fm-bet__times",
            s < static_cast<int32_t>(multipliers.size()) ? Digits(multipliers[static_cast<size_t>(s)]) : "0");
        // Pairs the label with a function that works out its text from any ruleset, which
        // ApplyRules runs when the rules change. `s` is captured by value because the function
        // outlives this loop.
        payLabels_.push_back({times, [s](const FruitRuleset& rules) {
                                  const auto& m = rules.SlotMultipliers();
                                  return s < static_cast<int32_t>(m.size())
                                             ? Digits(m[static_cast<size_t>(s)])
                                             : "0";
                              }});

        // Betting runs on the pointer (press, hold, release), before the button's own handling.
        // The press captures the pointer so that sliding a finger off the button ends the hold.
        button->RegisterCallback<Kit::UI::PointerDownEvent>(
            [this, slot, button](Kit::UI::PointerDownEvent& e) {
                button->CapturePointer(e.pointerId);
                // Marks the hold before the events go out, so a listener that leads to ReleaseBet
                // while handling them still finds the hold and ends it.
                betHeld_[static_cast<size_t>(slot)] = true;
                BetPressed.Raise(slot);
                BetHeld.Raise(slot);
            },
            Kit::UI::TrickleDown::Yes);
        button->RegisterCallback<Kit::UI::PointerMoveEvent>(
            [this, slot, button](Kit::UI::PointerMoveEvent& e) {
                // The captured pointer keeps sending moves from outside the button, so the
                // position has to be tested here to notice that the finger has slid off.
                if (!button->WorldBound().Contains(e.position)) ReleaseBet(slot, button, e.pointerId);
            });
        // Up, leave, cancel and a move outside can all follow one press. Each goes to ReleaseBet,
        // which lets just the first of them raise BetReleased.
        button->RegisterCallback<Kit::UI::PointerUpEvent>(
            [this, slot, button](Kit::UI::PointerUpEvent& e) { ReleaseBet(slot, button, e.pointerId); });
        button->RegisterCallback<Kit::UI::PointerLeaveEvent>(
            [this, slot, button](Kit::UI::PointerLeaveEvent& e) { ReleaseBet(slot, button, e.pointerId); });
        button->RegisterCallback<Kit::UI::PointerCancelEvent>(
            [this, slot, button](Kit::UI::PointerCancelEvent& e) { ReleaseBet(slot, button, e.pointerId); });
        button->RegisterCallback<Kit::UI::KeyDownEvent>([this, slot, button](Kit::UI::KeyDownEvent& e) {
            if (e.Target() != button) return;
            // A key places a single bet: it raises BetPressed without BetHeld and leaves betHeld_
            // alone, so no BetReleased follows from it.
            if (e.keyCode == Kit::UI::KeyCode::Return || e.keyCode == Kit::UI::KeyCode::KeypadEnter ||
                e.keyCode == Kit::UI::KeyCode::Space)
                BetPressed.Raise(slot);
        });
        betButtons_[static_cast<size_t>(s)] = button;
    }
    return row;
}

// Ends a hold once. It may be called without one, for instance when a pointer merely hovers across
// the button and leaves; then no event is raised.
void FruitCabinetView::ReleaseBet(BetSlot slot, Kit::UI::Button* button, int32_t pointerId) {
    if (button->HasPointerCapture(pointerId)) button->ReleasePointer(pointerId);
    bool& held = betHeld_[static_cast<size_t>(slot)];
    if (!held) return;
    // Cleared before the event, so a further release that arrives while listeners run returns at
    // the check above.
    held = false;
    BetReleased.Raise(slot);
}

// ---- amount selector and side bets ---------------------------------------------------------------

FruitCabinetView::Element* FruitCabinetView::SideRow(Element* parent, float width) {
    Element* row = Box("fm-controls", parent);
    SetWidth(row, width);
    ChipGroup(row);
    Spacer(row, 20, true);
    // The side buttons get what the chip group and the 20 px spacer leave of the row.
    Sides(row, width - ChipGroupWidth - 20, 110);
    return row;
}

FruitCabinetView::Element* FruitCabinetView::ControlsTall(Element* parent) {
    Element* row = Box("fm-controls", parent);
    SetWidth(row, 952);
    ChipGroup(row);
    Spacer(row, 22, true);
    // 616 and the 22 px spacer leave 314 of the 952 px for the chip group. These are fixed
    // numbers, so a change to one has to be balanced in the others.
    Sides(row, 616, 112);
    return row;
}

FruitCabinetView::Element* FruitCabinetView::Sides(Element* parent, float width, float height) {
    Element* row = Box("fm-sides", parent);
    SetWidth(row, width);
    // The three buttons take (width - 24) / 3 each, and spreading them turns the remaining 24 px
    // into two gaps of 12.
    row->Style().justifyContent = Kit::UI::Justify::SpaceBetween;
    for (SideBet side : {SideBet::Big, SideBet::Small, SideBet::Tie})
        SideButton(row, side, (width - 24) / 3, height);
    return row;
}

Kit::UI::Button* FruitCabinetView::SideButton(Element* parent, SideBet side, float width, float height) {
    auto* button = parent->AddNew<Kit::UI::Button>("");
    const auto index = static_cast<size_t>(side);
    button->SetName("fm-side-" + std::to_string(index));
    button->AddClass("fm-btn");
    button->AddClass("fm-side");
    button->Style().width = Length::Px(width);
    button->Style().height = Length::Px(height);
    // Big and Small have art of their own, while Tie uses the green button. A theme that lacks the
    // Big or Small texture falls back to green on the next line.
    const Tex& own = side == SideBet::Big     ? theme_.sideBigButton
                     : side == SideBet::Small ? theme_.sideSmallButton
                                              : theme_.greenButton;
    Bg(button, own ? own : theme_.greenButton);
    AddLabel(button, "fm-side__name", FruitNames::Side(side));
    sideValues_[index] = AddLabel(button, "fm-side__value", "0");
    // Side bets act on a completed click, unlike the bet buttons above, so they have no hold and
    // no release event.
    button->OnClicked([this, side] { SidePressed.Raise(side); });
    sideButtons_[index] = button;
    return button;
}

Kit::UI::Button* FruitCabinetView::ImageButton(Element* parent, const char* cls, const Tex& background,
                                               const Tex& icon, std::function<void()> click) {
    auto* button = parent->AddNew<Kit::UI::Button>("");
    button->AddClass("fm-btn");
    button->AddClass(cls);
    Bg(button, background);
    Element* glyph = Box("fm-btn__icon", button);
    // The icon covers part of the button; ignoring picking lets a press on it reach the button
    // underneath.
    glyph->SetPickingMode(PickingMode::Ignore);
    Bg(glyph, icon);
    button->OnClicked(std::move(click));
    return button;
}

FruitCabinetView::Element* FruitCabinetView::ChipGroup(Element* parent) {
    Element* group = Box("fm-chip", parent);
    left_ = ImageButton(group, "fm-arrow", theme_.blueButton, theme_.arrowLeft,
                        [this] { ChipDownPressed.Raise(); });
    left_->SetName("fm-chip-down");

    Element* holder = Box("fm-chip__led", group);
    Element* led = Box("fm-led", holder);
    led->AddClass("fm-led--chip");
    Bg(led, theme_.ledPanel);
    AddLabel(led, "fm-led__caption", "BET");

    chipField_ = led->AddNew<Kit::UI::TextField>();
    chipField_->SetName("fm-chip-field");
    chipField_->AddClass("fm-chipfield");
    // Ten characters allow at most 9,999,999,999, the largest amount the ten-digit displays write
    // in full.
    chipField_->SetMaxLength(10);
    chipField_->SetValueWithoutNotify("0");
    chipField_->SetSelectAllOnFocus(true);
    chipField_->SetKeyboardType(Kit::UI::KeyboardType::NumberPad);
    chipField_->OnValueChanged([this](const std::string& typed) { OnChipChanged(typed); });
    // Focus selects the text just once, so this also selects the whole amount on a later tap in a
    // field that already has the focus.
    chipField_->RegisterCallback<Kit::UI::PointerUpEvent>([this](auto&) { chipField_->SelectAll(); });
    // While this is set SetChip leaves the field alone, so an update from outside cannot overwrite
    // what the player is typing.
    chipField_->RegisterCallback<Kit::UI::FocusInEvent>([this](auto&) { chipEditing_ = true; });
    chipField_->RegisterCallback<Kit::UI::FocusOutEvent>([this](auto&) {
        // Cleared before AmountDone goes out, so a listener that answers with SetChip can write
        // the final amount into the field.
        chipEditing_ = false;
        AmountDone.Raise();
    });
    // Enter merely drops the focus. AmountDone then comes from the focus-out handler above, the
    // same path as tapping elsewhere, so it is not raised here as well.
    chipField_->RegisterCallback<Kit::UI::KeyDownEvent>([this](Kit::UI::KeyDownEvent& e) {
        if (e.keyCode == Kit::UI::KeyCode::Return || e.keyCode == Kit::UI::KeyCode::KeypadEnter)
            chipField_->Blur();
    });

    right_ = ImageButton(group, "fm-arrow", theme_.blueButton, theme_.arrowRight,
                         [this] { ChipUpPressed.Raise(); });
    right_->SetName("fm-chip-up");
    return group;
}

// Strips the typed text to its digits and reports a usable amount at each change. "1a2" is
// rewritten as "12" and raises AmountTyped with 12; "000" parses to 0 and raises nothing.
void FruitCabinetView::OnChipChanged(const std::string& typed) {
    std::string digits;
    for (char c : typed)
        if (c >= '0' && c <= '9') digits += c;
    // Corrected without a notification, otherwise the correction would call this handler again.
    if (digits != typed) chipField_->SetValueWithoutNotify(digits);
    // std::stoll throws on an empty string and on a number out of range. Any 18 digits fit in 64
    // bits, whose maximum has 19, so the parse below cannot throw.
    if (digits.empty() || digits.size() > 18) return;
    const int64_t amount = std::stoll(digits);
    if (amount > 0) AmountTyped.Raise(amount);
}

// ---- actions ---------------------------------------------------------------------------------------

Kit::UI::Button* FruitCabinetView::RoundButton(Element* parent, const char* cls, const Tex& background,
                                               const char* text, float size, std::function<void()> click) {
    auto* button = parent->AddNew<Kit::UI::Button>("");
    button->AddClass("fm-btn");
    button->AddClass("fm-round");
    button->AddClass(cls);
    button->Style().width = Length::Px(size);
    button->Style().height = Length::Px(size);
    Bg(button, background);
    AddLabel(button, "fm-round__label", text);
    button->OnClicked(std::move(click));
    return button;
}

FruitCabinetView::Element* FruitCabinetView::Actions(Element* parent, float width, float size,
                                                     float confirmSize, float gap) {
    // The entries hold raw label pointers. Starting afresh keeps FitJewels from measuring captions
    // of buttons built by an earlier call.
    jewels_.clear();
    Element* row = Box("fm-actions", parent);
    row->Style().width = Length::Px(width);
    row->Style().height = Length::Px(confirmSize + 8);

    if (theme_.continueButton) {
        continue_ = RoundButton(row, "fm-continue", theme_.continueButton, "CONTINUE", size,
                                [this] { ContinuePressed.Raise(); });
        Jewel(continue_, size);
        continue_->AddClass("fm-continue--round");
    } else {
        continue_ = RoundButton(row, "fm-continue", theme_.greenButton, "CONTINUE", size,
                                [this] { ContinuePressed.Raise(); });
        // Without its own art CONTINUE becomes an oblong: a size of 100 gives 125 by 78. This has
        // to come after RoundButton, which sets both sides to `size`.
        continue_->Style().width = Length::Px(1.25f * size);
        continue_->Style().height = Length::Px(0.78f * size);
    }
    continue_->SetName("fm-continue");
    // Starts disabled and stays so until SetContinue(true).
    continue_->SetEnabled(false);
    Spacer(row, gap, true);

    cancel_ = RoundButton(row, "fm-cancel", theme_.cancelButton ? theme_.cancelButton : theme_.redButton,
                          "CANCEL", size, [this] { CancelPressed.Raise(); });
    cancel_->SetName("fm-cancel");
    // The caption is fitted as a jewel only on the jewel art; on the fallback button it keeps its
    // styled size. CONFIRM below follows the same rule.
    if (theme_.cancelButton) Jewel(cancel_, size);
    Spacer(row, gap, true);

    start_ = RoundButton(row, "fm-start", theme_.confirmButton ? theme_.confirmButton : theme_.startButton,
                         "CONFIRM", confirmSize, [this] { StartPressed.Raise(); });
    start_->SetName("fm-confirm");
    if (theme_.confirmButton) Jewel(start_, confirmSize);
    return row;
}

void FruitCabinetView::Jewel(Kit::UI::Button* button, float size) {
    button->AddClass("fm-jewel");
    Kit::UI::Label* label = nullptr;
    // RoundButton returns just the button, so its caption is found again by class among the
    // children.
    for (const auto& child : button->HierarchyChildren())
        if (child->HasClass("fm-round__label")) label = dynamic_cast<Kit::UI::Label*>(child.get());
    if (label == nullptr) return;
    // A button of size 100 lets its caption be 76 px wide at most, with a nominal font of 20 px.
    jewels_.push_back({label, 0.76f * size, 0.2f * size});
    label->Style().fontSize = 0.2f * size;
    // Text can be measured properly once layout has resolved its style, so the fit runs at each
    // geometry change and covers all the captions, not just this one.
    label->RegisterCallback<Kit::UI::GeometryChangedEvent>([this](auto&) { FitJewels(); });
}

// Finds the one font size at which every caption fits. Labels that cannot be measured are skipped,
// and with none left there is no result.
std::optional<float> FruitCabinetView::JewelSize(const std::vector<JewelMeasure>& labels) {
    std::optional<float> fitted;
    for (const JewelMeasure& j : labels) {
        if (j.fontSize <= 0 || j.width <= 0) continue;
        // Text width grows about in step with font size: 95 px wide at 20 px with 76 allowed gives
        // 20 * 76 / 95 = 16. The nominal size caps it, so short captions do not grow past it.
        const float f = std::min(j.fontSize * j.maxWidth / j.width, j.nominal);
        fitted = fitted ? std::min(*fitted, f) : f;
    }
    if (!fitted) return std::nullopt;
    // 12 px is the floor for legibility and wins even if a caption then exceeds its width.
    return std::max(*fitted, 12.f);
}

void FruitCabinetView::FitJewels() {
    std::vector<JewelMeasure> measured;
    for (const JewelLabel& j : jewels_) {
        const float size = j.label->Resolved().fontSize;
        const float width = j.label->Text().empty() || size <= 0
                                ? 0.f
                                : Kit::UI::TextEngine::MeasureWidth(
                                      j.label->Text(), Kit::UI::TextStyle::From(j.label->Resolved()));
        measured.push_back({size, j.maxWidth, j.nominal, width});
    }
    const auto target = JewelSize(measured);
    if (!target) return;
    // A new font size changes the label's geometry and so calls this method again. The half-pixel
    // tolerance lets that sequence settle instead of restyling without end.
    for (const JewelLabel& j : jewels_)
        if (std::abs(j.label->Resolved().fontSize - *target) > 0.5f) j.label->Style().fontSize = *target;
}

}  // namespace Games::FruitMachine
