#pragma once
// AppTheme: the operator's colour theme as "kv-accent-" and "kv-tone-" classes on the root of
// the boot, language, sign-in and home screens. Every other scene (the games') shows the base
// look: accent "gold" and tone "midnight", which have no class.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    // Tones one backdrop element: the game backdrop (GameBackground::SetTone) registers itself here.
    static void SetBackgroundToner(std::function<void(Kit::UI::Element&, const std::string& tone)> toner);
};

}  // namespace Korvessa::UI
