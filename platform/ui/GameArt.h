#pragma once
// GameArt: the pictures painted in code (icons, glows, vignette, scrims, light streak, screen
// backdrops, coming-soon tiles and toned copies of backdrops), each painted once on the CPU and
// kept for the process in a cache keyed by a short text. Frames: the packaged runner frames.
//
// Rows count from the bottom (y up); colours are computed as floats and stored at 8 bits per
// channel (clamped to 0..1, times 255, halves to even).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector2.h"

namespace Korvessa::Services {
class GameDefinition;
}

namespace Korvessa::UI {

class GameArt {
public:
    using Tex = std::shared_ptr<Kit::Gfx::Texture>;
    using P = Kit::Vector2;

    // Palette.
    static const Kit::Color Navy0, Navy1, Navy2, Gold, GoldHi;
    // The icons the boot screen paints ahead of time, in this order.
    static const std::vector<std::string>& IconNames();

    // White icon shape on a transparent ground, 96 x 96 with mips ("icon:" + name).
    static Tex Icon(std::string_view name);
    static Tex Glow();
    static Tex Vignette();
    static Tex Scrim();
    static Tex ScrimSide();
    static Tex Streak();
    // Portrait backdrop of a screen ("home", "login", "lobby", "night", "results").
    static Tex Background(std::string_view variant);
    static Tex HallBackground();
    // Placeholder art of a coming-soon game: 0 blue, any other violet.
    static Tex TileSoon(int variant);
    // The painted banners, 640 x 320 with mips: a racecourse at sunset with five horses and
    // riders ("hero"), and a floodlit greyhound track under the stars with six dogs ("hero-night").
    static Tex HeroRacing();
    static Tex HeroNight();
    // The picture of a game's card or tile: its icon picture, else the banner of its art style
    // when it is available, else a coming-soon painting chosen by its id.
    static Tex ForGame(const Korvessa::Services::GameDefinition& game);
    // A copy of a backdrop with its blues moved to the tone's hue; source itself when the tone
    // is none, "midnight" or unknown.
    static Tex Toned(const Tex& source, const std::optional<std::string>& tone);

    // The cache: the texture under key, painted by `paint` when missing or destroyed.
    static Tex Cached(const std::string& key, const std::function<Tex()>& paint);
    // True when key holds a live texture (nothing is painted).
    static bool IsCached(const std::string& key);

    // Signed distances (negative inside), shared with the hero banners.
    static float Cap(P p, P a, P b, float r);
    static float Circle(P p, P c, float r);
    static float Ring(P p, P c, float r, float w);
    static float Box(P p, P c, P half, float r);
    static float Tri(P p, P a, P b, P c, float r);
    static float U(float a, float b) { return a < b ? a : b; }
    static float Sub(float a, float b) { return a > -b ? a : -b; }
    static float Coverage(float d, float px);
    static void Blend(Kit::Color& colour, Kit::Color target, float amount);
    static float Hash(int32_t x, int32_t y);
    static float IconDistance(std::string_view name, P p);

    // Float colour to 8-bit RGBA as the painters store it.
    static void Store(Kit::Color c, uint8_t* out);
    // A texture painted by `pixel(j, i)` (column, row from the bottom).
    static Tex Paint(int width, int height, bool mipmaps, std::string name,
                     const std::function<Kit::Color(int j, int i)>& pixel);
};

class Frames {
public:
    // The packaged horse gallop frames "UI/runner_horse_0".."5" that exist; looked for once.
    static const std::vector<std::shared_ptr<Kit::Gfx::Texture>>& Gallop();
    // The dog run frames "UI/runner_dog_0".."5", the same way.
    static const std::vector<std::shared_ptr<Kit::Gfx::Texture>>& Dog();
};

}  // namespace Korvessa::UI
