/*
 * Maps the text of UI documents onto typed widget setters. Each registration ties a type name to a
 * C++ class and gives one small converter for each attribute, which turns the attribute's string
 * into an enum, a flag, a number or plain text and hands it to the element. A static initialiser
 * at the end runs the registration at load time, and later calls return at once.
 */
#include "platform/ui/Elements.h"

#include <cctype>
#include <string>

#include "kit/core/Log.h"
#include "kit/ui/ElementFactory.h"
#include "platform/ui/GameCards.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

using Kit::UI::ElementFactory;

namespace {

// Lower-cases byte by byte. The cast to unsigned char is required because tolower is undefined for
// negative values, which a signed char gives for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "true" in any letter case and "1" give true. Other text, including an empty string, "yes" and "
// true" with a space, gives false.
bool ParseBool(const std::string& v) { return Lower(v) == "true" || v == "1"; }

}  // namespace

void RegisterElements() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a second call, from a screen after the load-time one,
    // cannot register a type twice.
    done = true;

    ElementFactory::Register<PlatformButton>("Korvessa.UI.PlatformButton")
        .Attribute("variant", [](PlatformButton& b, const std::string& v) {
            // Only "secondary" is tested, so a misspelt variant falls back to the primary look
            // without an error.
            b.SetVariant(Lower(v) == "secondary" ? ButtonVariant::Secondary : ButtonVariant::Primary);
        });
    ElementFactory::Register<GameIcon>("Korvessa.UI.GameIcon")
        .Attribute("icon", [](GameIcon& i, const std::string& v) { i.SetIcon(v); });
    ElementFactory::Register<PointsBadge>("Korvessa.UI.PointsBadge")
        .Attribute("points", [](PointsBadge& b, const std::string& v) {
            // stoll throws when the text has no leading number or the number does not fit. The
            // catch keeps a bad attribute from stopping the document, and SetPoints is then not
            // called.
            try {
                b.SetPoints(std::stoll(v));
            } catch (const std::exception&) {
                Kit::Log::Error("PointsBadge: points '" + v + "' is not a whole number.");
            }
        });
    ElementFactory::Register<StatusPill>("Korvessa.UI.StatusPill")
        .Attribute("kind", [](StatusPill& p, const std::string& v) {
            p.SetKind(Lower(v) == "comingsoon" ? PillKind::ComingSoon : PillKind::Active);
        });
    ElementFactory::Register<Panel>("Korvessa.UI.Panel")
        .Attribute("title", [](Panel& p, const std::string& v) { p.SetTitle(v); });
    ElementFactory::Register<ScreenHeader>("Korvessa.UI.ScreenHeader")
        .Attribute("title", [](ScreenHeader& h, const std::string& v) { h.SetTitle(v); })
        .Attribute("show-back", [](ScreenHeader& h, const std::string& v) { h.SetShowBack(ParseBool(v)); })
        .Attribute("show-language",
                   [](ScreenHeader& h, const std::string& v) { h.SetShowLanguage(ParseBool(v)); })
        .Attribute("show-points",
                   [](ScreenHeader& h, const std::string& v) { h.SetShowPoints(ParseBool(v)); });
    ElementFactory::Register<SegmentedControl>("Korvessa.UI.SegmentedControl");
    ElementFactory::Register<BottomNav>("Korvessa.UI.BottomNav");
    ElementFactory::Register<GameBackground>("Korvessa.UI.GameBackground")
        .Attribute("variant", [](GameBackground& b, const std::string& v) { b.SetVariant(v); });
    ElementFactory::Register<StatePanel>("Korvessa.UI.StatePanel")
        .Attribute("kind",
                   [](StatePanel& p, const std::string& v) {
                       const std::string k = Lower(v);
                       // Unrecognised text ends up as Empty, the last branch of the chain.
                       p.SetKind(k == "loading"   ? StateKind::Loading
                                 : k == "error"   ? StateKind::Error
                                 : k == "success" ? StateKind::Success
                                                  : StateKind::Empty);
                   })
        .Attribute("title", [](StatePanel& p, const std::string& v) { p.SetTitle(v); })
        .Attribute("message", [](StatePanel& p, const std::string& v) { p.SetMessage(v); })
        .Attribute("action-text", [](StatePanel& p, const std::string& v) { p.SetActionText(v); });
}

}  // namespace Korvessa::UI

namespace {
// Registered when the program loads, before any scene instantiates a document.
[[maybe_unused]] const bool kRegistered = (Korvessa::UI::RegisterElements(), true);
}  // namespace
