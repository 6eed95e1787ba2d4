// The room behind the table, the table seen from the players' side, the dealer and the chairs.
// The room is painted at half size (the stage stretches it) since it holds only soft light.
#include <cmath>
#include <string>

#include "games/poker/table/PokerArtParts.h"
#include "games/poker/table/PokerCanvas.h"

namespace Games::Poker {

namespace {

using C = Kit::Color;
using Canvas = PokerCanvas;
using Tex = PokerArtParts::Tex;

// A repeatable noise value from 0 to 1 for a whole-number cell. It depends on nothing but x and y,
// so a picture painted in bands has the same grain as one painted in a single go. The arithmetic
// is unsigned so that overflow wraps.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    return static_cast<float>((h & 65535u) ^ (h >> 16)) / 65535.0f;
}

// The painters work out their geometry from these sizes and RoomPainting hands the same ones to
// whoever makes the canvas, so the two cannot drift apart.
constexpr int RoomW = 836, RoomH = 470, TableW = 1109, TableH = 431;

// When the room is painted in bands this whole function runs once for each band, four times for
// 470 rows. What it paints must therefore depend only on the position, with no state carried from
// one run to the next.
void PaintRoomBackdrop(Canvas& cv) {
    constexpr int W = RoomW, H = RoomH;
    const float floorY = H * 0.56f;
    cv.Wash([&](Pt p) {
        if (p.y < floorY) {
            // Wall: deep teal panelling with faint stripes, lit from three ceiling lamps.
            const float stripe = std::fmod(p.x, 52.0f) < 3 ? 0.85f : 1.0f;
            C wall = Canvas::Mix(C{0.05f, 0.13f, 0.16f, 1}, C{0.03f, 0.07f, 0.09f, 1}, p.y / floorY);
            wall = Canvas::Shade(wall, stripe);
            float light = 0;
            // Each lamp adds a soft round glow centred at y = 20. At the middle lamp that is 0.55
            // plus about 0.02 from each neighbour, so roughly 0.3 of the warm colour is mixed in.
            // The cap of 0.5 takes effect only if the lamps are made stronger.
            for (float lx : {W * 0.18f, W * 0.5f, W * 0.82f}) {
                const float dx = (p.x - lx) / 150, dy = (p.y - 20) / 190;
                light += 0.55f * std::exp(-(dx * dx + dy * dy));
            }
            return Canvas::Mix(wall, C{0.95f, 0.72f, 0.42f, 1}, std::min(0.5f, light * 0.5f));
        }
        // Floor: dark carpet with a soft pattern, brighter towards the middle.
        const float t = (p.y - floorY) / (H - floorY);
        // Dividing by 3 before the cast gives each block of 3 by 3 pixels one noise value. The
        // shade stays between 0.92 and 1.
        const float grain = 0.92f + 0.08f * Hash(static_cast<int>(p.x / 3), static_cast<int>(p.y / 3));
        // The squared distance from the middle darkens the carpet equally to both sides: the
        // bottom centre takes 0.6 of the dark colour, and the side edges about 0.41 more than the
        // middle of their row.
        const float dx = (p.x - W / 2.0f) / (W * 0.55f);
        C carpet =
            Canvas::Mix(C{0.28f, 0.06f, 0.08f, 1}, C{0.12f, 0.02f, 0.04f, 1}, t * 0.6f + dx * dx * 0.5f);
        return Canvas::Shade(carpet, grain);
    });
    // Skirting board and a gold rail along the wall.
    cv.Fill(
        [&](Pt p) {
            // The box is 2 wider than the picture on each side, so its ends fall outside and the
            // board runs from edge to edge.
            return Canvas::Box(p, {W / 2.0f, floorY - 4}, {W / 2.0f + 2, 5}, 0);
        },
        C{0.16f, 0.09f, 0.05f, 1});
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, {W / 2.0f, floorY * 0.46f}, {W / 2.0f + 2, 1.6f}, 0);
        },
        C{0.75f, 0.58f, 0.3f, 0.7f});
    // Lamps.
    for (float lx : {W * 0.18f, W * 0.5f, W * 0.82f}) {
        // The lamps hang at the same three fractions of the width as the glows on the wall; the
        // two lists must change together or the light will no longer sit under its lamp.
        cv.Fill([&](Pt p) { return Canvas::Box(p, {lx, 6}, {1.2f, 8}, 0); }, C{0.1f, 0.08f, 0.06f, 1});
        cv.Fill(
            [&](Pt p) {
                return Canvas::Tri(p, {lx - 22, 34}, {lx + 22, 34}, {lx, 12});
            },
            C{0.2f, 0.1f, 0.06f, 1});
        // A flat bright ellipse over the lower edge of the shade, painted after it to show as the
        // lit opening.
        cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {lx, 34}, 22, 4); }, C{1, 0.88f, 0.62f, 1});
    }
    // Vignette.
    cv.Wash([&](Pt p) {
        const float dx = (p.x - W / 2.0f) / (W / 2.0f), dy = (p.y - H / 2.0f) / (H / 2.0f);
        // The black covers 0.15 at the centre and 0.15 + 0.33 * 2 = 0.81 in the corners. This wash
        // comes last so that it dims the rails and lamps as well as the wall and floor.
        const float v = std::min(1.0f, 0.15f + 0.55f * (dx * dx + dy * dy) * 0.6f);
        return C{0, 0, 0, v};
    });
}

void PaintTableTop(Canvas& cv) {
    constexpr int W = TableW, H = TableH;
    // The table sits 4 above the middle to leave room for the shadow, which lies 14 lower and ends
    // at about y = 431, the bottom of the picture.
    const Pt c{W / 2.0f, H / 2.0f - 4};
    // Shadow, rail, inner rail line, felt, the felt's printed line.
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {c.x, c.y + 14}, 552, 206); }, C{0, 0, 0, 0.45f});
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, c, 548, 200); },
            [&](Pt p) {
                const float t = (p.y - c.y + 200) / 400;
                C leather = Canvas::Mix(C{0.36f, 0.2f, 0.12f, 1}, C{0.16f, 0.08f, 0.05f, 1}, t);
                // A highlight along the upper rail: strongest, at 0.35, 170 above the centre, and
                // down to about 0.13 at 26 rows to either side.
                const float shine = std::exp(-std::pow((p.y - (c.y - 170)) / 26, 2.0f)) * 0.35f;
                return Canvas::Mix(leather, C{0.85f, 0.62f, 0.42f, 1}, shine);
            });
    cv.Fill([&](Pt p) { return std::fabs(Canvas::Ellipse(p, c, 506, 164)) - 3; }, C{0.78f, 0.6f, 0.3f, 1});
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, c, 500, 158); },
            [&](Pt p) {
                // Dividing by the ellipse's own radii makes r equal 1 all along the felt's edge.
                // Squaring it keeps the middle bright: halfway out only a quarter of the dark
                // green is mixed in.
                const float dx = (p.x - c.x) / 500, dy = (p.y - c.y) / 158;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float grain = 0.97f + 0.03f * Hash(static_cast<int>(p.x), static_cast<int>(p.y));
                return Canvas::Shade(Canvas::Mix(C{0.08f, 0.46f, 0.3f, 1}, C{0.02f, 0.22f, 0.15f, 1}, r * r),
                                     grain);
            });
    // White at 0.14 opacity lets the felt's shading show through the printed line.
    cv.Fill([&](Pt p) { return std::fabs(Canvas::Ellipse(p, c, 420, 118)) - 1.2f; }, C{1, 1, 1, 0.14f});
}

// The dealer behind the table: head, hair, shirt, waistcoat and bow tie, cut at the table's edge.
Tex DealerFigure() {
    constexpr int W = 280, H = 286;
    Canvas cv(W, H);
    const C skin{0.93f, 0.76f, 0.62f, 1}, hair{0.16f, 0.1f, 0.07f, 1}, shirt{0.95f, 0.95f, 0.97f, 1};
    const C vest{0.09f, 0.1f, 0.14f, 1}, red{0.72f, 0.08f, 0.12f, 1};
    // The box reaches down to y = 320, past the picture's 286, so most of its lower rounding falls
    // outside and the body ends in a nearly straight cut.
    cv.Fill([&](Pt p) { return Canvas::Box(p, {140, 250}, {118, 70}, 56); }, vest);
    // A triangle standing on its point leaves the dark waistcoat at both sides and so forms its
    // V-shaped opening.
    cv.Fill([&](Pt p) { return Canvas::Tri(p, {104, 178}, {176, 178}, {140, 284}); }, shirt);
    cv.Fill([&](Pt p) { return Canvas::Box(p, {140, 170}, {22, 16}, 6); }, skin);
    cv.Fill(
        [&](Pt p) {
            // The two wings meet point to point at (140, 190), where the knot is painted over the
            // join.
            return std::min(Canvas::Tri(p, {140, 190}, {116, 178}, {116, 202}),
                            Canvas::Tri(p, {140, 190}, {164, 178}, {164, 202}));
        },
        red);
    cv.Fill([&](Pt p) { return Canvas::Circle(p, {140, 190}, 6); }, Canvas::Shade(red, 0.8f));
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {140, 112}, 46, 56); }, skin);
    cv.Fill(
        [&](Pt p) {
            // The ears are centred on the left and right edges of the face (140 - 46 and 140 + 46)
            // and share its colour, so they merge with it without a seam.
            return std::min(Canvas::Ellipse(p, {94, 116}, 8, 14), Canvas::Ellipse(p, {186, 116}, 8, 14));
        },
        skin);
    cv.Fill(
        [&](Pt p) {
            const float cap = Canvas::Ellipse(p, {140, 84}, 50, 36);
            // The hair stops at y = 92, which leaves the eyes at 116 free.
            return p.y > 92 ? std::max(cap, p.y - 92) : cap;
        },
        hair);
    cv.Fill(
        [&](Pt p) {
            return std::min(Canvas::Circle(p, {123, 116}, 4.5f), Canvas::Circle(p, {157, 116}, 4.5f));
        },
        C{0.12f, 0.1f, 0.1f, 1});
    cv.Fill(
        [&](Pt p) {
            const float smile = std::fabs(Canvas::Circle(p, {140, 128}, 16)) - 2;
            return p.y < 136 ? std::max(smile, 136 - p.y) : smile;
        },
        C{0.62f, 0.3f, 0.28f, 1});
    return cv.ToTexture("poker:room:dealer");
}

// A club chair of dark red leather on a wooden frame, from one of four views.
Tex Chair(const std::string& view) {
    constexpr int W = 260, H = 300;
    Canvas cv(W, H);
    const C leather{0.42f, 0.08f, 0.1f, 1}, dark{0.22f, 0.04f, 0.05f, 1}, wood{0.26f, 0.15f, 0.08f, 1};
    auto body = [&](Pt p) { return Canvas::Mix(leather, dark, p.y / H); };
    // The view is the full name with its "chair_" part, as it follows "Room/" in the path.
    if (view == "chair_back") {
        cv.Fill([&](Pt p) { return Canvas::Box(p, {130, 150}, {104, 128}, 52); }, wood);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {130, 146}, {94, 118}, 46); }, body);
        for (float x : {92.0f, 130.0f, 168.0f})
            cv.Fill([&](Pt p) { return Canvas::Box(p, {x, 150}, {2, 84}, 2); }, C{0.16f, 0.02f, 0.03f, 0.8f});
    } else if (view == "chair_back34") {
        // The leather is set off-centre in the frame, which shows 8 of wood at the left and 16 at
        // the right. That unevenness makes the back look turned.
        cv.Fill([&](Pt p) { return Canvas::Box(p, {124, 150}, {92, 126}, 46); }, wood);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {120, 146}, {80, 116}, 40); }, body);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {206, 190}, {22, 70}, 18); }, Canvas::Shade(leather, 0.7f));
    } else if (view == "chair_side") {
        cv.Fill([&](Pt p) { return Canvas::Box(p, {150, 140}, {36, 122}, 30); }, wood);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {150, 136}, {28, 112}, 24); }, body);
        cv.Fill(
            [&](Pt p) {
                return Canvas::Box(p, {104, 226}, {78, 26}, 20);
            },
            Canvas::Shade(leather, 0.85f));
    } else if (view == "chair_front34") {
        cv.Fill([&](Pt p) { return Canvas::Box(p, {130, 120}, {98, 100}, 48); }, wood);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {130, 116}, {88, 90}, 42); }, body);
        cv.Fill(
            [&](Pt p) {
                return Canvas::Box(p, {130, 232}, {108, 40}, 30);
            },
            Canvas::Shade(leather, 1.15f));
        cv.Fill([&](Pt p) { return Canvas::Box(p, {130, 268}, {100, 8}, 4); }, wood);
    } else {
        // This also answers for every unknown name in the Room folder, since Room tries the chairs
        // last.
        return nullptr;
    }
    // Leather sheen.
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {110, 70}, 40, 24); }, C{1, 0.8f, 0.8f, 0.08f});
    return cv.ToTexture("poker:room:" + view);
}

}  // namespace

// The single place that ties a big picture's name to its size, mipmap choice and painter.
// PokerArt::RoomSteps and Room both read it, so the banded and the direct way give the same
// picture. Other names yield nullopt, which Room takes as a sign to go on to the dealer and the
// chairs.
std::optional<PokerArtParts::Painting> PokerArtParts::RoomPainting(std::string_view name) {
    if (name == "room") return Painting{RoomW, RoomH, "poker:room:room", false, &PaintRoomBackdrop};
    if (name == "table") return Painting{TableW, TableH, "poker:room:table", true, &PaintTableTop};
    return std::nullopt;
}

Tex PokerArtParts::Room(std::string_view view) {
    const std::string name(view);
    if (const auto painting = RoomPainting(name)) {
        // Paints the whole picture in one call, without setting rows.
        Canvas cv(painting->width, painting->height);
        painting->paint(cv);
        return cv.ToTexture(painting->name, painting->mipmaps);
    }
    if (name == "dealer") return DealerFigure();
    return Chair(name);
}

}  // namespace Games::Poker
