// Interface sprites: glass tiles, pills, plates, buttons, banner, glow, ring, icons. Nine-slice
// pictures keep their corners inside the border widths the table slices them with.
#include <cmath>
#include <string>

#include "games/poker/table/PokerArtParts.h"
#include "games/poker/table/PokerCanvas.h"
#include "platform/ui/GameArt.h"

namespace Games::Poker {

namespace {

using C = Kit::Color;
using Canvas = PokerCanvas;
using Tex = PokerArtParts::Tex;

// A rounded panel: body colour top to bottom, a thin rim, a soft top sheen.
Tex Panel(const std::string& name, int w, int h, float radius, C top, C bottom, C rim, float rimWidth,
          float sheen) {
    // The body keeps 1 free at each side of the canvas. A sheen or rim width of 0 leaves out that
    // pass.
    Canvas cv(w, h);
    const Pt mid{w / 2.0f, h / 2.0f};
    const Pt half{w / 2.0f - 1, h / 2.0f - 1};
    cv.Fill([&](Pt p) { return Canvas::Box(p, mid, half, radius); },
            [&](Pt p) { return Canvas::Mix(top, bottom, p.y / h); });
    if (sheen > 0)
        cv.Fill(
            [&](Pt p) {
                return Canvas::Box(p, mid, {half.x - 2, half.y - 2}, radius - 2);
            },
            [&](Pt p) {
                // The white fades from full sheen at the top to nothing at half height. For the
                // tile, 96 high with 0.08, that is 0.04 at y = 24 and 0 from y = 48 down; max
                // stops it from going negative in the lower half.
                return C{1, 1, 1, sheen * std::max(0.0f, 1 - p.y / (h * 0.5f))};
            });
    if (rimWidth > 0)
        cv.Fill(
            [&](Pt p) {
                // The outline's middle lies half a rim width inside the body, with the radius
                // reduced to match, so the rim's outer edge meets the body's. The tile's half size
                // is 47 and its rim 2: the middle is at 46 and the rim covers 45 to 47.
                return std::fabs(Canvas::Box(p, mid, {half.x - rimWidth / 2, half.y - rimWidth / 2},
                                             radius - rimWidth / 2)) -
                       rimWidth / 2;
            },
            rim);
    // The second argument is the mipmap switch, off for panels.
    return cv.ToTexture("poker:ui:" + name, false);
}

Tex Button(const std::string& name, C top, C bottom, C rim) {
    Canvas cv(96, 96);
    const Pt mid{48, 48};
    // A darker lip under the face gives the button its depth.
    cv.Fill([&](Pt p) { return Canvas::Box(p, {48, 50}, {47, 45}, 22); }, Canvas::Shade(bottom, 0.55f));
    // The face has the size of the lip but sits 4 higher, so 4 of the lip stays visible below it.
    cv.Fill(
        [&](Pt p) {
            return Canvas::Box(p, {48, 46}, {47, 45}, 22);
        },
        [&](Pt p) { return Canvas::Mix(top, bottom, (p.y - 2) / 88); });
    cv.Fill(
        [&](Pt p) {
            // A smaller box over the upper half carries the gloss, which fades from 0.22 at y = 4
            // to nothing at y = 48, before the box ends at 52.
            return Canvas::Box(p, {48, 28}, {42, 24}, 18);
        },
        [&](Pt p) {
            return C{1, 1, 1, 0.22f * std::max(0.0f, 1 - (p.y - 4) / 44)};
        });
    cv.Fill([&](Pt p) { return std::fabs(Canvas::Box(p, {48, 46}, {46, 44}, 21)) - 1.2f; }, rim);
    (void)mid;
    return cv.ToTexture("poker:ui:" + name, false);
}

Tex Icon(const std::string& name) {
    // These two come from the platform's common art, and the rest are painted here. An unknown
    // name gives null.
    if (name == "back" || name == "history") return Korvessa::UI::GameArt::Icon(name);
    Canvas cv(96, 96);
    const C white{1, 1, 1, 1};
    if (name == "stats") {
        cv.Fill(
            [&](Pt p) {
                // The centres and half heights are chosen so that all three bars stand on y = 78
                // (62 + 16, 52 + 26, 40 + 38), just above the base line. A change to a bar's
                // height needs its centre moved too.
                return std::min({Canvas::Box(p, {26, 62}, {8, 16}, 3), Canvas::Box(p, {48, 52}, {8, 26}, 3),
                                 Canvas::Box(p, {70, 40}, {8, 38}, 3)});
            },
            white);
        cv.Fill([&](Pt p) { return Canvas::Box(p, {48, 84}, {36, 3}, 1.5f); }, white);
    } else if (name == "plus") {
        cv.Fill(
            [&](Pt p) {
                // Two crossing bars joined into one shape, so that they are filled once and the
                // crossing shows no overlap.
                return std::min(Canvas::Box(p, {48, 48}, {30, 7}, 3.5f),
                                Canvas::Box(p, {48, 48}, {7, 30}, 3.5f));
            },
            white);
    } else if (name == "emoji") {
        cv.Fill([&](Pt p) { return std::fabs(Canvas::Circle(p, {48, 48}, 34)) - 5; }, white);
        cv.Fill(
            [&](Pt p) {
                return std::min(Canvas::Circle(p, {36, 40}, 5.5f), Canvas::Circle(p, {60, 40}, 5.5f));
            },
            white);
        cv.Fill(
            [&](Pt p) {
                const float ring = std::fabs(Canvas::Circle(p, {48, 50}, 18)) - 3.5f;
                // Keeps the part of the ring from y = 56 down, which makes the mouth.
                return p.y < 56 ? std::max(ring, 56 - p.y) : ring;
            },
            white);
    } else {
        return nullptr;
    }
    return cv.ToTexture("poker:icon:" + name);
}

}  // namespace

// Compares the whole name with each known one, so the order of the tests does not matter, and
// paints the match. For a panel the values are width, height, corner radius, top, bottom and rim
// colours, rim width and sheen.
Tex PokerArtParts::Ui(std::string_view view) {
    const std::string name(view);
    const C gold{0.98f, 0.82f, 0.45f, 1};
    if (name == "tile")
        return Panel(name, 96, 96, 22, C{0.13f, 0.17f, 0.26f, 0.88f}, C{0.05f, 0.07f, 0.12f, 0.92f},
                     C{0.62f, 0.72f, 0.9f, 0.35f}, 2, 0.08f);
    // A radius of 59 equals half the body's height (120 / 2 - 1), which makes the ends full half
    // circles. The other pills share this size and radius.
    if (name == "pill")
        return Panel(name, 240, 120, 59, C{0.06f, 0.08f, 0.12f, 0.82f}, C{0.02f, 0.03f, 0.05f, 0.86f},
                     C{1, 1, 1, 0.16f}, 3, 0.06f);
    if (name == "pill_gold")
        return Panel(name, 240, 120, 59, C{1, 0.86f, 0.46f, 1}, C{0.8f, 0.55f, 0.14f, 1},
                     C{1, 0.95f, 0.75f, 0.9f}, 3, 0.25f);
    // The top is darker than the bottom, the rim is dark and there is no sheen, so this pill looks
    // pressed in where the others look raised.
    if (name == "pill_grey")
        return Panel(name, 240, 120, 59, C{0.12f, 0.13f, 0.16f, 0.95f}, C{0.22f, 0.23f, 0.27f, 0.95f},
                     C{0, 0, 0, 0.5f}, 4, 0);
    // The three plates have the same size and radius and differ only in colour, rim width and
    // sheen, so one can replace another without a change of slicing.
    if (name == "plate")
        return Panel(name, 80, 80, 19, C{0.09f, 0.1f, 0.14f, 0.9f}, C{0.03f, 0.04f, 0.06f, 0.94f},
                     C{0.98f, 0.82f, 0.45f, 0.55f}, 2, 0.07f);
    if (name == "plate_turn")
        return Panel(name, 80, 80, 19, C{0.05f, 0.22f, 0.2f, 0.94f}, C{0.02f, 0.1f, 0.09f, 0.96f},
                     C{0.4f, 1, 0.7f, 0.95f}, 3, 0.1f);
    if (name == "plate_win")
        return Panel(name, 80, 80, 19, C{0.36f, 0.26f, 0.06f, 0.94f}, C{0.16f, 0.1f, 0.02f, 0.96f},
                     C{1, 0.86f, 0.4f, 1}, 3, 0.14f);
    if (name == "bet_box")
        return Panel(name, 56, 56, 13, C{0.05f, 0.06f, 0.08f, 0.85f}, C{0.02f, 0.02f, 0.03f, 0.9f},
                     C{1, 0.82f, 0.3f, 0.6f}, 2, 0);
    if (name == "plaque")
        return Panel(name, 300, 300, 120, C{0.1f, 0.08f, 0.06f, 0.95f}, C{0.04f, 0.03f, 0.02f, 0.95f}, gold,
                     6, 0.1f);
    if (name == "win_plaque")
        return Panel(name, 300, 300, 110, C{0.14f, 0.1f, 0.05f, 0.96f}, C{0.05f, 0.03f, 0.02f, 0.97f}, gold,
                     7, 0.1f);
    if (name == "win_pill")
        return Panel(name, 240, 120, 59, C{0.42f, 0.06f, 0.08f, 0.96f}, C{0.2f, 0.02f, 0.04f, 0.97f}, gold, 4,
                     0.16f);
    if (name == "win_ribbon") {
        Canvas cv(400, 88);
        const C red{0.72f, 0.08f, 0.12f, 1}, deep{0.45f, 0.03f, 0.06f, 1};
        // Swallow-tailed ends, a band across, gold edges.
        cv.Fill(
            [](Pt p) {
                // max with a negated shape cuts that shape away. The two triangles take a notch
                // out of each end, with the tips at x = 34 and x = 366.
                return std::max(Canvas::Box(p, {200, 44}, {198, 30}, 4),
                                -std::min(Canvas::Tri(p, {0, 14}, {0, 74}, {34, 44}),
                                          Canvas::Tri(p, {400, 14}, {400, 74}, {366, 44})));
            },
            [&](Pt p) { return Canvas::Mix(red, deep, p.y / 88); });
        // The lines lie 3 inside the band's edges at y = 14 and 74. They run from x = 50 to 350
        // and so stop short of the notches.
        for (float y : {17.0f, 71.0f})
            cv.Fill([&](Pt p) { return Canvas::Box(p, {200, y}, {150, 1.6f}, 1); }, gold);
        return cv.ToTexture("poker:ui:win_ribbon", false);
    }
    if (name == "btn_action")
        return Button(name, C{0.3f, 0.62f, 1, 1}, C{0.09f, 0.3f, 0.78f, 1}, C{0.7f, 0.85f, 1, 0.7f});
    if (name == "btn_action_on")
        return Button(name, C{1, 0.88f, 0.5f, 1}, C{0.86f, 0.56f, 0.12f, 1}, C{1, 0.96f, 0.8f, 0.8f});
    if (name == "btn_action_dim")
        return Button(name, C{0.3f, 0.33f, 0.4f, 1}, C{0.15f, 0.17f, 0.22f, 1}, C{0.6f, 0.65f, 0.75f, 0.4f});
    if (name == "btn_action_red")
        return Button(name, C{0.96f, 0.36f, 0.34f, 1}, C{0.66f, 0.1f, 0.12f, 1}, C{1, 0.7f, 0.7f, 0.7f});
    if (name == "banner") {
        Canvas cv(600, 76);
        cv.Fill(
            [&](Pt p) {
                return Canvas::Box(p, {300, 38}, {298, 30}, 6);
            },
            [&](Pt p) {
                // The opacity rises over the first 150 from either end and is full between x = 150
                // and 450. At x = 75 it is half of 0.82.
                const float edge = std::min(p.x, 600 - p.x) / 150;
                return C{0.03f, 0.04f, 0.06f, 0.82f * std::min(1.0f, edge)};
            });
        for (float y : {9.0f, 67.0f})
            cv.Fill(
                [&](Pt p) {
                    return Canvas::Box(p, {300, y}, {296, 1.4f}, 1);
                },
                [&](Pt p) {
                    // The gold lines fade over 200 instead of 150, so they thin out sooner than
                    // the dark band behind them.
                    const float edge = std::min(p.x, 600 - p.x) / 200;
                    return C{gold.r, gold.g, gold.b, std::min(1.0f, edge)};
                });
        return cv.ToTexture("poker:ui:banner", false);
    }
    if (name == "glow") {
        Canvas cv(128, 128);
        cv.Wash([](Pt p) {
            const float d = std::sqrt((p.x - 64) * (p.x - 64) + (p.y - 64) * (p.y - 64)) / 64;
            // The clamp is needed because of the square below: in a corner d is about 1.41, and
            // squaring -0.41 would bring back an opacity of 0.17. As it is, the glow reaches 0 at
            // the picture's edge and is a quarter halfway out.
            const float a = std::max(0.0f, 1 - d);
            return C{1, 0.85f, 0.4f, a * a};
        });
        return cv.ToTexture("poker:ui:glow", false);
    }
    if (name == "ring") {
        Canvas cv(128, 128);
        cv.Fill(
            [](Pt p) {
                // Covers radii 54.5 to 63.5, which just fits the half width of 64.
                return std::fabs(Canvas::Circle(p, {64, 64}, 59)) - 4.5f;
            },
            [](Pt p) {
                return Canvas::Mix(C{1, 0.9f, 0.6f, 1}, C{0.72f, 0.5f, 0.14f, 1}, p.y / 128);
            });
        return cv.ToTexture("poker:ui:ring");
    }
    if (name == "chip_icon") {
        Canvas cv(64, 64);
        cv.Fill([](Pt p) { return Canvas::Circle(p, {32, 32}, 30); }, C{0.93f, 0.7f, 0.18f, 1});
        cv.Fill(
            [](Pt p) {
                const float a = std::atan2(p.y - 32, p.x - 32);
                const float r = std::sqrt((p.x - 32) * (p.x - 32) + (p.y - 32) * (p.y - 32));
                // The scaled angle has a period of 1, which gives eight marks round the rim, each
                // as wide as the gap after it. Adding 8.25 keeps the value positive and centres a
                // mark on angle 0, where 0.25 is left.
                const bool notch = std::fmod(a * 4 / 3.14159f + 8.25f, 1.0f) < 0.5f;
                // Inside a mark the distance is that of the outer circle, of radius 30. Everywhere
                // else a plain 1 means outside, so nothing is painted between the marks or within
                // radius 22.
                return (notch && r > 22) ? r - 30 : 1.0f;
            },
            C{1, 0.97f, 0.88f, 1});
        cv.Fill(
            [](Pt p) {
                return std::fabs(Canvas::Circle(p, {32, 32}, 16)) - 2;
            },
            C{0.75f, 0.5f, 0.08f, 1});
        cv.Fill([](Pt p) { return Canvas::Circle(p, {32, 32}, 10); }, C{1, 0.86f, 0.45f, 1});
        return cv.ToTexture("poker:ui:chip_icon");
    }
    if (name == "tick") {
        // An empty box: the pre-action is not ticked.
        Canvas cv(64, 64);
        cv.Fill([](Pt p) { return Canvas::Box(p, {32, 32}, {29, 29}, 8); }, C{0, 0, 0, 0.25f});
        cv.Fill(
            [](Pt p) {
                return std::fabs(Canvas::Box(p, {32, 32}, {27, 27}, 7)) - 2.5f;
            },
            C{1, 1, 1, 0.9f});
        return cv.ToTexture("poker:ui:tick");
    }
    // Uses the same canvas and outer box as "tick", so switching between the two does not make the
    // box jump.
    if (name == "tick_on") {
        Canvas cv(64, 64);
        cv.Fill([](Pt p) { return Canvas::Box(p, {32, 32}, {29, 29}, 8); }, C{0.25f, 0.9f, 0.6f, 1});
        cv.Fill(
            [](Pt p) {
                // The two strokes share the point (27, 45), and min joins them into one mark
                // without a gap at the bend.
                return std::min(Canvas::Segment(p, {16, 33}, {27, 45}, 5),
                                Canvas::Segment(p, {27, 45}, {48, 20}, 5));
            },
            C{1, 1, 1, 1});
        return cv.ToTexture("poker:ui:tick_on");
    }
    // rfind from position 0 can match only at the start, so this is a prefix test: "ic_plus" goes
    // to Icon as "plus".
    if (name.rfind("ic_", 0) == 0) return Icon(name.substr(3));
    return nullptr;
}

}  // namespace Games::Poker
