/*
 * Turns a scene name into one accent and one tone and switches the matching classes on the scene's
 * root. Backdrop elements are coloured by a function registered from outside and kept in a
 * function-local static. It is looked up during Apply, so registering it later does not recolour a
 * root that was themed before.
 */
#include "platform/ui/AppTheme.h"

#include "kit/ui/Element.h"
#include "kit/ui/Query.h"
#include "platform/services/RemoteConfig.h"

namespace Korvessa::UI {

namespace {

// A type's wiring, not state: no reset clears it.
std::function<void(Kit::UI::Element&, const std::string&)>& Toner() {
    static std::function<void(Kit::UI::Element&, const std::string&)> toner;
    return toner;
}

}  // namespace

const std::vector<std::string>& AppTheme::Accents() {
    static const std::vector<std::string> accents{"emerald", "ruby",   "violet", "ocean",
                                                  "rose",    "silver", "flame"};
    return accents;
}

const std::vector<std::string>& AppTheme::Tones() {
    static const std::vector<std::string> tones{"black", "plum", "forest", "wine"};
    return tones;
}

bool AppTheme::IsAppScene(std::string_view scene) {
    return scene == "Boot" || scene == "Login" || scene == "Language" || scene == "Home";
}

void AppTheme::Apply(Kit::UI::Element* root, std::string_view scene) {
    if (!root) return;
    const bool app = IsAppScene(scene);
    const std::string accent = app ? Korvessa::Services::RemoteConfig::AppAccent() : "gold";
    const std::string tone = app ? Korvessa::Services::RemoteConfig::AppTone() : "midnight";
    // Names that do not match are switched off too, so a root themed before loses its old colour.
    // "gold" and "midnight" match no entry and leave the root without a theme class.
    for (const std::string& name : Accents()) root->EnableClass("kv-accent-" + name, name == accent);
    for (const std::string& name : Tones()) root->EnableClass("kv-tone-" + name, name == tone);
    if (Toner())
        Kit::UI::Query::Walk(*root, [&](Kit::UI::Element& e) {
            if (e.TypeName() == "GameBackground") Toner()(e, tone);
        });
}

void AppTheme::SetBackgroundToner(std::function<void(Kit::UI::Element&, const std::string&)> toner) {
    Toner() = std::move(toner);
}

}  // namespace Korvessa::UI
