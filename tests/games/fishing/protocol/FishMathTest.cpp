/*
 * Pins the maths that turns a fish record and a table time into a position, a velocity and a
 * living state. Table times are in milliseconds and are first reduced to swim seconds, with frozen
 * time taken out. The path functions take those seconds and give a distance along the heading and
 * an offset across it, from which the position on the table follows. Most expected values are
 * worked by hand, and the last test checks a large set of known positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "games/fishing/protocol/FishMath.h"
#include "tests/games/fishing/protocol/KnownFishPaths.h"

namespace {

using namespace Games::Fishing;

// A fish that starts at (0, 450), heads right along a unit vector and lives from 1000 ms to 6000
// ms. At speed 100 it covers 100 units in each swim second, so expected distances can be read off
// directly.
FishDto Fish(const char* path, float speed = 100, float amp = 0, float freq = 0, float phase = 0) {
    FishDto fish;
    fish.path = path;
    fish.x0 = 0;
    fish.y0 = 450;
    fish.dx = 1;
    fish.dy = 0;
    fish.speed = speed;
    fish.amp = amp;
    fish.freq = freq;
    fish.phase = phase;
    fish.t0 = 1000;
    fish.life = 5000;
    return fish;
}

TEST(FishMathTest, TheWaveOfAFishSwimmingRightPointsDown) {
    const SeaVector straight = FishMath::Position(Fish("straight"), 2);
    EXPECT_EQ(straight.x, 200.0f);
    EXPECT_EQ(straight.y, 450.0f);
    // With freq 0 the sine stays at its phase, sin(pi / 2) = 1, so the offset is the full
    // amplitude: 450 + 20 = 470.
    const SeaVector wave = FishMath::Position(Fish("wave", 100, 20, 0, FishMath::Pi / 2), 2);
    EXPECT_EQ(wave.x, 200.0f);
    EXPECT_EQ(wave.y, 470.0f);
}

TEST(FishMathTest, LifeAndFreezesCountOnlyTheSwimTime) {
    struct Case {
        const char* what;
        std::vector<FreezeDto> freezes;
        float t;
        bool alive;
        float seconds;
    };
    // The part of each freeze that lies between t0 and t is taken off the elapsed time. A freeze
    // from 1500 that is still running at 2500 takes 1000 of 1500 ms, which leaves 0.5 s. The end
    // of life is inclusive. Before t0 the seconds are held at 0, so only the living state tells
    // that the fish has not started.
    const Case cases[] = {
        {"before t0", {}, 999, false, 0},
        {"at t0", {}, 1000, true, 0},
        {"at t0 + life", {}, 6000, true, 5},
        {"1 ms later", {}, 6001, false, 5.001f},
        {"freeze inside the life", {{2000, 3000}}, 7000, true, 5},
        {"... and 1 ms later", {{2000, 3000}}, 7001, false, 5.001f},
        {"freeze from before t0 counts from t0", {{0, 1500}}, 6500, true, 5},
        {"freeze running at t counts up to t", {{1500, 90000}}, 2500, true, 0.5f},
        {"freezes before t0 and after t count nothing", {{0, 900}, {3000, 4000}}, 2000, true, 1},
        {"overlapping freezes both count", {{2000, 3000}, {2500, 3000}}, 4000, true, 1.5f},
        {"an empty interval counts nothing", {{3000, 2000}}, 4000, true, 3},
        {"before t0 plus the frozen time", {{1000, 2000}}, 1500, true, 0},
    };
    for (const Case& c : cases) {
        const FishDto fish = Fish("wave");
        EXPECT_EQ(FishMath::Alive(fish, c.t, c.freezes), c.alive) << c.what;
        EXPECT_FLOAT_EQ(FishMath::SwimSeconds(fish, c.t, c.freezes), c.seconds) << c.what;
    }
    EXPECT_EQ(FishMath::FrozenOverlap({}, 0, 1e9f), 0.0f);
    const FreezeDto one[] = {{100, 200}};
    EXPECT_EQ(FishMath::FrozenOverlap(one, 0, 1e9f), 100.0f);
}

TEST(FishMathTest, LoopsTurnOnceACycleAndSlowWavesUseTheLongestCycle) {
    // freq 1: a cycle of 6 s, half the circle turned at its middle; phase above pi turns positive.
    FishDto loop = Fish("loop", 100, 0, 1, 0);
    EXPECT_FLOAT_EQ(FishMath::PathAt(loop, 0).across, 0);
    // Half a turn puts the fish a full diameter to the side, 2 × 55 = 110, while the distance
    // along has grown evenly to 100 × 3.
    EXPECT_NEAR(FishMath::PathAt(loop, 3).across, -110, 1e-3);  // R = 1 * 25 + 30, side -1
    EXPECT_NEAR(FishMath::PathAt(loop, 3).along, 300, 1e-3);
    loop.phase = 4;
    EXPECT_NEAR(FishMath::PathAt(loop, 3).across, 110, 1e-3);
    EXPECT_NEAR(FishMath::PathAt(loop, -3).across, 110, 1e-3);  // negative s lands in the same cycle
    // freq 0: P = 30 s.
    loop.freq = 0;
    EXPECT_NEAR(FishMath::PathAt(loop, 15).across, 110, 1e-3);
    // At 3 s of a 30 s cycle the turn has not begun, so the fish is still on its line.
    EXPECT_FLOAT_EQ(FishMath::PathAt(loop, 3).across, 0);
}

TEST(FishMathTest, BrakingPathsWithNoWaveUseTheirSlowestRate) {
    for (const char* kind : {"dash", "stopgo"}) {
        FishDto fish = Fish(kind, 100, 0, 0, 0.5f);
        // The speed follows 1 - k × cos(0.3 s + phase), and the expected distance is its integral.
        // With k = 0.7 a dash drops to 30 % of its speed at the slowest; with k = 1 a stopgo fish
        // comes to a full stop.
        const double k = std::string(kind) == "dash" ? 0.7 : 1.0;
        for (float s : {1.0f, 7.0f, 20.0f}) {
            const double want = 100 * (s - k * (std::sin(0.3 * s + 0.5) - std::sin(0.5)) / 0.3);
            EXPECT_NEAR(FishMath::PathAt(fish, s).along, want, 1e-2) << kind << " " << s;
        }
    }
}

TEST(FishMathTest, AStandingFishKeepsFacingItsWay) {
    // stopgo with phase 0 stands still where 0.3 s is a whole turn.
    FishDto fish = Fish("stopgo", 100, 0, 0, 0);
    fish.dx = 0.6f;
    fish.dy = 0.8f;
    // A zero velocity has no direction, so the fish's own unit heading comes back in its place. At
    // s = 10 the factor is 1 - cos(3) = 1.99, about 199 units a second.
    const SeaVector standing = FishMath::Velocity(fish, FishMath::TwoPi / 0.3f);
    EXPECT_EQ(standing.x, 0.6f);
    EXPECT_EQ(standing.y, 0.8f);
    const SeaVector moving = FishMath::Velocity(fish, 10);
    EXPECT_GT(std::hypot(moving.x, moving.y), 100);
}

// An empty path counts as a wave and gets the exact derivative. An unknown name, here one with a
// capital letter, falls back to the wave's position, but its velocity comes from a difference:
// close to the exact value, yet not equal to it.
TEST(FishMathTest, OnlyTheWaveHasItsExactDerivative) {
    const FishDto wave = Fish("wave", 100, 30, 2, 1);
    FishDto misspelt = wave;
    misspelt.path = "Wave";
    FishDto missing = wave;
    missing.path = "";
    for (float s : {0.5f, 3.25f}) {
        EXPECT_EQ(FishMath::Position(misspelt, s).y, FishMath::Position(wave, s).y);
        const float exact = 30.0f * 2.0f * std::cos(2.0f * s + 1.0f);
        EXPECT_NEAR(FishMath::Velocity(wave, s).y, exact, 1e-3);
        EXPECT_NEAR(FishMath::Velocity(missing, s).y, exact, 1e-3);
        const float difference = FishMath::Velocity(misspelt, s).y;
        EXPECT_NEAR(difference, exact, 0.1f);
        EXPECT_NE(difference, FishMath::Velocity(wave, s).y);
    }
}

TEST(FishMathTest, ShortCurvesBowOverOneSecond) {
    FishDto curve = Fish("curve", 100, 0, 0, 0);
    // A life of 0.4 s is treated as 1 s; without that floor the bow would be 100 × 0.4 × 0.07 + 40
    // = 42.8.
    curve.life = 400;
    // T = 1 s: bow = 1 * (100 * 1 * 0.07 + 40) = 47, fully out at s = 0.5, to the negative side.
    EXPECT_NEAR(FishMath::PathAt(curve, 0.5f).across, -47, 1e-3);
    curve.life = 10000;  // T = 10 s: bow = 110, out at s = 5
    EXPECT_NEAR(FishMath::PathAt(curve, 5).across, -110, 1e-3);
}

TEST(FishMathTest, ZigzagsAreTriangleWaves) {
    EXPECT_NEAR(FishMath::Tri(FishMath::Pi / 2), 1, 1e-6);
    // A sine would give 0.71 here; the triangle rises evenly and is at half its peak.
    EXPECT_NEAR(FishMath::Tri(FishMath::Pi / 4), 0.5f, 1e-6);
    EXPECT_NEAR(FishMath::Tri(-FishMath::Pi / 4), -0.5f, 1e-6);
    FishDto zigzag = Fish("zigzag", 100, 10, 1, 0);
    zigzag.ps = 2;
    // across = 2 * (10 * 1.4) * Tri(1.3 s); at 1.3 s = pi / 2 the peak 28.
    EXPECT_NEAR(FishMath::PathAt(zigzag, FishMath::Pi / 2 / 1.3f).across, 28, 1e-3);
    // Input outside 0 to 1 is clamped to the nearer end.
    EXPECT_EQ(FishMath::SStep(-1), 0);
    EXPECT_EQ(FishMath::SStep(2), 1);
    EXPECT_EQ(FishMath::SStep(0.5f), 0.5f);
}

TEST(FishMathTest, NearTheClocksEndSwimTimeTakesTheFloatSteps) {
    // Above 2^31 ms a float table time moves in steps of 256 ms, below it in steps of 128: a fish
    // swims where a table counting in floats has it, not where a finer clock would put it.
    struct Case {
        const char* what;
        int32_t t0;
        float t;
        std::vector<FreezeDto> freezes;
        float seconds;
    };
    // As floats, the time 2147484000 becomes 2147483904 and t0 becomes 2147483008, which leaves
    // 896 ms. The freeze becomes 2147483136 to 2147483520, so it takes 384 ms instead of 300, and
    // 896 - 384 = 512.
    const Case cases[] = {
        {"a second after t0", 2147483000, 2147484000.0f, {}, 0.896f},
        {"with a freeze of 300 ms", 2147483000, 2147484000.0f, {{2147483200, 2147483500}}, 0.512f},
        {"early on the clock both agree", 1000, 2000.0f, {{1200, 1500}}, 0.7f},
    };
    for (const Case& c : cases) {
        FishDto fish = Fish("straight", 100);
        fish.t0 = c.t0;
        fish.life = 600000;
        EXPECT_FLOAT_EQ(FishMath::SwimSeconds(fish, c.t, c.freezes), c.seconds) << c.what;
        EXPECT_TRUE(FishMath::Alive(fish, c.t, c.freezes)) << c.what;
    }
    FishDto fish = Fish("straight", 100);
    fish.t0 = 2147483000;
    // Before t0 (as the float table sees it) the approach is negative and the fish not yet alive.
    EXPECT_FLOAT_EQ(FishMath::SinceStart(fish, 2147482000.0f), -1.024f);
    // This time rounds to 2147481984, which is 1024 ms before the rounded t0.
    EXPECT_FALSE(FishMath::Alive(fish, 2147482000.0f));
}

TEST(FishMathTest, TenThousandPositionsComeOutAsKnown) {
    const auto failures = Games::Fishing::Testing::CheckKnownFishPaths();
    // An empty list passes. Each line is added as a failure of its own, so one run reports every
    // mismatch returned.
    for (const auto& line : failures) ADD_FAILURE() << line;
}

}  // namespace
