#include "platform/ui/AppTheme.h"

#include "kit/core/StaticResets.h"
#include "kit/ui/Element.h"
#include "kit/ui/Query.h"

namespace Korvessa::UI {

namespace {

struct ThemeState {
    std::function<std::string()> accent, tone;
    Kit::Event<> changed;
    std::function<void(Kit::UI::Element&, const std::string&)> toner;
};

ThemeState& S() {
    static ThemeState state;
    return state;
}

}  // namespace

const std::vector<std::string>& AppTheme::Accents() {
    static const std::vector<std::string> accents{"emerald", "ruby", "violet", "ocean", "rose", "silver", "flame"};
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
    const std::string accent = app ? ConfigAccent() : "gold";
    const std::string tone = app ? ConfigTone() : "midnight";
    for (const std::string& name : Accents()) root->EnableClass("kv-accent-" + name, name == accent);
    for (const std::string& name : Tones()) root->EnableClass("kv-tone-" + name, name == tone);
    if (S().toner)
        Kit::UI::Query::Walk(*root, [&](Kit::UI::Element& e) {
            if (e.TypeName() == "GameBackground") S().toner(e, tone);
        });
}

std::string AppTheme::ConfigAccent() { return S().accent ? S().accent() : "gold"; }

std::string AppTheme::ConfigTone() { return S().tone ? S().tone() : "midnight"; }

Kit::Event<>& AppTheme::ConfigChanged() { return S().changed; }

void AppTheme::SetConfigSource(std::function<std::string()> accent, std::function<std::string()> tone) {
    S().accent = std::move(accent);
    S().tone = std::move(tone);
}

void AppTheme::SetBackgroundToner(std::function<void(Kit::UI::Element&, const std::string&)> toner) {
    S().toner = std::move(toner);
}

// The source and the toner describe wiring, not state: they stay.
void AppTheme::Reset() { S().changed.Clear(); }

KIT_STATIC_RESET(Korvessa::UI::AppTheme::Reset);

}  // namespace Korvessa::UI
