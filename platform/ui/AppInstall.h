#pragma once
// AppInstall: the offer to add the app to the device's home screen. It applies only where the app
// runs inside a browser; this build never does, so the offer is never available, never shown and
// has no effect, and the home screen's calls to it keep working with these answers.

#include <string>

#include "kit/ui/Element.h"

namespace Korvessa::UI {

class AppInstall {
public:
    enum class Kind { None = 0, OneTap = 1, ByHand = 2, Installed = 3 };

    // The browser offer's constants; this build reads and writes neither.
    static constexpr const char* OfferedKey = "app.install.offered";
    static constexpr double NotNowAfter = 3.0;

    static Kind State() { return Kind::None; }
    static bool Available() { return false; }
    // Called with the rounds played when the home screen binds and when the history changes.
    static void OfferOnce(Kit::UI::Element* host, int roundsPlayed);
    static void Show(Kit::UI::Element* host, bool first);
    // One numbered step row of the offer's instructions, appended to host.
    static Kit::UI::Element* Step(Kit::UI::Element* host, int number, std::string text);
};

}  // namespace Korvessa::UI
