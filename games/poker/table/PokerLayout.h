#pragma once
// PokerLayout: the 2D table's geometry on the 1672 x 941 design stage: fixed points, the angle of
// every seat slot for each table size, the seat point on the ellipse, the depth scale and the
// chair sprite of an angle. Slot 0 is the player's own seat at the bottom; slots then go up the
// left side, across the top and down the right side.

#include <string>

#include "kit/ui/Geometry.h"

namespace Games::Poker {

using Kit::UI::RectF;
using Kit::UI::Vec2;

struct ChairPick {
    std::string sprite;
    bool mirrored = false;
    Vec2 anchor;  // shares of the sprite's width and height
    Vec2 head;
};

class PokerLayout {
public:
    static constexpr float W = 1672, H = 941;
    static constexpr float RX = 672, RY = 338;
    static constexpr float BoardGap = 84;
    static constexpr float CardW = 76, CardH = 106;

    static const RectF Table;
    static const RectF Dealer;
    // The 2D values; the 3D room would overwrite them by projection.
    static Vec2 Center;
    static Vec2 DeckAt;
    static Vec2 BoardAt;

    // Degrees for a slot of a table of `seats` (2 to 10 laid out; any slot, negatives too).
    static float AngleOf(int slot, int seats);
    static Vec2 SeatPoint(float angle);
    static float Depth(float y);
    static ChairPick ChairFor(float angle);
    static bool BehindTable(float angle) { return angle > 120 || angle < -120; }

    // Board card i (0..4), the middle one at BoardAt.
    static Vec2 BoardPoint(int i) { return {BoardAt.x + (i - 2) * BoardGap, BoardAt.y}; }
    // p, or where the ray from Center through p meets the ellipse of half-axes rx, ry.
    static Vec2 OnFelt(Vec2 p, float rx, float ry);
    // Degrees at which cards in front of a seat lie so that they face it (0 bottom centre).
    static float LieAngle(Vec2 seat, float squash);

    static void Reset();
};

}  // namespace Games::Poker
