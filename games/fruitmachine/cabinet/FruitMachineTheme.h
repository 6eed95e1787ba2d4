#pragma once
// FruitMachineTheme: the cabinet's 34 pictures. The editor-set record (assets "FruitMachine/Theme")
// names a resource path per picture; "painted:" + a name takes the machine's own code-painted art
// (FruitThemeArt), and a name that is absent or does not load stays missing. Every user of a
// picture copes with a missing one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/fruitmachine/rules/FruitTypes.h"
#include "kit/math/Color.h"

namespace Kit::Gfx {
class Texture;
}

namespace Games::FruitMachine {

// clang-format off
#define FRUIT_THEME_TEXTURES(X)                                                                       \
    X(apple) X(orange) X(lemon) X(bell) X(watermelon) X(star) X(seven) X(bar) X(barTile)              \
    X(luckyLeft) X(luckyRight) X(cabinetBackground) X(goldFrame) X(ledPanel) X(darkPanel) X(tile)     \
    X(tileLit) X(tileWin) X(sunburst) X(plate) X(bulbOn) X(bulbOff) X(goldButton) X(greenButton)      \
    X(sideBigButton) X(sideSmallButton) X(blueButton) X(redButton) X(startButton) X(confirmButton)    \
    X(cancelButton) X(continueButton) X(arrowLeft) X(arrowRight)
// clang-format on

class FruitMachineTheme {
public:
    using Tex = std::shared_ptr<Kit::Gfx::Texture>;
    static constexpr const char* ResourcePath = "FruitMachine/Theme";

#define FRUIT_THEME_FIELD(name) Tex name;
    FRUIT_THEME_TEXTURES(FRUIT_THEME_FIELD)
#undef FRUIT_THEME_FIELD

    // The picture of Apple to Bar; for Lucky (or anything else) luckyLeft past tile 11, else luckyRight.
    const Tex& Symbol(FruitSymbol symbol, int32_t tileIndex) const;
    // barTile for Bar when the theme has it, else Symbol.
    const Tex& TileSymbol(FruitSymbol symbol, int32_t tileIndex) const;
    // The tint of a symbol's tile; white for Lucky and anything past Bar.
    static Kit::Color TileTint(FruitSymbol symbol);

    // The theme from a record's text (a JSON object of picture name to resource path); none when
    // the text is not such an object.
    static std::optional<FruitMachineTheme> FromJson(std::string_view text);
    // The packaged record, read once and kept; none when it is missing or unreadable.
    static const std::optional<FruitMachineTheme>& Current();
    // The packaged record's pictures made ahead of the scene's build, a share of a frame a step
    // (an asynchronous load runs one a frame), so that Current() finds them made. Nothing once read.
    static std::vector<std::function<void()>> PreparationSteps();
    // Every picture painted in code, except barTile (the BAR tiles show the bar with a pay badge).
    static FruitMachineTheme Painted();
    // The picture of a painted name ("apple", "goldButton" ...); none for a name it does not paint.
    static Tex PaintedArt(std::string_view name);

    static void Reset();
};

}  // namespace Games::FruitMachine
