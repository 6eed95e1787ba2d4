// The two painted banners and the choice of a game's picture.

#include <cmath>
#include <cstdint>

#include "kit/math/Perlin.h"
#include "platform/services/GameDefinition.h"
#include "platform/ui/GameArt.h"

namespace Korvessa::UI {

using Kit::Color;
using P = GameArt::P;

namespace {

// The picture is twice as wide as high. The painters therefore use X = 2x beside y, which gives
// both axes the same unit and keeps circles round.
constexpr int kWidth = 640, kHeight = 320;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Eases between 0 and 1 with flat ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The input must
// already lie within 0 to 1.
float Smooth(float t) { return t * t * (3 - 2 * t); }
float Sq(float v) { return v * v; }
float N(float a, float b) { return Kit::Mathf::PerlinNoise(a, b); }

// Mixes towards a colour and keeps the alpha of the first. The share is not clamped here, so
// callers keep it within 0 to 1.
Color Towards(Color c, Color to, float t) {
    return {c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t, c.a};
}
Color Add(Color c, Color d, float k) { return {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a}; }
Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The foot point is given as fractions of the picture's width and height, the size in picture
// heights. Row 0 is the bottom, so a larger cy stands higher up, nearer the horizon.
struct Runner {
    float cx, cy, s;
};
// Size shrinks as cy grows, which makes the higher runners look further away. The order in the
// list does not matter, because Field keeps the smallest distance.
constexpr Runner kHorses[] = {{0.18f, 0.12f, 0.2f},
                              {0.34f, 0.17f, 0.17f},
                              {0.47f, 0.205f, 0.145f},
                              {0.28f, 0.23f, 0.13f},
                              {0.56f, 0.25f, 0.115f}};
constexpr Runner kDogs[] = {{0.2f, 0.1f, 0.17f},   {0.35f, 0.15f, 0.145f}, {0.47f, 0.19f, 0.125f},
                            {0.28f, 0.22f, 0.11f}, {0.57f, 0.235f, 0.1f},  {0.4f, 0.255f, 0.09f}};
constexpr float kFloodlights[] = {0.1f, 0.34f, 0.8f, 0.94f};

float HorseWithRider(P q) {
    using G = GameArt;
    float d = G::Cap(q, {-0.55f, 0.88f}, {0.45f, 0.9f}, 0.27f);
    d = G::U(d, G::Cap(q, {0.42f, 0.98f}, {0.78f, 1.38f}, 0.14f));
    d = G::U(d, G::Cap(q, {0.78f, 1.38f}, {1.08f, 1.26f}, 0.1f));
    d = G::U(d, G::Cap(q, {-0.8f, 0.98f}, {-1.08f, 0.6f}, 0.06f));
    d = G::U(d, G::Cap(q, {-0.4f, 0.8f}, {-0.95f, 0.18f}, 0.075f));
    d = G::U(d, G::Cap(q, {-0.3f, 0.78f}, {-0.45f, 0.1f}, 0.07f));
    d = G::U(d, G::Cap(q, {0.3f, 0.78f}, {0.85f, 0.2f}, 0.07f));
    d = G::U(d, G::Cap(q, {0.3f, 0.8f}, {0.55f, 0.1f}, 0.065f));
    d = G::U(d, G::Cap(q, {-0.05f, 1.22f}, {0.2f, 1.62f}, 0.12f));
    return G::U(d, G::Circle(q, {0.3f, 1.78f}, 0.11f));
}

// Built like the horse, in its own units and facing right. One front and one hind leg are made of
// two pieces each, so they look bent in mid-stride.
float Dog(P q) {
    using G = GameArt;
    float d = G::Cap(q, {-0.45f, 0.62f}, {0.32f, 0.6f}, 0.15f);
    d = G::U(d, G::Cap(q, {0.3f, 0.68f}, {0.55f, 0.92f}, 0.075f));
    d = G::U(d, G::Cap(q, {0.55f, 0.92f}, {0.86f, 0.84f}, 0.05f));
    d = G::U(d, G::Tri(q, {0.52f, 0.97f}, {0.43f, 1.04f}, {0.56f, 0.99f}, 0));
    d = G::U(d, G::Cap(q, {0.27f, 0.52f}, {0.72f, 0.28f}, 0.04f));
    d = G::U(d, G::Cap(q, {0.72f, 0.28f}, {0.8f, 0.12f}, 0.03f));
    d = G::U(d, G::Cap(q, {0.22f, 0.5f}, {0.56f, 0.2f}, 0.04f));
    d = G::U(d, G::Cap(q, {-0.38f, 0.52f}, {-0.86f, 0.34f}, 0.055f));
    d = G::U(d, G::Cap(q, {-0.86f, 0.34f}, {-1.04f, 0.14f}, 0.03f));
    d = G::U(d, G::Cap(q, {-0.3f, 0.5f}, {-0.62f, 0.3f}, 0.05f));
    return G::U(d, G::Cap(q, {-0.55f, 0.66f}, {-0.98f, 0.6f}, 0.02f));
}

// The nearest runner's scaled distance (at most 1).
template <size_t Count>
float Field(const Runner (&runners)[Count], float (*shape)(P), float X, float y) {
    float d = 1;
    // Dividing by the size brings the point into the figure's units, and multiplying the result by
    // it turns the distance back into picture heights. Without that, edges would be softer or
    // harder depending on a runner's size.
    for (const Runner& r : runners) d = std::fmin(d, r.s * shape({(X - 2 * r.cx) / r.s, (y - r.cy) / r.s}));
    return d;
}

float Vignette(float x, float y) {
    return 1 - 0.5f * (0.4f * std::pow(2 * std::abs(y - 0.5f), 3.0f) +
                       0.6f * std::pow(2 * std::abs(x - 0.5f), 2.5f));
}

// Row values, computed once per row (the painter walks whole rows in turn).
struct RacingRow {
    // No row has the index -1, so the first pixel painted fills the values.
    int i = -1;
    float h = 0, b = 0, m = 0, bt = 0, tc = 0, tw = 1, cb = 0, dh = 0;
    Color G, H;
    bool w = false;
};

Color PaintRacing(RacingRow& row, int j, int i) {
    const float x = static_cast<float>(j) / kWidth, y = static_cast<float>(i) / kHeight, X = 2 * x;
    // Only values that depend on y alone may go in here; anything using x would keep the value of
    // the row's first pixel.
    if (row.i != i) {
        row.i = i;
        row.h = y - 0.46f;
        // Runs from 0 at the horizon to 1 at the top, while row.b runs from 0 at the horizon to 1
        // at the bottom. Clamping comes before pow because a negative base with a fractional
        // exponent gives NaN.
        const float a = Clamp01(row.h / 0.54f);
        row.b = Clamp01(-row.h / 0.46f);
        const float as = Clamp01(std::pow(a, 0.35f));
        row.m = 0.25f + 0.75f * Smooth(a);
        row.bt = Clamp01(std::pow(row.b, 0.7f));
        row.G = {0.12f - 0.05f * row.b, 0.17f - 0.07f * row.b, 0.12f - 0.04f * row.b, 1};
        // Centre and half width of the track give the perspective: at the bottom it is centred on
        // 0.30 with half width 0.58, and at the horizon it has narrowed to 0.02 around 0.62.
        row.tc = 0.62f - 0.32f * row.b;
        row.tw = 0.02f + 0.56f * Clamp01(std::pow(row.b, 0.9f));
        row.H = {0.96f - 0.72f * as, 0.62f - 0.29f * as, 0.28f + 0.24f * as, 1};
        row.cb = Clamp01(1 - 4 * std::abs(y - 0.7f));
        row.dh = 0.5f * Clamp01(0.18f - std::abs(y - 0.16f));
        // Every third band stays dark in the stand, which splits its lights into floors: row 160
        // gives 200 and may be lit, row 161 gives 201, divisible by 3, and is not.
        row.w = static_cast<int>(std::floor(400 * y)) % 3 == 0;
    }
    const float h = row.h, b = row.b;
    Color c;
    if (y < 0.46f) {
        c = row.G;
        // Position across the track, from -1 at the left edge to 1 at the right. Lines placed at
        // fixed values of it converge towards the horizon by themselves.
        const float u = (x - row.tc) / row.tw;
        if (std::abs(u) < 1) {
            const float k = 0.9f + 0.2f * N(40 * x, 90 * y);
            c = Scale({0.46f - 0.24f * row.bt, 0.33f - 0.17f * row.bt, 0.22f - 0.1f * row.bt, 1}, k);
            for (int n = -3; n <= 3; ++n) {
                const float t = Clamp01(0.55f * (1 - 0.3f * b) *
                                        Clamp01(1 - std::abs(u - 0.25f * n) / (0.012f + 0.006f * b)));
                c = Towards(c, {0.9f, 0.86f, 0.78f, 1}, t);
            }
        }
        // The double absolute value draws a rail on both sides, just outside the surface at 1.03.
        const float rail = Clamp01(0.7f * Clamp01(1 - std::abs(std::abs(u) - 1.03f) / (0.01f + 0.012f * b)));
        c = Towards(c, {0.9f, 0.9f, 0.88f, 1}, rail);
        c = Add(c, {0.162f, 0.09f, 0.036f, 0}, std::exp(-Sq(2 * (x - 0.7f)) - Sq(3 * h)));
    } else {
        c = Towards(row.H, {0.05f, 0.09f, 0.18f, 1}, row.m);
        const float s = std::exp(-(Sq(4.2f * h) + Sq(2.1f * (x - 0.72f))));
        c = Add(c, {1, 0.72f, 0.3f, 0}, 0.55f * s);
        // Noise below 0.55 leaves clear sky. The row factor peaks at y 0.7 and fades to nothing
        // 0.25 above and below.
        const float cloud = Clamp01(0.35f * row.cb * Clamp01(N(5 * x + 3, 22 * y) - 0.55f));
        c = Towards(c, {0.95f, 0.7f, 0.5f, 1}, cloud);
    }
    if (X > 0.15f && X < 0.95f) {
        const float e = 0.515f + 0.01f * std::sin(14 * X);
        if (X > 0.18f && X < 0.9f && y > 0.458f && y < e) {
            const bool lit =
                N(140 * X, 140 * y) > 0.62f && static_cast<int>(std::floor(90 * X)) % 2 == 0 && !row.w;
            c = lit ? Color{0.8605f, 0.6765f, 0.3595f, 1} : Color{0.07f, 0.09f, 0.13f, 1};
        }
        if (X > 0.17f && X < 0.92f && std::abs(y - (e + 0.004f)) < 0.004f) c = {0.06f, 0.08f, 0.11f, 1};
    }
    // The second noise coordinate is fixed, so the hedge's top varies only along x. Between x 0.12
    // and 0.84 it is cut at y 0.48 and hides no more than the foot of the stand.
    if (y > 0.456f && y < 0.472f + 0.03f * N(18 * x, 4) + 0.01f * N(60 * x, 9) &&
        (y < 0.48f || x < 0.12f || x > 0.84f))
        c = Towards(c, {0.04f, 0.07f, 0.07f, 1}, 0.92f);
    // The runners go over track, stand and hedge; the haze and the edge darkening come afterwards
    // and so affect them too.
    const float cover = GameArt::Coverage(Field(kHorses, HorseWithRider, X, y), 0.0040625f);
    if (cover > 0) {
        const float k = Clamp01(0.35f + 0.5f * std::exp(-Sq(2 * (x - 0.7f))));
        GameArt::Blend(c, {0.035f + 0.042f * k, 0.045f + 0.024f * k, 0.07f + 0.0096f * k, 1}, cover);
    }
    c = Towards(c, {0.6f, 0.45f, 0.3f, c.a}, Clamp01(row.dh * N(6 * x, 3 * y)));
    const float v = Vignette(x, y);
    return {c.r * v, c.g * v, c.b * v, 1};
}

struct NightRow {
    int i = -1;
    float a = 0, b = 0, bt = 0, tc = 0, tw = 1, dh = 0;
    Color G, K;
    bool sb = false, w = false;
};

Color PaintNight(NightRow& row, int j, int i) {
    const float x = static_cast<float>(j) / kWidth, y = static_cast<float>(i) / kHeight, X = 2 * x;
    if (row.i != i) {
        row.i = i;
        const float h = y - 0.44f;
        row.a = Clamp01(h / 0.56f);
        row.b = Clamp01(-h / 0.44f);
        const float as = Clamp01(std::pow(row.a, 0.55f));
        row.bt = Clamp01(std::pow(row.b, 0.7f));
        row.G = {0.06f - 0.03f * row.b, 0.1f - 0.05f * row.b, 0.08f - 0.03f * row.b, 1};
        row.K = {0.12f - 0.105f * as, 0.2f - 0.17f * as, 0.38f - 0.3f * as, 1};
        row.tc = 0.6f - 0.34f * row.b;
        row.tw = 0.02f + 0.6f * Clamp01(std::pow(row.b, 0.9f));
        // Tells for the whole row whether it crosses the stand, so the other rows skip that test's
        // noise lookups.
        row.sb = y > 0.438f && y < 0.5f;
        row.w = static_cast<int>(std::floor(420 * y)) % 3 == 0;
        row.dh = 0.45f * Clamp01(0.16f - std::abs(y - 0.14f));
    }
    const float b = row.b;
    Color c;
    if (y < 0.44f) {
        c = row.G;
        const float u = (x - row.tc) / row.tw;
        if (std::abs(u) < 1) {
            const float k = 0.92f + 0.16f * N(60 * x, 110 * y);
            c = Scale({0.62f - 0.36f * row.bt, 0.52f - 0.31f * row.bt, 0.38f - 0.22f * row.bt, 1}, k);
            for (int n = -4; n <= 4; ++n) {
                const float t = Clamp01(0.5f * Clamp01(1 - std::abs(u - 0.22f * n) / (0.01f + 0.005f * b)));
                c = Towards(c, {0.9f, 0.88f, 0.82f, 1}, t);
            }
        }
        // Unlike the day picture, the two rails differ: a thin blue one on the left at -1.05 and a
        // broader, fainter orange one on the right at 1.12.
        const float inner = Clamp01(0.9f * Clamp01(1 - std::abs(u + 1.05f) / (0.012f + 0.012f * b)));
        c = Towards(c, {0.31f, 0.78f, 1, 1}, inner);
        const float outer = Clamp01(0.55f * Clamp01(1 - std::abs(u - 1.12f) / (0.03f + 0.05f * b)));
        c = Towards(c, {0.9f, 0.55f, 0.2f, 1}, outer);
        c = Add(c, {0.2f, 0.18f, 0.14f, 0}, std::exp(-Sq(2.4f * (x - 0.45f)) - Sq(3.2f * (y - 0.22f))));
    } else {
        c = row.K;
        // Stars start a fifth of the way up the sky, at about y 0.55. Brightness comes from a
        // second hash with the coordinates swapped, because the first one is known to be above
        // 0.9975 here and would make all stars nearly equal.
        if (row.a > 0.2f && GameArt::Hash(j, i) > 0.9975f) {
            const float star = 0.4f + 0.5f * GameArt::Hash(i, j);
            c = {c.r + star, c.g + star, c.b + star, 1};
        }
    }
    if (row.sb && X > 0.95f && X < 1.45f) {
        const bool lit =
            N(160 * X, 160 * y) > 0.55f && static_cast<int>(std::floor(100 * X)) % 2 == 0 && !row.w;
        c = lit ? Color{1, 0.78f, 0.42f, 1} : Color{0.05f, 0.07f, 0.11f, 1};
    }
    if (y > 0.5f && y < 0.512f && X > 0.93f && X < 1.47f) c = {0.04f, 0.05f, 0.08f, 1};
    // For each light the mast comes first, then a tight and a wide halo, and last the lamp bar,
    // which overwrites its own halo with a flat bright colour.
    for (const float L : kFloodlights) {
        if (y > 0.43f && y < 0.8f && std::abs(x - L) < 0.003f) c = {0.04f, 0.05f, 0.08f, 1};
        const float dX = X - 2 * L, r2 = Sq(y - 0.81f) + Sq(dX);
        c = Add(c, {1, 0.95f, 0.82f, 0}, 1.4f * std::exp(-900 * r2));
        c = Add(c, {1, 0.9f, 0.7f, 0}, 0.22f * std::exp(-60 * r2));
        if (std::abs(y - 0.81f) < 0.012f && std::abs(dX) < 0.045f) c = {1, 0.97f, 0.9f, 1};
    }
    const float d = Field(kDogs, Dog, X, y);
    const float cover = GameArt::Coverage(d, 0.0040625f);
    if (cover > 0) {
        // The distance also lights the outline: the rim is 1 right at the edge and falls to 0 at
        // 0.009375 from it, leaving the body dark.
        const float rim = Clamp01(1 - std::abs(d) / 0.009375f);
        GameArt::Blend(c, {0.025f + 0.063f * rim, 0.035f + 0.072f * rim, 0.06f + 0.09f * rim, 1}, cover);
    }
    c = Towards(c, {0.55f, 0.5f, 0.45f, c.a}, Clamp01(row.dh * N(6 * x, 3 * y)));
    const float v = Vignette(x, y);
    return {c.r * v, c.g * v, c.b * v, 1};
}

// FNV-1a over the id's bytes: the same on every run and every machine.
uint32_t StableHash(const std::string& text) {
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned, since a signed char above 127 would be sign-extended and change
    // the result. The multiplication is meant to wrap at 32 bits.
    for (const unsigned char ch : text) h = (h ^ ch) * 16777619u;
    return h;
}

}  // namespace

GameArt::Tex GameArt::HeroRacing() {
    return Cached("hero", [] {
        // The row cache lives inside the paint callback's scope and is captured by reference, so
        // each painting starts with an unfilled one.
        RacingRow row;
        return Paint(kWidth, kHeight, true, "HeroRacing",
                     [&row](int j, int i) { return PaintRacing(row, j, i); });
    });
}

GameArt::Tex GameArt::HeroNight() {
    return Cached("hero-night", [] {
        NightRow row;
        return Paint(kWidth, kHeight, true, "HeroNight",
                     [&row](int j, int i) { return PaintNight(row, j, i); });
    });
}

GameArt::Tex GameArt::ForGame(const Korvessa::Services::GameDefinition& game) {
    // A game's own icon wins, even for a game that is not available. Without one, an available
    // game gets a banner by its art style, and any other gets one of two teaser pictures, picked
    // by the lowest bit of its id's hash and so the same each time.
    if (auto icon = game.Icon()) return icon;
    if (game.IsAvailable()) return game.ArtStyle() == "night" ? HeroNight() : HeroRacing();
    return TileSoon(static_cast<int>(StableHash(game.Id()) & 1u));
}

}  // namespace Korvessa::UI
