#pragma once
// FishMath: where a fish is, from the record the server sent once and the table's clock. Client and
// server evaluate the same closed-form paths, so what the player aims at is where hits are counted:
// the arithmetic is 32-bit float in the written order with the kit's deterministic trigonometry, and
// any change here moves the drawn fish away from the server's. Table times come in as floats too: a
// late table clock swims in the float's steps on both sides, so a finer clock here would draw the
// fish where the server does not count it.

#include <span>

#include "games/fishing/protocol/FishingRecords.h"

namespace Games::Fishing {

struct PathPoint {
    float along = 0;   // along the direction (dx, dy)
    float across = 0;  // along the normal (-dy, dx): downward for a fish swimming right
};

struct SeaVector {
    float x = 0;
    float y = 0;
};

class FishMath {
public:
    static constexpr float Pi = 3.1415927f;
    static constexpr float TwoPi = 6.2831855f;
    static constexpr float TwoOverPi = 0.63661975f;

    // Sum of each freeze's overlap with a..b in ms; overlapping freezes each count in full.
    static float FrozenOverlap(std::span<const FreezeDto> freezes, float a, float b);
    // Swim time at table time t (ms), never negative; freezes from t0 on do not count.
    static float SwimSeconds(const FishDto& fish, float t, std::span<const FreezeDto> freezes = {});
    // Swimming at t: not before t0, and at most `life` ms of unfrozen swim time.
    static bool Alive(const FishDto& fish, float t, std::span<const FreezeDto> freezes = {});
    // Seconds from t0 to t, negative before it: the approach, where SwimSeconds stays at 0.
    static float SinceStart(const FishDto& fish, float t);

    // Triangle wave of period 2 pi and amplitude 1.
    static float Tri(float x);
    // 0 below 0, 1 above 1, x^2 (3 - 2x) between.
    static float SStep(float x);

    // The path at swim seconds s (negative s is the approach before t0).
    static PathPoint PathAt(const FishDto& fish, float s);
    static SeaVector Position(const FishDto& fish, float s);
    // Sea units per second; a fish standing still keeps facing its direction.
    static SeaVector Velocity(const FishDto& fish, float s);
};

}  // namespace Games::Fishing
