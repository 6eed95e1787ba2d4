#pragma once
// Dialogs: the platform's dialog frame (a dimming overlay named "dialog" with a card: title,
// scrolling body, optional close button) and the platform's own dialogs on it: how to play, and
// the three password dialogs. Every text is English, passed through Loc::T when the dialog is
// built. No dialog state is static: a dialog lives exactly as long as its overlay.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"

namespace Korvessa::UI {

class PlatformButton;

// What a live betting board hands to the how-to-play dialog; a value of 0 or less shows the
// built-in figure.
struct HowToPlayFacts {
    std::string Focus;  // "fruit-machine" or "fishing" first; anything else: racing first
    float Number = 0;
    float TwoSided = 0;
    float DragonTiger = 0;
    float SumBig = 0;
    float SumSmall = 0;
    float SumOdd = 0;
    float SumEven = 0;
    float SumLow = 0;
    float SumHigh = 0;
    int64_t MaxBet = 0;
};

class Dialogs {
public:
    static constexpr const char* OverlayName = "dialog";
    static constexpr const char* StyleSheetPath = "UI/Dialogs.style";
    static constexpr int WithdrawMaxLength = 20;
    // The most of the screen's height a card takes.
    static constexpr float CardHeightShare = 0.9f;

    using Toast = std::function<void(const std::string&)>;

    // Builds the frame as root's last child and returns the body (the scroll view's content);
    // overlay receives the overlay. Without a close text there is no close button and a click
    // outside the card does nothing. Null for a null root.
    static Kit::UI::Element* Open(Kit::UI::Element* root, std::string_view title, Kit::UI::Element*& overlay,
                                  std::optional<std::string> closeText);
    static Kit::UI::Element* Open(Kit::UI::Element* root, std::string_view title,
                                  std::optional<std::string> closeText) {
        Kit::UI::Element* overlay = nullptr;
        return Open(root, title, overlay, std::move(closeText));
    }

    static void ShowHowToPlay(Kit::UI::Element* root) { ShowHowToPlay(root, nullptr); }
    static void ShowHowToPlay(Kit::UI::Element* root, const HowToPlayFacts* facts);
    static void FillHowToPlay(Kit::UI::Element* body, const HowToPlayFacts* facts);

    // The password dialogs; on success each closes itself and calls toast (may be empty) with the
    // translated success text. Passwords live only in the fields and the request body.
    static void ShowChangePassword(Kit::UI::Element* root, Toast toast);
    static void ShowSetWithdrawPassword(Kit::UI::Element* root, Toast toast);
    static void ShowChangeWithdrawPassword(Kit::UI::Element* root, Toast toast);

    // Body rows (texts as given: callers pass them translated).
    static Kit::UI::Element* AddStep(Kit::UI::Element* body, int number, std::string text);
    static Kit::UI::Label* AddNote(Kit::UI::Element* body, std::string text);
    static Kit::UI::Label* AddHeading(Kit::UI::Element* body, std::string text);
    static Kit::UI::TextField* AddPasswordField(Kit::UI::Element* body, std::string_view caption);

    // "0.##": at most two decimals, no trailing zeros; the fallback when value is 0 or less.
    static std::string Times(float value, float fallback);
};

}  // namespace Korvessa::UI
