/*
 * Computes the app's pictures pixel by pixel on the CPU. A picture method builds a text key and
 * calls Cached, which on a miss runs the painter; Paint then asks a lambda for the colour of each
 * pixel, Store packs it to bytes, and the result becomes a texture. Icons come from signed
 * distance functions, which are joined or cut and then turned into alpha at the outline, while
 * backdrops add gradients, glows and noise. Everything that alters a picture must also be part of
 * its key, or the first version painted is returned for the others.
 */
#include "platform/ui/GameArt.h"

#include <cmath>
#include <map>
#include <numbers>

#include "kit/core/Resources.h"

namespace Korvessa::UI {

using Kit::Color;
using Kit::Gfx::Texture;
using P = GameArt::P;

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Len(float x, float y) { return std::sqrt(x * x + y * y); }
float Smooth(float t) { return t * t * (3 - 2 * t); }

// The cache lives for the process: no reset clears it, as pictures never change.
std::map<std::string, GameArt::Tex, std::less<>>& Cache() {
    // A function-local static is built on first use, so it is ready even for a call made while
    // other globals are still being initialised.
    static std::map<std::string, GameArt::Tex, std::less<>> cache;
    return cache;
}

// Unsigned distance from p to the segment: p is projected onto the line and t is clamped so that
// points past an end measure to that end. The end points must differ, as the squared length is the
// divisor.
float SegmentDistance(P p, P s0, P s1) {
    const float vx = s1.x - s0.x, vy = s1.y - s0.y;
    float t = ((p.x - s0.x) * vx + (p.y - s0.y) * vy) / (vx * vx + vy * vy);
    t = Clamp01(t);
    return Len(p.x - s0.x - vx * t, p.y - s0.y - vy * t);
}

}  // namespace

// The palette values are 8-bit colours divided by 255; Navy0 is 8, 13, 22, so Store gives back
// exactly those bytes.
const Color GameArt::Navy0{0.03137255f, 0.05098039f, 0.08627451f, 1};
const Color GameArt::Navy1{0.05098039f, 0.07843138f, 0.1254902f, 1};
const Color GameArt::Navy2{0.07843138f, 0.11372549f, 0.16862746f, 1};
const Color GameArt::Gold{0.9607843f, 0.72156864f, 0.23921569f, 1};
const Color GameArt::GoldHi{1, 0.84313726f, 0.41568628f, 1};

// Each name here has its own branch in IconDistance. A name added without one would be painted as
// the plain disc at the end of that function.
const std::vector<std::string>& GameArt::IconNames() {
    static const std::vector<std::string> names{"home", "play",   "history",  "profile", "back",  "coin",
                                                "lock", "trophy", "settings", "horse",   "games", "check",
                                                "flag", "sound",  "star",     "dog"};
    return names;
}

// ---- cache and painting -------------------------------------------------------------------------

GameArt::Tex GameArt::Cached(const std::string& key, const std::function<Tex()>& paint) {
    auto& cache = Cache();
    auto it = cache.find(key);
    // A texture can be destroyed while the map still holds its pointer, so a found entry counts
    // only if it is alive. A null result from a painter is stored too, but fails this test and is
    // painted again on the next call.
    if (it != cache.end() && it->second && !it->second->Destroyed()) return it->second;
    Tex made = paint();
    // Written through the key and not through the iterator, which is the end position when the key
    // was missing.
    cache[key] = made;
    return made;
}

// Uses the same test as Cached, so true means that Cached would return without painting.
bool GameArt::IsCached(const std::string& key) {
    auto it = Cache().find(key);
    return it != Cache().end() && it->second && !it->second->Destroyed();
}

void GameArt::Store(Color c, uint8_t* out) {
    const float ch[4] = {c.r, c.g, c.b, c.a};
    // Clamping comes before the cast because converting a float outside the byte range to uint8_t
    // is undefined. For example 0.5 becomes 127.5 and is stored as 128.
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(std::nearbyint(Clamp01(ch[k]) * 255.0f));
}

// Calls pixel once for each position, bottom row first, and packs four bytes per pixel without
// padding. The size_t casts make the products be computed in the wide type.
GameArt::Tex GameArt::Paint(int width, int height, bool mipmaps, std::string name,
                            const std::function<Color(int, int)>& pixel) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) Store(pixel(j, i), &px[(static_cast<size_t>(i) * width + j) * 4]);
    Kit::Gfx::TextureOptions options;
    options.mipmaps = mipmaps;
    options.filter = mipmaps ? Kit::Gfx::FilterMode::Trilinear : Kit::Gfx::FilterMode::Bilinear;
    // Clamping keeps the opposite edge from being filtered into the border when a picture is
    // stretched.
    options.wrap = Kit::Gfx::WrapMode::Clamp;
    options.name = std::move(name);
    return Texture::FromPixels(width, height, px, options);
}

// ---- shape functions ----------------------------------------------------------------------------

float GameArt::Cap(P p, P a, P b, float r) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float vv = vx * vx + vy * vy;
    // The floor under the squared length avoids a division by zero when a equals b; the shape is
    // then a circle of radius r.
    float t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vv > 0.000001f ? vv : 0.000001f);
    t = Clamp01(t);
    return Len(p.x - a.x - vx * t, p.y - a.y - vy * t) - r;
}

float GameArt::Circle(P p, P c, float r) { return Len(p.x - c.x, p.y - c.y) - r; }

// w is half the band's thickness: r 0.34 with w 0.055 covers radii from 0.285 to 0.395.
float GameArt::Ring(P p, P c, float r, float w) { return std::abs(Len(p.x - c.x, p.y - c.y) - r) - w; }

// half is the full half-size with the rounding included, so r cuts into the corners without
// growing the box. At the centre of a box with half (0.27, 0.2) and r 0.04, inner is -0.16 and the
// result is -0.2, the distance to the nearest side.
float GameArt::Box(P p, P c, P half, float r) {
    const float qx = std::abs(p.x - c.x) - half.x + r;
    const float qy = std::abs(p.y - c.y) - half.y + r;
    const float inner = std::fmin(std::fmax(qx, qy), 0.0f);
    return inner + Len(std::fmax(qx, 0.0f), std::fmax(qy, 0.0f)) - r;
}

// Takes the nearest of the three edges and makes it negative inside. r then grows the triangle
// outwards and rounds its corners, so the shape reaches r beyond the given points.
float GameArt::Tri(P p, P a, P b, P c, float r) {
    float d = SegmentDistance(p, a, b);
    d = std::fmin(d, SegmentDistance(p, b, c));
    d = std::fmin(d, SegmentDistance(p, c, a));
    // Each value tells on which side of one edge p lies. Inside, all three signs agree, whether
    // the corners run clockwise or not.
    const float e1 = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    const float e2 = (p.y - b.y) * (c.x - b.x) - (p.x - b.x) * (c.y - b.y);
    const float e3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    const int s1 = e1 >= 0 ? 1 : -1, s2 = e2 >= 0 ? 1 : -1, s3 = e3 >= 0 ? 1 : -1;
    const bool inside = s1 == s2 && s2 == s3;
    return (inside ? -d : d) - r;
}

// Turns a distance into an edge weight over a band px wide: 1 at -px/2 or deeper, 0.5 on the
// outline, 0 from px/2 outwards. px must be above zero and in the units of d.
float GameArt::Coverage(float d, float px) { return Clamp01(0.5f - d / px); }

void GameArt::Blend(Color& colour, Color target, float amount) {
    const float t = Clamp01(amount);
    colour.r += (target.r - colour.r) * t;
    colour.g += (target.g - colour.g) * t;
    colour.b += (target.b - colour.b) * t;
    // Alpha moves towards 1 and the target's own alpha is ignored: alpha 0.5 blended by 0.5
    // becomes 0.75.
    colour.a += (1.0f - colour.a) * t;
}

// Repeatable noise in 0..1, both ends included, so a picture comes out the same on every run. The
// arithmetic is unsigned because it relies on wrapping around, which is undefined for signed
// integers.
float GameArt::Hash(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    return static_cast<float>((h & 65535u) ^ (h >> 16)) / 65535.0f;
}

// Shapes live in a unit square with y upwards. U joins two shapes by taking the smaller distance,
// Sub cuts the second out of the first, and the three helpers keep one side of a straight line by
// taking the larger distance.
float GameArt::IconDistance(std::string_view name, P p) {
    auto below = [&](float d, float k) { return std::fmax(d, p.y - k); };
    auto above = [&](float d, float k) { return std::fmax(d, k - p.y); };
    auto right = [&](float d, float k) { return std::fmax(d, k - p.x); };
    if (name == "home") {
        const float roof = Tri(p, {0.14f, 0.52f}, {0.86f, 0.52f}, {0.5f, 0.86f}, 0.03f);
        const float house =
            Sub(Box(p, {0.5f, 0.36f}, {0.27f, 0.2f}, 0.04f), Box(p, {0.5f, 0.28f}, {0.075f, 0.12f}, 0.02f));
        return U(roof, house);
    }
    if (name == "play") return Tri(p, {0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}, 0.05f);
    if (name == "history")
        return U(U(Ring(p, {0.5f, 0.5f}, 0.34f, 0.055f), Cap(p, {0.5f, 0.5f}, {0.5f, 0.7f}, 0.05f)),
                 Cap(p, {0.5f, 0.5f}, {0.65f, 0.4f}, 0.05f));
    if (name == "profile")
        return U(Circle(p, {0.5f, 0.68f}, 0.17f), below(Circle(p, {0.5f, 0.1f}, 0.34f), 0.42f));
    if (name == "back")
        return U(Cap(p, {0.62f, 0.2f}, {0.35f, 0.5f}, 0.065f), Cap(p, {0.35f, 0.5f}, {0.62f, 0.8f}, 0.065f));
    if (name == "coin") return U(Ring(p, {0.5f, 0.5f}, 0.37f, 0.05f), Circle(p, {0.5f, 0.5f}, 0.2f));
    if (name == "lock")
        return U(Box(p, {0.5f, 0.36f}, {0.26f, 0.2f}, 0.05f),
                 above(Ring(p, {0.5f, 0.52f}, 0.17f, 0.05f), 0.52f));
    if (name == "trophy") {
        // The cup spans y 0.38 to 0.82 and the second box removes everything from 0.7 up, which
        // leaves a flat rim with square corners.
        float d = Sub(Box(p, {0.5f, 0.6f}, {0.22f, 0.22f}, 0.06f), Box(p, {0.5f, 0.8f}, {0.3f, 0.1f}, 0));
        d = U(d, Cap(p, {0.5f, 0.38f}, {0.5f, 0.24f}, 0.05f));
        d = U(d, Box(p, {0.5f, 0.17f}, {0.17f, 0.045f}, 0.02f));
        d = U(d, Ring(p, {0.26f, 0.62f}, 0.09f, 0.035f));
        return U(d, Ring(p, {0.74f, 0.62f}, 0.09f, 0.035f));
    }
    if (name == "settings") {
        float d = Ring(p, {0.5f, 0.5f}, 0.22f, 0.07f);
        // Eight teeth, 45 degrees apart. They start at radius 0.27, inside the ring's outer radius
        // of 0.29, so they join it without a seam.
        for (int k = 0; k < 8; ++k) {
            const float th = static_cast<float>(k) * std::numbers::pi_v<float> / 4;
            const float c = std::cos(th), s = std::sin(th);
            d = U(d, Cap(p, {0.5f + 0.27f * c, 0.5f + 0.27f * s}, {0.5f + 0.4f * c, 0.5f + 0.4f * s}, 0.06f));
        }
        return d;
    }
    if (name == "horse") {
        float d = Cap(p, {0.28f, 0.2f}, {0.42f, 0.62f}, 0.12f);
        d = U(d, Cap(p, {0.42f, 0.62f}, {0.62f, 0.7f}, 0.12f));
        d = U(d, Cap(p, {0.62f, 0.7f}, {0.84f, 0.44f}, 0.075f));
        d = U(d, Tri(p, {0.5f, 0.74f}, {0.58f, 0.74f}, {0.54f, 0.92f}, 0.01f));
        return U(d, Cap(p, {0.27f, 0.3f}, {0.18f, 0.72f}, 0.05f));
    }
    if (name == "games") {
        const P centres[] = {{0.3f, 0.7f}, {0.7f, 0.7f}, {0.3f, 0.3f}, {0.7f, 0.3f}};
        float d = 1e9f;
        for (P c : centres) d = U(d, Box(p, c, {0.17f, 0.17f}, 0.05f));
        return d;
    }
    if (name == "check")
        return U(Cap(p, {0.22f, 0.5f}, {0.42f, 0.3f}, 0.07f), Cap(p, {0.42f, 0.3f}, {0.8f, 0.72f}, 0.07f));
    if (name == "flag")
        return U(Cap(p, {0.28f, 0.12f}, {0.28f, 0.88f}, 0.05f),
                 Tri(p, {0.3f, 0.86f}, {0.8f, 0.7f}, {0.3f, 0.5f}, 0.02f));
    if (name == "sound") {
        float d = U(Box(p, {0.26f, 0.5f}, {0.1f, 0.12f}, 0.02f),
                    Tri(p, {0.3f, 0.5f}, {0.56f, 0.78f}, {0.56f, 0.22f}, 0.01f));
        return U(d, right(Ring(p, {0.56f, 0.5f}, 0.24f, 0.035f), 0.62f));
    }
    if (name == "star") {
        // Points 72 degrees apart on a circle, the first straight up. Joining each to the one
        // after next draws a five-pointed star; k + 2 may exceed 4, which is harmless as the angle
        // just goes round again.
        auto pt = [](int k) {
            const float phi =
                2 * std::numbers::pi_v<float> * static_cast<float>(k) / 5 + std::numbers::pi_v<float> / 2;
            return P{0.5f + 0.4f * std::cos(phi), 0.5f + 0.4f * std::sin(phi)};
        };
        float d = 1;
        for (int k = 0; k < 5; ++k) d = U(d, Cap(p, pt(k), pt(k + 2), 0.045f));
        return d;
    }
    if (name == "dog") {
        // The dog is drawn in its own larger coordinates, so p is scaled and shifted into them
        // first.
        const P q{(p.x - 0.5f) / 0.46f - 0.09f, (p.y - 0.5f) / 0.46f + 0.58f};
        float d = Cap(q, {-0.45f, 0.62f}, {0.32f, 0.6f}, 0.17f);
        d = U(d, Cap(q, {0.3f, 0.68f}, {0.55f, 0.92f}, 0.1f));
        d = U(d, Cap(q, {0.55f, 0.92f}, {0.88f, 0.84f}, 0.075f));
        d = U(d, Tri(q, {0.52f, 0.97f}, {0.4f, 1.08f}, {0.58f, 1}, 0));
        d = U(d, Cap(q, {0.27f, 0.52f}, {0.72f, 0.28f}, 0.065f));
        d = U(d, Cap(q, {0.72f, 0.28f}, {0.82f, 0.1f}, 0.05f));
        d = U(d, Cap(q, {0.22f, 0.5f}, {0.56f, 0.18f}, 0.065f));
        d = U(d, Cap(q, {-0.38f, 0.52f}, {-0.86f, 0.34f}, 0.085f));
        d = U(d, Cap(q, {-0.86f, 0.34f}, {-1.04f, 0.1f}, 0.05f));
        d = U(d, Cap(q, {-0.3f, 0.5f}, {-0.62f, 0.26f}, 0.075f));
        d = U(d, Cap(q, {-0.55f, 0.66f}, {-0.98f, 0.62f}, 0.04f));
        // Scales the distance back to icon units. Without it the outline would be about 2.2 times
        // as hard as in the other icons.
        return d * 0.46f;
    }
    return Circle(p, {0.5f, 0.5f}, 0.3f);
}

// ---- pictures -----------------------------------------------------------------------------------

GameArt::Tex GameArt::Icon(std::string_view name) {
    const std::string n(name);
    // The lambdas capture by reference, which works because Cached runs the painter before it
    // returns and does not keep it.
    return Cached("icon:" + n, [&] {
        return Paint(96, 96, true, "Icon " + n, [&](int j, int i) {
            const float u = (static_cast<float>(j) + 0.5f) / 96, v = (static_cast<float>(i) + 0.5f) / 96;
            const float d = IconDistance(n, {u, v});
            // Alpha falls from 1 to 0 across two pixels, as d is in fractions of 96 pixels: one
            // pixel outside, 48 / 96 takes the 0.5 down to 0.
            return Color(1, 1, 1, Clamp01(0.5f - 48 * d));
        });
    });
}

namespace {
// Distance from the middle of a 128 x 128 picture in fractions of its side: about 0.5 at the
// middle of an edge and 0.7 in a corner. Both painters that use it must keep that size.
float CentreDistance(int j, int i) {
    return Len((static_cast<float>(j) + 0.5f) / 128 - 0.5f, (static_cast<float>(i) + 0.5f) / 128 - 0.5f);
}
}  // namespace

GameArt::Tex GameArt::Glow() {
    return Cached("glow", [] {
        return Paint(128, 128, false, "Glow", [](int j, int i) {
            // Reaches zero at the edge of the square, so the glow's outline never shows; at
            // distance 0.25, a is 0.5 and alpha 0.25.
            const float a = Clamp01(1 - 2 * CentreDistance(j, i));
            return Color(1, 1, 1, a * a);
        });
    });
}

GameArt::Tex GameArt::Vignette() {
    return Cached("vignette", [] {
        return Paint(128, 128, false, "Vignette", [](int j, int i) {
            // Clear up to a distance of about 0.22, then darker until 0.625, a little short of the
            // corners, where alpha stays at 0.62.
            const float a = Clamp01((1.6f * CentreDistance(j, i) - 0.35f) / 0.65f);
            return Color(0.02f, 0.02f, 0.08f, 0.62f * a * a);
        });
    });
}

GameArt::Tex GameArt::Scrim() {
    return Cached("scrim", [] {
        return Paint(4, 64, false, "Scrim", [](int, int i) {
            // Row 0 is the bottom, so the shade is densest there and gone at row 63. The columns
            // are equal, so a few are enough to stretch across.
            const float t = Clamp01(1 - static_cast<float>(i) / 63);
            return Color(Navy0.r, Navy0.g, Navy0.b, 0.96f * Smooth(t));
        });
    });
}

GameArt::Tex GameArt::ScrimSide() {
    return Cached("scrimside", [] {
        return Paint(64, 4, false, "ScrimSide", [](int j, int) {
            // The same fade turned sideways: densest in the left column and clear in the right
            // one.
            const float t = Clamp01(1 - static_cast<float>(j) / 63);
            return Color(Navy0.r, Navy0.g, Navy0.b, 0.82f * Smooth(t));
        });
    });
}

GameArt::Tex GameArt::Streak() {
    return Cached("streak", [] {
        return Paint(32, 4, false, "Streak", [](int j, int) {
            // Rises from almost 0 at either end to almost 1 in the middle, so the streak has no
            // hard ends.
            const float x = 1 - std::abs(2 * (static_cast<float>(j) + 0.5f) / 32 - 1);
            return Color(1, 1, 1, Smooth(x));
        });
    });
}

GameArt::Tex GameArt::Background(std::string_view variant) {
    const std::string v(variant);
    // Centre and strength of the gold glow. These defaults serve "home" and unknown variants; an
    // unknown one is still cached under its own key.
    float gx = 0.82f, gy = 0.88f, k = 0.12f;
    if (v == "night")
        gx = 0.2f, gy = 0.9f, k = 0.12f;
    else if (v == "login")
        gx = 0.5f, gy = 0.62f, k = 0.16f;
    else if (v == "results")
        gx = 0.5f, gy = 0.78f, k = 0.12f;
    else if (v == "lobby")
        gx = 0.85f, gy = 0.9f, k = 0.12f;
    return Cached("bg:" + v, [&] {
        return Paint(96, 192, false, "Background " + v, [&](int j, int i) {
            const float y = static_cast<float>(i) / 191, x = static_cast<float>(j) / 95;
            const float u = Clamp01(std::pow(y, 0.8f));
            const float dy = (y - gy) * 0.55f, dx = x - gx;
            const float g = std::exp(-14 * (dy * dy + dx * dx));
            const float ey = 2 * std::abs(y - 0.5f), ex = 2 * std::abs(x - 0.5f);
            // Darkens towards the borders: 1 in the centre, 0.78 at the middle of a side and 0.56
            // in a corner.
            const float edge = Clamp01(1 - 0.22f * (ey * ey * ey + std::pow(ex, 2.4f)));
            // At most 0.006 either way, about one and a half 8-bit steps, which breaks up the
            // bands that such slow gradients would show.
            const float n = (Hash(j, i) - 0.5f) * 0.012f;
            auto ch = [&](float n0, float n1, float gc) {
                // The noise is added after the edge factor, so it keeps its strength in the dark
                // corners.
                return (n0 + (n1 - n0) * u + k * g * gc) * edge + n;
            };
            return Color(ch(Navy0.r, Navy1.r, Gold.r), ch(Navy0.g, Navy1.g, 0.8f * Gold.g),
                         ch(Navy0.b, Navy1.b, 0.4f * Gold.b), 1);
        });
    });
}

GameArt::Tex GameArt::HallBackground() {
    return Cached("bg:hall", [] {
        return Paint(256, 144, false, "Hall background", [](int j, int i) {
            const float y = static_cast<float>(i) / 143, x = static_cast<float>(j) / 255;
            float r, g, b;
            // Both halves give 0.07, 0.17, 0.44 at y 0.5. A change to one needs the same end value
            // in the other, or a line appears across the middle.
            if (y <= 0.5f) {
                const float e = Clamp01(2 * y);
                r = 0.05f + 0.02f * e, g = 0.12f + 0.05f * e, b = 0.3f + 0.14f * e;
            } else {
                const float d = Clamp01(2 * y - 1);
                r = 0.07f - 0.03f * d, g = 0.17f - 0.1f * d, b = 0.44f - 0.24f * d;
            }
            const float ax = 1.6f * (x - 0.06f), ay = 2.4f * (y - 0.3f);
            const float l1 = std::exp(-2.6f * (ax * ax + ay * ay));
            r += 0.34f * l1 * 0.95f, g += 0.34f * l1 * 0.55f, b += 0.34f * l1 * 0.28f;
            const float bx = 1.5f * (x - 0.9f), by = 2.2f * (y - 0.9f);
            const float l2 = std::exp(-2.4f * (bx * bx + by * by));
            r += 0.2f * l2 * 0.35f, g += 0.2f * l2 * 0.55f, b += 0.2f * l2 * 1;
            // t is constant along slanted lines, so each peak forms a diagonal band: the one at
            // 0.78 runs from x 0.87 at the bottom to x 0.31 at the top.
            const float t = 0.5f * y + 0.9f * x;
            const float s1 = 7 * (t - 0.78f), s2 = 11 * (t - 1.12f);
            const float s = 0.07f * std::exp(-(s1 * s1)) + 0.045f * std::exp(-(s2 * s2));
            r += s * 0.5f, g += s * 0.65f, b += s * 1;
            const float ey = 2 * std::abs(y - 0.5f), ex = 2 * std::abs(x - 0.5f);
            const float edge = Clamp01(1 - 0.3f * (ey * ey * ey + std::pow(ex, 2.6f)));
            const float n = (Hash(j, i) - 0.5f) * 0.01f;
            return Color(r * edge + n, g * edge + n, b * edge + n, 1);
        });
    });
}

GameArt::Tex GameArt::TileSoon(int variant) {
    // Variants other than 0 look alike, but each gets its own cache entry and texture.
    const bool blue = variant == 0;
    const Color accent = blue ? Color(0.3f, 0.5f, 0.85f, 1) : Color(0.55f, 0.35f, 0.75f, 1);
    const float gx = blue ? 0.3f : 0.7f, cx = blue ? 0.55f : 1.2f;
    const std::string v = std::to_string(variant);
    return Cached("soon:" + v, [&] {
        return Paint(320, 180, true, "TileSoon" + v, [&](int j, int i) {
            const float y = static_cast<float>(i) / 180, x = static_cast<float>(j) / 320;
            const float c = Clamp01(y);
            const float gxx = 2 * (x - gx), gyy = 2.6f * (y - 0.6f);
            const float glow = std::exp(-2.2f * (gxx * gxx + gyy * gyy));
            const float fr = static_cast<float>(i + j) / 14;
            const float f = fr - std::floor(fr);
            // Draws thin diagonal lines: f is exactly 0.5 when i + j leaves 7 after division by
            // 14, and its neighbours 6 and 8 are already outside the limit.
            const float s = std::abs(f - 0.5f) < 0.04f ? 0.035f : 0.0f;
            // Multiplying x by 1.78, the picture's width over its height, keeps the ring round. cx
            // is in those stretched units, so 0.55 lies at x 0.31.
            const float ring = Clamp01(1 - std::abs(Len(1.78f * x - cx, y - 0.5f) - 0.36f) / 0.012f);
            const float ex = 2 * std::abs(x - 0.5f);
            const float edge = 1 - 0.4f * ex * ex * ex;
            auto ch = [&](float base, float a) {
                return (base + 0.22f * glow * a + s + 0.1125f * ring * a) * edge;
            };
            return Color(ch(0.06f + 0.04f * c, accent.r), ch(0.09f + 0.05f * c, accent.g),
                         ch(0.14f + 0.07f * c, accent.b), 1);
        });
    });
}

GameArt::Tex GameArt::Toned(const Tex& source, const std::optional<std::string>& tone) {
    // Returns the same pointer, not a copy, so callers can compare textures to see whether a tone
    // was applied.
    if (!source || !tone || tone->empty() || *tone == "midnight") return source;
    float hue;
    bool keep = true;
    float factor = 1;
    if (*tone == "black")
        hue = 0.62f, keep = false, factor = 0.06f;
    else if (*tone == "plum")
        hue = 0.78f;
    else if (*tone == "forest")
        hue = 0.44f;
    else if (*tone == "wine")
        hue = 0.96f;
    else
        return source;
    // The key uses the source's name, so two different sources with one name would share a toned
    // copy. Backdrop names include the variant for this to hold.
    return Cached("tone:" + *tone + ":" + source->Name(), [&] {
        const int w = source->Width(), h = source->Height();
        std::vector<uint8_t> px(source->Pixels().begin(), source->Pixels().end());
        px.resize(static_cast<size_t>(w) * h * 4);
        for (size_t o = 0; o + 3 < px.size(); o += 4) {
            const float a = static_cast<float>(px[o + 3]) / 255;
            float hh, s, v;
            Color::RGBToHSV(Color(px[o] / 255.0f, px[o + 1] / 255.0f, px[o + 2] / 255.0f, 1), hh, s, v);
            // Only hues from 0.45 to 0.75, the blues and their neighbours, are moved; gold glows
            // and other warm pixels keep their bytes.
            if (hh < 0.45f || hh > 0.75f) continue;
            // Brightness is kept, so gradients survive. For "black" the saturation falls to 6
            // percent, which leaves a nearly neutral grey.
            Color c = Color::HSVToRGB(hue, keep ? s : s * factor, v);
            c.a = a;
            Store(c, &px[o]);
        }
        Kit::Gfx::TextureOptions options;
        options.filter = source->Filter();
        options.wrap = source->Wrap();
        options.name = source->Name() + " " + *tone;
        return Texture::FromPixels(w, h, px, options);
    });
}

// ---- frames -------------------------------------------------------------------------------------

namespace {
// Collects frames 0 to 5 in order and closes the gaps: if frame 2 is absent, index 2 holds frame
// 3. The result may be empty, so callers must check before indexing.
std::vector<std::shared_ptr<Texture>> LoadFrames(const std::string& prefix) {
    std::vector<std::shared_ptr<Texture>> frames;
    for (int k = 0; k <= 5; ++k) {
        const std::string path = prefix + std::to_string(k);
        if (!Kit::Resources::Exists(path)) continue;
        if (auto t = Texture::Load(path)) frames.push_back(std::move(t));
    }
    return frames;
}
}  // namespace

const std::vector<std::shared_ptr<Texture>>& Frames::Gallop() {
    static const std::vector<std::shared_ptr<Texture>> gallop = LoadFrames("UI/runner_horse_");
    return gallop;
}

const std::vector<std::shared_ptr<Texture>>& Frames::Dog() {
    static const std::vector<std::shared_ptr<Texture>> dog = LoadFrames("UI/runner_dog_");
    return dog;
}

}  // namespace Korvessa::UI
