/*
 * Turns seat angles into places, sizes and chair pictures on the 2D table. SeatPoint, OnFelt and
 * LieAngle measure from Center, which is shared static state like DeckAt and BoardAt, so moving it
 * moves their results; Depth and ChairFor use their argument alone. Reset restores the three
 * points and is registered as a static reset, so its values must match the initial ones.
 */
#include "games/poker/table/PokerLayout.h"

#include <algorithm>
#include <cmath>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/StaticResets.h"

namespace Games::Poker {

const RectF PokerLayout::Table{283, 263, 1109, 431};
const RectF PokerLayout::Dealer{700, 18, 280, 286};
Vec2 PokerLayout::Center{838, 480};
Vec2 PokerLayout::DeckAt{928, 318};
Vec2 PokerLayout::BoardAt{838, 478};

namespace {
constexpr double DegToRad = 3.14159265358979323846 / 180.0;
}

// The 3D seat ring uses the same slot angles.
float PokerLayout::AngleOf(int slot, int seats) { return PokerWorld::SlotAngle(slot, seats); }

Vec2 PokerLayout::SeatPoint(float angle) {
    const double r = angle * DegToRad;
    Vec2 p{static_cast<float>(Center.x - RX * std::sin(r)), static_cast<float>(Center.y + RY * std::cos(r))};
    // Seats behind the table come a tenth closer to the centre: at 180 degrees y goes from 142 to
    // 175.8.
    if (std::fabs(angle) > 120) p = {p.x + (Center.x - p.x) * 0.1f, p.y + (Center.y - p.y) * 0.1f};
    return p;
}

// Grows from 0.8 at y = 190 to 1.1 at y = 830; y = 510 gives 0.95.
float PokerLayout::Depth(float y) {
    const float t = (y - 190) / 640;
    if (t < 0) return 0.8f;
    if (t > 1) return 1.1f;
    return 0.8f + 0.3f * t;
}

ChairPick PokerLayout::ChairFor(float angle) {
    const float a = std::fabs(angle);
    const bool left = angle < 0;
    if (a < 20) return {"chair_back", false, {0.5f, 0.42f}, {0.5f, 0.12f}};
    if (a < 62) return {"chair_back34", left, {0.48f, 0.46f}, {0.42f, 0.12f}};
    if (a < 125) return {"chair_side", left, {0.58f, 0.5f}, {0.36f, 0.2f}};
    return {"chair_front34", left, {0.5f, 0.62f}, {0.5f, 0.3f}};
}

Vec2 PokerLayout::OnFelt(Vec2 p, float rx, float ry) {
    const float dx = (p.x - Center.x) / rx, dy = (p.y - Center.y) / ry;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= 1) return p;
    if (d < 0.00001f) return Center;
    return {Center.x + (p.x - Center.x) / d, Center.y + (p.y - Center.y) / d};
}

float PokerLayout::LieAngle(Vec2 seat, float squash) {
    return static_cast<float>(std::atan2(-(seat.x - Center.x), (seat.y - Center.y) / squash) * 57.29578);
}

void PokerLayout::Reset() {
    Center = {838, 480};
    DeckAt = {928, 318};
    BoardAt = {838, 478};
}

}  // namespace Games::Poker

KIT_STATIC_RESET(Games::Poker::PokerLayout::Reset);
