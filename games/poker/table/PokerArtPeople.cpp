// Avatars (a head and shoulders on a coloured disc) and emoji faces, twelve of each.
#include <charconv>
#include <cmath>
#include <string>

#include "games/poker/table/PokerArt.h"
#include "games/poker/table/PokerArtParts.h"
#include "games/poker/table/PokerCanvas.h"

namespace Games::Poker {

namespace {

using C = Kit::Color;
using Canvas = PokerCanvas;
using Tex = PokerArtParts::Tex;

// Accepts text that is wholly a decimal number from 0 to count - 1, and otherwise returns -1. With
// count 12, "3" gives 3, while "12", "3x", "-1", an empty text and a number too big for an int all
// give -1.
int NumberOf(std::string_view text, int count) {
    int n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n >= count) return -1;
    return n;
}

// Converts hue in degrees, saturation and value to RGB. The hue should lie in 0..360, which the
// callers ensure with fmod. For (30, 0.45, 0.55) c is 0.2475, x is half of that and m is 0.3025,
// which gives about (0.55, 0.43, 0.30).
C Hue(float h, float s, float v) {
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

Tex AvatarPicture(int n) {
    constexpr int S = 192;
    Canvas cv(S, S);
    const C skins[] = {
        {0.96f, 0.8f, 0.66f, 1}, {0.86f, 0.64f, 0.48f, 1}, {0.62f, 0.42f, 0.3f, 1}, {0.42f, 0.27f, 0.18f, 1}};
    const C hairs[] = {{0.12f, 0.08f, 0.06f, 1},
                       {0.45f, 0.26f, 0.12f, 1},
                       {0.85f, 0.68f, 0.35f, 1},
                       {0.55f, 0.55f, 0.58f, 1},
                       {0.6f, 0.16f, 0.1f, 1}};
    // Four skins and five hair colours share no factor, so a pair comes back only after 20 numbers
    // and the twelve avatars all differ in it. Number 5 gets skin 1 and hair (15 + 1) % 5 = 1.
    const C skin = skins[n % 4], hair = hairs[(n * 3 + 1) % 5];
    // The shirt's hue moves 67 degrees per avatar, starting from 200 and wrapping: number 3 gives
    // 401, so 41.
    const C shirt = Hue(std::fmod(n * 67.0f + 200, 360.0f), 0.55f, 0.7f);
    const bool longHair = n % 3 == 1;
    const Pt c{S / 2.0f, S / 2.0f};
    cv.Fill([&](Pt p) { return Canvas::Circle(p, c, S / 2.0f - 1); },
            [&](Pt p) {
                // Steps of 30 degrees spread the twelve backgrounds evenly round the colour
                // circle. Both ends of the gradient use the same hue, the lower one darker.
                return Canvas::Mix(Hue(std::fmod(n * 30.0f, 360.0f), 0.45f, 0.55f),
                                   Hue(std::fmod(n * 30.0f, 360.0f), 0.55f, 0.28f), p.y / S);
            });
    // max keeps only what lies in both shapes, so the body parts stop at the edge of the disc. The
    // shirt needs it, since its ellipse reaches down to y = 248 in a picture of 192.
    auto inside = [&](Pt p, float d) { return std::max(d, Canvas::Circle(p, c, S / 2.0f - 1)); };
    // Painted before the shirt, neck and face, so that long hair lies behind them.
    if (longHair) cv.Fill([&](Pt p) { return inside(p, Canvas::Box(p, {96, 112}, {48, 52}, 40)); }, hair);
    cv.Fill([&](Pt p) { return inside(p, Canvas::Ellipse(p, {96, 196}, 74, 52)); }, shirt);
    // The neck comes before the face, which then covers its upper end, and its darker shade sets
    // it off from the chin.
    cv.Fill(
        [&](Pt p) {
            return inside(p, Canvas::Box(p, {96, 140}, {15, 18}, 6));
        },
        Canvas::Shade(skin, 0.9f));
    cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {96, 92}, 38, 44); }, skin);
    cv.Fill(
        [&](Pt p) {
            const float cap = Canvas::Ellipse(p, {96, 74}, 42, 32);
            // Cuts the cap off flat at y = 80. The whole ellipse reaches y = 106 and would hide
            // the eyes at 96.
            return p.y > 80 ? std::max(cap, p.y - 80) : cap;
        },
        hair);
    cv.Fill(
        [&](Pt p) {
            return std::min(Canvas::Circle(p, {82, 96}, 4), Canvas::Circle(p, {110, 96}, 4));
        },
        C{0.1f, 0.08f, 0.08f, 1});
    cv.Fill(
        [&](Pt p) {
            const float smile = std::fabs(Canvas::Circle(p, {96, 104}, 13)) - 2;
            // y grows downwards, so keeping only the ring from y = 112 on leaves its lowest part,
            // a short upward-curving smile.
            return p.y < 112 ? std::max(smile, 112 - p.y) : smile;
        },
        C{0.55f, 0.22f, 0.2f, 1});
    return cv.ToTexture("poker:avatar:" + std::to_string(n));
}

Tex EmojiPicture(int n) {
    constexpr int S = 128;
    Canvas cv(S, S);
    const C face{1, 0.82f, 0.26f, 1}, ink{0.32f, 0.18f, 0.06f, 1};
    const Pt c{64, 64};
    // The same disc as the face but 3 lower and darker; what shows under the face reads as its
    // thickness.
    cv.Fill([&](Pt p) { return Canvas::Circle(p, {64, 67}, 56); }, C{0.75f, 0.5f, 0.05f, 1});
    cv.Fill([&](Pt p) { return Canvas::Circle(p, c, 56); },
            [&](Pt p) {
                return Canvas::Mix(C{1, 0.9f, 0.45f, 1}, face, p.y / 90);
            });
    // Paints at once, two discs placed evenly about the middle at x = 64. Whatever should cover
    // the eyes must come after this call.
    auto eyes = [&](float r, float y) {
        cv.Fill(
            [&](Pt p) {
                return std::min(Canvas::Circle(p, {44, y}, r), Canvas::Circle(p, {84, y}, r));
            },
            ink);
    };
    // Draws half a ring about (64, y), with w as half its thickness. With up set the lower half
    // stays, a smile: (68, 24, true, 4) reaches from y = 68 to 96. Without it the upper half
    // stays, a frown: (98, 20, false, 4) runs from 74 to 98.
    auto arc = [&](float y, float r, bool up, float w) {
        cv.Fill(
            [&](Pt p) {
                const float d = std::fabs(Canvas::Circle(p, {64, y}, r)) - w;
                return up ? (p.y < y ? std::max(d, y - p.y) : d) : (p.y > y ? std::max(d, p.y - y) : d);
            },
            ink);
    };
    switch (n) {
        case 0:
            eyes(6, 52);
            arc(68, 24, true, 4);
            break;  // smile
        case 1:
            eyes(6, 50);  // laugh
            // The cut at y = 70 leaves the lower half of a filled disc, an open mouth rather than
            // a line.
            cv.Fill([&](Pt p) { return std::max(Canvas::Circle(p, {64, 70}, 28), 70 - p.y); }, ink);
            break;
        case 2:
            eyes(6, 52);
            arc(60, 26, true, 4);  // wink-ish grin
            cv.Fill([&](Pt p) { return Canvas::Circle(p, {44, 52}, 9); }, face);
            arc(56, 8, false, 3);
            break;
        case 3:  // cool
            cv.Fill(
                [&](Pt p) {
                    // The two lenses and the bar across them are one shape. This face makes no
                    // call to eyes, as the glasses take their place.
                    return std::min({Canvas::Box(p, {42, 52}, {18, 11}, 5),
                                     Canvas::Box(p, {86, 52}, {18, 11}, 5),
                                     Canvas::Box(p, {64, 48}, {40, 3}, 1)});
                },
                C{0.08f, 0.08f, 0.1f, 1});
            arc(70, 20, true, 4);
            break;
        case 4:
            eyes(7, 56);
            arc(98, 20, false, 4);
            break;  // sad
        case 5:
            eyes(6, 52);
            cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {64, 88}, 12, 15); }, ink);
            break;  // surprised
        case 6:     // love
            for (float x : {44.0f, 84.0f}) {
                cv.Fill([&](Pt p) { return Canvas::Heart(p, {x, 54}, 30); }, C{0.9f, 0.12f, 0.2f, 1});
            }
            arc(70, 22, true, 4);
            break;
        case 7:
            eyes(6, 52);  // angry
            cv.Fill(
                [&](Pt p) {
                    return std::min(Canvas::Segment(p, {30, 36}, {54, 44}, 3.5f),
                                    Canvas::Segment(p, {98, 36}, {74, 44}, 3.5f));
                },
                ink);
            arc(100, 20, false, 4);
            break;
        case 8:
            eyes(6, 52);
            cv.Fill([&](Pt p) { return Canvas::Box(p, {64, 86}, {20, 3.5f}, 2); }, ink);
            break;  // neutral
        case 9:
            eyes(6, 50);
            arc(66, 26, true, 4);  // tears of joy
            for (float x : {28.0f, 100.0f}) {
                cv.Fill([&](Pt p) { return Canvas::Ellipse(p, {x, 70}, 7, 12); }, C{0.35f, 0.7f, 1, 1});
            }
            break;
        case 10:
            eyes(6, 52);
            arc(72, 18, true, 4);  // thinking
            cv.Fill([&](Pt p) { return Canvas::Circle(p, {98, 98}, 13); }, Canvas::Shade(face, 0.9f));
            break;
        // Through Emoji only 11 gets here. If EmojiCount is raised without a new case, the added
        // numbers will all show this face.
        default:
            eyes(6, 52);
            arc(68, 24, true, 4);  // party
            // The tip lies at y = -2, just above the picture, so the canvas edge trims it.
            cv.Fill([&](Pt p) { return Canvas::Tri(p, {64, -2}, {44, 22}, {84, 22}); }, C{0.3f, 0.6f, 1, 1});
            break;
    }
    return cv.ToTexture("poker:emoji:" + std::to_string(n));
}

}  // namespace

// The number's range comes from AvatarCount, so "a11" is the last avatar and "a12" gives null.
Tex PokerArtParts::Avatar(std::string_view number) {
    const int n = NumberOf(number, PokerArt::AvatarCount);
    return n < 0 ? nullptr : AvatarPicture(n);
}

// Bounded by EmojiCount in the same way, which has to match the cases that EmojiPicture draws.
Tex PokerArtParts::Emoji(std::string_view number) {
    const int n = NumberOf(number, PokerArt::EmojiCount);
    return n < 0 ? nullptr : EmojiPicture(n);
}

}  // namespace Games::Poker
