#pragma once
// AppTheme: the operator's colour theme as "kv-accent-" and "kv-tone-" classes on the root of
// the boot, language, sign-in and home screens. Every other scene (the games') shows the base
// look: accent "gold" and tone "midnight", which have no class.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Event.h"

namespace Kit::UI {
class Element;
}

namespace Korvessa::UI {

class AppTheme {
public:
    static const std::vector<std::string>& Accents();
    static const std::vector<std::string>& Tones();
    static bool IsAppScene(std::string_view scene);
    // Sets the accent and tone classes on root; tones every GameBackground in its tree.
    static void Apply(Kit::UI::Element* root, std::string_view scene);

    // Where the operator's accent and tone come from: the remote configuration's AppAccent,
    // AppTone and Changed once they are wired here; "gold" and "midnight" until then.
    static std::string ConfigAccent();
    static std::string ConfigTone();
    static Kit::Event<>& ConfigChanged();
    static void SetConfigSource(std::function<std::string()> accent, std::function<std::string()> tone);
    // Tones one backdrop element (the game backdrop registers itself here).
    static void SetBackgroundToner(std::function<void(Kit::UI::Element&, const std::string& tone)> toner);
    static void Reset();
};

}  // namespace Korvessa::UI
