// The fruit machine's own pictures, painted once on the CPU from signed distances and kept in the
// shared art cache: the fruit symbols, the tiles and their lit and win layers, the panels, the gold
// frame, the sunburst, the cabinet backdrop and the buttons. Coordinates here run y down in pixels.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "kit/gfx/Texture.h"
#include "platform/ui/GameArt.h"

namespace Games::FruitMachine {

namespace {

using Kit::Color;
using Korvessa::UI::GameArt;
using P = GameArt::P;
using Tex = FruitMachineTheme::Tex;

// Used on both colour weights and coverage, so the callers below can pass values outside 0 to 1.
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// Turns a signed distance, negative inside, into coverage with an edge one pixel wide: -0.5 gives
// 1, 0 gives 0.5, and 0.5 gives 0. Adding to d shrinks a shape by that many pixels, which is how
// the pictures below nest their rims and faces.
float Cover(float d) { return Clamp01(0.5f - d); }
// Mixes alpha as well as colour. Because t is clamped, gradients may run past either end and keep
// the end colour.
Color Mix(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Scales the colour alone, so a translucent base stays as translucent as it was.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Mixes towards white at the colour's own alpha, so lifting does not change opacity.
Color Lift(Color c, float f) { return Mix(c, {1, 1, 1, c.a}, f); }

// Paints src over dst with the given coverage (straight alpha).
void Over(Color& dst, Color src, float cover) {
    const float a = Clamp01(src.a * cover);
    // Leaves before the division by out, which would be zero when both colours are transparent.
    if (a <= 0) return;
    const float out = a + dst.a * (1 - a);
    // Each colour is weighted by its own alpha and divided by the sum. Over a transparent pixel
    // the result is exactly src's colour, so soft edges do not pick up the black of the empty
    // background.
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
    dst.a = out;
}

// The name is the cache key, so each picture, and each variant of one, needs its own; two sharing
// a name would share one image. Size and colours are not part of the key.
Tex Paint(const std::string& name, int w, int h, const std::function<Color(P)>& pixel) {
    return GameArt::Cached("fruit:" + name, [&] {
        return GameArt::Paint(w, h, true, "Fruit " + name, [&](int j, int i) {
            // Row 0 is the bottom of the image, so the row is flipped to make y run down: with h =
            // 128, row 0 is y 127.5. The added half samples the middle of the pixel.
            return pixel({static_cast<float>(j) + 0.5f, static_cast<float>(h - 1 - i) + 0.5f});
        });
    });
}

// An approximation: exact on the outline, but too small along the longer axis. With radii 18 and
// 8, a point 9 pixels past the long end gives (1.5 - 1) * 8 = 4. The soft edge is therefore wider
// there.
float Ellipse(P p, P c, float rx, float ry) {
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// Distance to the nearest edge, negative inside. The points form a closed outline in either
// winding order, as the inside test only counts crossings.
float Polygon(P p, const std::vector<P>& v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge closes the outline.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P a = v[j], b = v[i];
        const float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
        // The nearest point is kept within the edge, and the small minimum avoids dividing by zero
        // when two neighbouring points coincide.
        const float t = Clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f));
        const float qx = wx - ex * t, qy = wy - ey * t;
        d = std::min(d, std::sqrt(qx * qx + qy * qy));
        // An edge counts when its ends lie on different sides of the pixel's row and it crosses to
        // the right of the pixel. The first test also rules out level edges, for which the
        // division would fail.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Strokes of radius r joined with min and left open at the ends. Fewer than two points give a huge
// distance, so nothing is drawn.
float Polyline(P p, const std::vector<P>& points, float r) {
    float d = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) d = std::min(d, GameArt::Cap(p, points[i - 1], points[i], r));
    return d;
}

// A glossy body: the base colour shaded from a lit top-left to a dark rim, a dark outline and a
// soft highlight.
void Body(Color& out, float d, P p, P light, float size, Color base, float outline = 3.5f) {
    // Beyond half a pixel outside, coverage is zero anyway, so the shading can be skipped.
    if (d > 1) return;
    // Distance from the light in units of size: 0 gives the lifted colour, and 1 or more the fully
    // shaded one.
    const float dl = std::hypot(p.x - light.x, p.y - light.y) / size;
    Color c = Mix(Lift(base, 0.35f), Shade(base, 0.55f), dl);
    // Darkens the last 6 pixels before the edge, from nothing at d = -6 to a weight of 0.6 at d =
    // 0.
    c = Mix(c, Shade(base, 0.4f), Clamp01((d + 6) / 6) * 0.6f);
    Over(out, Shade(base, 0.3f), Cover(d));
    // The dark colour went over the whole shape; this layer is smaller by outline pixels, and the
    // ring left uncovered is the outline.
    Over(out, c, Cover(d + outline));
    // The highlight ends where dl reaches 1 / 2.6, about 31 pixels from the light for size 80.
    // Squaring it softens the falloff.
    const float h = Clamp01(1 - dl * 2.6f);
    Over(out, {1, 1, 1, 0.55f * h * h}, Cover(d + outline + 2));
}

// ---- symbols --------------------------------------------------------------------------------

Tex Apple() {
    return Paint("apple", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        // The circles are joined before shading, so the apple gets one outline and no seams where
        // they overlap.
        const float body = std::min({GameArt::Circle(p, {48, 72}, 34), GameArt::Circle(p, {80, 72}, 34),
                                     GameArt::Circle(p, {64, 88}, 30)});
        const float stem = GameArt::Cap(p, {64, 44}, {70, 16}, 4);
        const float leaf = Ellipse(p, {86, 26}, 18, 8) + 0 * p.x;
        // Stem and leaf go first so that the body covers their lower ends.
        Body(out, stem, p, {64, 20}, 30, {0.45f, 0.25f, 0.1f, 1}, 2);
        Body(out, leaf, p, {80, 20}, 30, {0.2f, 0.75f, 0.2f, 1}, 2.5f);
        Body(out, body, p, {46, 56}, 70, {0.9f, 0.08f, 0.1f, 1});
        return out;
    });
}

Tex Orange() {
    return Paint("orange", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const float body = GameArt::Circle(p, {64, 72}, 46);
        Body(out, Ellipse(p, {78, 24}, 16, 7), p, {72, 20}, 30, {0.2f, 0.7f, 0.2f, 1}, 2.5f);
        Body(out, body, p, {46, 54}, 80, {1.0f, 0.55f, 0.05f, 1});
        // Peel dimples.
        const float dimple = 0.06f * (std::sin(p.x * 0.9f) * std::sin(p.y * 0.9f));
        // Negative waves clamp to zero, leaving faint spots of at most 6 percent. The limit of -4
        // keeps them off the 3.5 pixel outline.
        if (body < -4) Over(out, {0.5f, 0.2f, 0, 1}, Clamp01(dimple));
        Over(out, {0.55f, 0.3f, 0.05f, 1}, Cover(GameArt::Circle(p, {64, 28}, 3)));
        return out;
    });
}

Tex Lemon() {
    return Paint("lemon", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        // The two small circles sit on the ends of the ellipse and make the lemon's tips.
        const float body = std::min({Ellipse(p, {64, 66}, 50, 36), GameArt::Circle(p, {14, 66}, 8),
                                     GameArt::Circle(p, {114, 66}, 8)});
        Body(out, body, p, {46, 50}, 80, {1.0f, 0.88f, 0.12f, 1});
        return out;
    });
}

Tex Bell() {
    return Paint("bell", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const float t = Clamp01((p.y - 30) / 66);
        // Half the width grows from 26 at y = 30 to 46 at y = 96. The square keeps the sides steep
        // at first and flares them near the bottom.
        const float halfWidth = 26 + 20 * t * t;
        // max intersects the curved sides with the band from y 30 to 98; the min below then joins
        // dome, shell and rim.
        const float shell = std::max(std::abs(p.x - 64) - halfWidth, std::max(30 - p.y, p.y - 98));
        const float body =
            std::min({GameArt::Circle(p, {64, 44}, 28), shell, GameArt::Cap(p, {16, 98}, {112, 98}, 9)});
        // Clapper and ring are painted before the body, which hides the parts that overlap it.
        Body(out, GameArt::Circle(p, {64, 112}, 10), p, {60, 106}, 20, {0.85f, 0.55f, 0.1f, 1}, 2.5f);
        Body(out, GameArt::Ring(p, {64, 16}, 7, 3), p, {60, 12}, 20, {0.9f, 0.65f, 0.15f, 1}, 1.5f);
        Body(out, body, p, {48, 40}, 80, {1.0f, 0.76f, 0.12f, 1});
        Over(out, {0.6f, 0.35f, 0.02f, 0.8f}, Cover(GameArt::Cap(p, {26, 86}, {102, 86}, 1.6f)));
        return out;
    });
}

Tex Watermelon() {
    return Paint("watermelon", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const P c{64, 40};
        const float disc = GameArt::Circle(p, c, 58);
        // Keeps the part of the disc below its centre line, as y runs down.
        const float slice = std::max(disc, c.y - p.y);
        Over(out, {0.05f, 0.25f, 0.05f, 1}, Cover(slice));
        // Each layer has a smaller radius and a slightly lower cut, so the rind is thick along the
        // curve and thin along the straight edge.
        Over(out, {0.15f, 0.6f, 0.15f, 1}, Cover(std::max(GameArt::Circle(p, c, 55), c.y + 2 - p.y)));
        Over(out, {0.85f, 1.0f, 0.7f, 1}, Cover(std::max(GameArt::Circle(p, c, 47), c.y + 3 - p.y)));
        const float flesh = std::max(GameArt::Circle(p, c, 43), c.y + 4 - p.y);
        const float dl = std::hypot(p.x - 48, p.y - 52) / 60;
        Over(out, Mix({1, 0.35f, 0.4f, 1}, {0.85f, 0.05f, 0.15f, 1}, dl), Cover(flesh));
        for (P seed : {P{44, 58}, P{64, 66}, P{84, 58}, P{54, 78}, P{74, 78}, P{64, 52}})
            Over(out, {0.08f, 0.04f, 0.04f, 1}, Cover(Ellipse(p, seed, 3.2f, 5)));
        return out;
    });
}

std::vector<P> StarPoints(P c, float outer, float inner) {
    std::vector<P> v;
    for (int k = 0; k < 10; ++k) {
        // Starts at minus 90 degrees, which is straight up with y down, and turns 36 degrees a
        // point, alternating outer and inner radius.
        const float a = -1.5707963f + static_cast<float>(k) * 0.6283185f;
        const float r = k % 2 == 0 ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

Tex Star() {
    return Paint("star", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        // Static, so the points are computed once and not for every pixel.
        static const std::vector<P> star = StarPoints({64, 68}, 60, 25);
        // Taking 2 off the distance grows the star by 2 pixels and rounds its tips.
        const float d = Polygon(p, star) - 2;
        Body(out, d, p, {50, 46}, 70, {1.0f, 0.82f, 0.1f, 1});
        return out;
    });
}

Tex Seven() {
    return Paint("seven", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        // The two strokes share the point {98, 26}, so the corner joins without a gap.
        const float d =
            std::min(GameArt::Cap(p, {30, 26}, {98, 26}, 12), GameArt::Cap(p, {98, 26}, {56, 106}, 13));
        Body(out, d, p, {44, 22}, 110, {0.95f, 0.1f, 0.15f, 1}, 4.5f);
        return out;
    });
}

Tex Bar() {
    return Paint("bar", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const float plate = GameArt::Box(p, {64, 64}, {58, 30}, 10);
        Over(out, {0.55f, 0.38f, 0.05f, 1}, Cover(plate));
        // The face is 5 pixels smaller than the plate, leaving the gold below as a rim.
        Over(out, Mix({0.16f, 0.12f, 0.2f, 1}, {0.03f, 0.02f, 0.05f, 1}, (p.y - 34) / 60), Cover(plate + 5));
        const float r = 4;
        // The three letters are strokes placed side by side between y 50 and 78: b spans x 22 to
        // 39, a 48 to 72 and rr 84 to 105, before the stroke radius is added.
        const float b = std::min(Polyline(p, {{22, 50}, {22, 78}}, r),
                                 std::min(Polyline(p, {{22, 50}, {33, 50}, {38, 55}, {33, 63}, {22, 63}}, r),
                                          Polyline(p, {{33, 63}, {39, 69}, {34, 78}, {22, 78}}, r)));
        const float a =
            std::min(Polyline(p, {{48, 78}, {60, 50}, {72, 78}}, r), Polyline(p, {{53, 69}, {67, 69}}, r));
        const float rr =
            std::min(Polyline(p, {{84, 78}, {84, 50}, {98, 50}, {104, 56}, {98, 64}, {84, 64}}, r),
                     Polyline(p, {{94, 64}, {105, 78}}, r));
        const float text = std::min({b, a, rr});
        // The gradient runs over the 28 pixels of letter height, from pale gold at the top to
        // orange at the bottom.
        Over(out, Mix({1, 0.95f, 0.6f, 1}, {0.95f, 0.6f, 0.1f, 1}, (p.y - 50) / 28), Cover(text));
        return out;
    });
}

Tex Lucky(bool left) {
    // The two versions need different names, or the second would get the first one's cached
    // picture.
    return Paint(left ? "luckyLeft" : "luckyRight", 128, 128, [left](P p) {
        Color out{0, 0, 0, 0};
        const float s = left ? -1.f : 1.f;
        // Only the stem is mirrored: its foot is at x 38 for the left version and 90 for the
        // right. The leaves are symmetric.
        const float stem = GameArt::Cap(p, {64, 64}, {64 + s * 26, 114}, 5);
        const float leaves = std::min({GameArt::Circle(p, {46, 46}, 19), GameArt::Circle(p, {82, 46}, 19),
                                       GameArt::Circle(p, {46, 82}, 19), GameArt::Circle(p, {82, 82}, 19)});
        Body(out, stem, p, {64, 70}, 50, {0.1f, 0.55f, 0.15f, 1}, 2.5f);
        Body(out, leaves, p, {44, 36}, 80, {0.15f, 0.85f, 0.3f, 1});
        Over(out, {1, 0.9f, 0.3f, 1}, Cover(GameArt::Circle(p, {64, 64}, 8)));
        return out;
    });
}

// ---- tiles, panels and frames ---------------------------------------------------------------

Tex Tile() {
    return Paint("tile", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const float d = GameArt::Box(p, {64, 64}, {62, 62}, 20);
        Over(out, {0.3f, 0.25f, 0.2f, 1}, Cover(d));
        // Three nested boxes: a 3 pixel dark edge, a 6 pixel bevel and the face, the last two
        // darkening towards the bottom.
        Over(out, Mix({1, 1, 1, 1}, {0.72f, 0.68f, 0.62f, 1}, p.y / 128), Cover(d + 3));
        Over(out, Mix({0.98f, 0.97f, 0.95f, 1}, {0.86f, 0.83f, 0.78f, 1}, p.y / 128), Cover(d + 9));
        return out;
    });
}

Tex TileLit() {
    return Paint("tileLit", 128, 128, [](P p) {
        const float d = GameArt::Box(p, {64, 64}, {62, 62}, 20);
        // 1 at the edge, falling to 0 at 18 pixels inside, so the alpha goes from 0.45 in the
        // middle towards 0.95 at the rim.
        const float ring = Clamp01(1 + d / 18);
        Color c{1, 0.92f, 0.45f, Cover(d) * (0.45f + 0.5f * ring * ring)};
        return c;
    });
}

Tex TileWin() {
    return Paint("tileWin", 128, 128, [](P p) {
        const float d = GameArt::Box(p, {64, 64}, {62, 62}, 20);
        Color out{1, 1, 1, 0.22f * Cover(d)};
        // Taking the absolute value turns the box into a line: 8 pixels wide, centred 5 pixels
        // inside the edge. The faint white wash covers the rest.
        Over(out, {1, 1, 0.85f, 1}, Cover(std::abs(d + 5) - 4));
        return out;
    });
}

// The name must be unique per colour set, as it is the cache key.
Tex Panel(const std::string& name, Color fill, Color rim, float radius) {
    return Paint(name, 64, 64, [=](P p) {
        Color out{0, 0, 0, 0};
        const float d = GameArt::Box(p, {32, 32}, {31, 31}, radius);
        Over(out, rim, Cover(d));
        // The fill starts at 60 percent brightness beside the rim and reaches its full colour 10
        // pixels further in. It lies over the opaque rim colour, so a fill alpha of 0.92 still
        // gives 0.92 + 0.08 = 1, with a trace of the rim showing through.
        Over(out, Mix(Shade(fill, 0.6f), fill, Clamp01(-(d + 3) / 10)), Cover(d + 3));
        return out;
    });
}

Tex GoldFrame() {
    return Paint("goldFrame", 128, 128, [](P p) {
        Color out{0, 0, 0, 0};
        const float outer = GameArt::Box(p, {64, 64}, {63, 63}, 34);
        const float inner = GameArt::Box(p, {64, 64}, {40, 40}, 14);
        // Cuts the inner box out of the outer one, so the middle stays transparent.
        const float band = std::max(outer, -inner);
        // Depends on x + y, so the bright and dark bands run diagonally.
        const float shine = 0.5f + 0.5f * std::sin((p.x + p.y) * 0.08f);
        Over(out, {0.35f, 0.2f, 0.02f, 1}, Cover(band));
        Over(out, Mix({0.75f, 0.5f, 0.1f, 1}, {1, 0.88f, 0.45f, 1}, shine),
             Cover(std::max(outer + 3, -inner + 3)));
        Over(out, {1, 0.95f, 0.7f, 0.8f}, Cover(std::abs(outer + 10) - 1.2f));
        // A dark line centred 2 pixels outside the opening, which gives the inner edge some depth.
        Over(out, {0.3f, 0.15f, 0.02f, 0.9f}, Cover(std::abs(inner - 2) - 1.5f));
        return out;
    });
}

Tex Sunburst() {
    return Paint("sunburst", 256, 256, [](P p) {
        const float dx = p.x - 128, dy = p.y - 128;
        const float r = std::hypot(dx, dy) / 128;
        // The angle in sixteenths of a turn. The fractional part then runs from 0 to 1 once per
        // ray, so the picture has 16 rays with no seam where atan2 jumps.
        const float a = std::atan2(dy, dx) * 16 / 6.2831853f;
        const float ray = 0.5f + 0.5f * std::cos((a - std::floor(a)) * 6.2831853f);
        const float fall = Clamp01(1 - r);
        // Fades to nothing at the rim, and also within the inner sixth of the radius, where the
        // rays would crowd together.
        return Color{1, 1, 1, (0.08f + 0.42f * ray * ray) * fall * Clamp01(r * 6)};
    });
}

Tex CabinetBackground() {
    return Paint("cabinetBackground", 128, 256, [](P p) {
        const float t = p.y / 256;
        // Two gradients meeting at half height in the same colour, so no step shows there.
        Color c = t < 0.5f ? Mix({0.42f, 0.03f, 0.1f, 1}, {0.2f, 0.02f, 0.16f, 1}, t * 2)
                           : Mix({0.2f, 0.02f, 0.16f, 1}, {0.07f, 0.01f, 0.1f, 1}, (t - 0.5f) * 2);
        // A faint diamond quilt.
        const float u =
            std::abs(std::fmod(p.x + p.y, 32.f) - 16) + std::abs(std::fmod(p.x - p.y + 256, 32.f) - 16);
        // Lines appear where u is within 1.5 of 16, at half of a 12 percent lift. The 256 added to
        // x - y keeps the argument of fmod positive over the whole height and, being a multiple of
        // 32, does not shift the pattern.
        return Mix(c, Lift(c, 0.12f), Clamp01(1 - std::abs(u - 16) / 1.5f) * 0.5f);
    });
}

// ---- buttons --------------------------------------------------------------------------------

Tex RectButton(const std::string& name, Color base) {
    // Captures by value, so the picture does not depend on the caller's base colour staying alive.
    return Paint(name, 160, 128, [=](P p) {
        Color out{0, 0, 0, 0};
        const float d = GameArt::Box(p, {80, 64}, {78, 62}, 26);
        Over(out, Shade(base, 0.35f), Cover(d));
        Over(out, Mix(Lift(base, 0.45f), Shade(base, 0.7f), p.y / 128), Cover(d + 4));
        Over(out, Mix(Lift(base, 0.15f), Shade(base, 0.85f), p.y / 128), Cover(d + 10));
        const float gloss = Ellipse(p, {80, 34}, 62, 22);
        // The gloss is full down to y = 24 and fades to nothing at y = 64, so it has no hard lower
        // edge.
        Over(out, {1, 1, 1, 0.28f}, Cover(gloss) * Clamp01((64 - p.y) / 40));
        return out;
    });
}

Tex Jewel(const std::string& name, Color base) {
    return Paint(name, 160, 160, [=](P p) {
        Color out{0, 0, 0, 0};
        const P c{80, 80};
        const float d = GameArt::Circle(p, c, 78);
        Over(out, {0.35f, 0.2f, 0.02f, 1}, Cover(d));
        Over(out, Mix({1, 0.9f, 0.5f, 1}, {0.7f, 0.45f, 0.08f, 1}, p.y / 160), Cover(d + 3));
        // The stone starts 12 pixels inside the gold disc, which leaves the setting as a ring
        // around it.
        const float gem = d + 12;
        const float dl = std::hypot(p.x - 62, p.y - 56) / 110;
        Over(out, Shade(base, 0.3f), Cover(gem));
        Over(out, Mix(Lift(base, 0.4f), Shade(base, 0.6f), dl), Cover(gem + 3));
        // The same gloss as on the flat buttons, fading out at the middle of the stone.
        Over(out, {1, 1, 1, 0.3f}, Cover(Ellipse(p, {80, 48}, 46, 22)) * Clamp01((80 - p.y) / 40));
        return out;
    });
}

Tex Arrow(bool left) {
    return Paint(left ? "arrowLeft" : "arrowRight", 64, 64, [left](P p) {
        // Mirrors about x = 32: the left arrow has its tip at x 16 and its back at 44, the right
        // one at 48 and 20.
        const float s = left ? 1.f : -1.f;
        const P tip{32 - s * 16, 32}, a{32 + s * 12, 14}, b{32 + s * 12, 50};
        // Plain white everywhere; the shape is in the alpha alone.
        return Color{1, 1, 1, Cover(GameArt::Tri(p, tip, a, b, 3))};
    });
}

Tex Bulb(bool on) {
    return Paint(on ? "bulbOn" : "bulbOff", 64, 64, [on](P p) {
        const float r = std::hypot(p.x - 32, p.y - 32) / 32;
        // A lit bulb gets a glow that falls with the square of the distance to nothing at the
        // picture's edge. An unlit one starts fully transparent and shows only the dark core.
        Color out = on ? Color{1, 0.9f, 0.5f, Clamp01(1 - r) * Clamp01(1 - r)} : Color{0, 0, 0, 0};
        Over(out, on ? Color{1, 1, 0.85f, 1} : Color{0.25f, 0.08f, 0.06f, 1},
             Cover(GameArt::Circle(p, {32, 32}, 12)));
        return out;
    });
}

}  // namespace

FruitMachineTheme::Tex FruitMachineTheme::PaintedArt(std::string_view name) {
    // Built on the first call, but the entries hold functions, so a picture is painted only when
    // its name is asked for. The keys view string literals and stay valid as long as the list.
    static const std::vector<std::pair<std::string_view, std::function<Tex()>>> painters{
        {"apple", Apple},
        {"orange", Orange},
        {"lemon", Lemon},
        {"bell", Bell},
        {"watermelon", Watermelon},
        {"star", Star},
        {"seven", Seven},
        {"bar", Bar},
        {"luckyLeft", [] { return Lucky(true); }},
        {"luckyRight", [] { return Lucky(false); }},
        {"cabinetBackground", CabinetBackground},
        {"goldFrame", GoldFrame},
        {"ledPanel",
         [] {
             return Panel("ledPanel", {0.1f, 0.01f, 0.02f, 1}, {0.55f, 0.38f, 0.12f, 1}, 10);
         }},
        {"darkPanel",
         [] {
             return Panel("darkPanel", {0.07f, 0.03f, 0.12f, 0.92f}, {0.7f, 0.52f, 0.18f, 1}, 14);
         }},
        {"plate",
         [] {
             return Panel("plate", {0.2f, 0.05f, 0.1f, 1}, {0.75f, 0.55f, 0.2f, 1}, 12);
         }},
        {"tile", Tile},
        {"tileLit", TileLit},
        {"tileWin", TileWin},
        {"sunburst", Sunburst},
        {"bulbOn", [] { return Bulb(true); }},
        {"bulbOff", [] { return Bulb(false); }},
        {"goldButton",
         [] {
             return RectButton("goldButton", {1, 0.76f, 0.2f, 1});
         }},
        {"greenButton",
         [] {
             return RectButton("greenButton", {0.2f, 0.72f, 0.25f, 1});
         }},
        {"sideBigButton",
         [] {
             return RectButton("sideBigButton", {0.92f, 0.28f, 0.12f, 1});
         }},
        {"sideSmallButton",
         [] {
             return RectButton("sideSmallButton", {0.15f, 0.55f, 0.9f, 1});
         }},
        {"blueButton",
         [] {
             return RectButton("blueButton", {0.2f, 0.4f, 0.95f, 1});
         }},
        {"redButton",
         [] {
             return RectButton("redButton", {0.9f, 0.15f, 0.15f, 1});
         }},
        {"startButton",
         [] {
             return Jewel("startButton", {0.3f, 0.85f, 0.2f, 1});
         }},
        {"confirmButton",
         [] {
             return Jewel("confirmButton", {0.2f, 0.8f, 0.3f, 1});
         }},
        {"cancelButton",
         [] {
             return Jewel("cancelButton", {0.9f, 0.15f, 0.18f, 1});
         }},
        {"continueButton",
         [] {
             return Jewel("continueButton", {0.2f, 0.5f, 1.0f, 1});
         }},
        {"arrowLeft", [] { return Arrow(true); }},
        {"arrowRight", [] { return Arrow(false); }},
    };
    // A plain search from the front. Asking again for the same name runs the function again, and
    // Paint then goes through the art cache.
    for (const auto& [key, paint] : painters)
        if (key == name) return paint();
    return nullptr;
}

}  // namespace Games::FruitMachine
