/*
 * Turns a fish record and a time into a place and a velocity, using pure functions with no shared
 * state. Table times in milliseconds first become swim seconds, less any freezes; PathAt turns
 * those seconds into offsets along and across the heading, and Position lays the offsets out from
 * the start point. Velocity mostly measures Position on both sides of the moment, so it follows
 * changes to the paths.
 */
#include "games/fishing/protocol/FishMath.h"

#include <algorithm>

#include "kit/math/DeterministicMath.h"

namespace Games::Fishing {

using Kit::Deterministic::Cos;
using Kit::Deterministic::Fmod;
using Kit::Deterministic::Sin;

namespace {

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float Abs(float x) { return x < 0 ? -x : x; }

// Unfrozen ms swum since t0.
float SwumMs(const FishDto& fish, float t, std::span<const FreezeDto> freezes) {
    const auto t0 = static_cast<float>(fish.t0);
    const float overlap = freezes.empty() ? 0.0f : FishMath::FrozenOverlap(freezes, t0, t);
    // Negative before t0, where the overlap is 0 because the interval is reversed.
    return t - t0 - overlap;
}

// Steady travel less a periodic brake; with k = 1 the fish stops once per period 2 pi / e.
float Braked(const FishDto& fish, float s, float e, float k) {
    // The speed is fish.speed * (1 - k * cos(e * s + phase)), so k = 0.95 slows the fish to 5%
    // without turning it back. Subtracting Sin(phase) makes the travel 0 at s = 0. e must not be
    // 0.
    return fish.speed * (s - k * (Sin(e * s + fish.phase) - Sin(fish.phase)) / e);
}

}  // namespace

float FishMath::FrozenOverlap(std::span<const FreezeDto> freezes, float a, float b) {
    float sum = 0;
    for (const FreezeDto& f : freezes) {
        const float overlap = std::min(b, static_cast<float>(f.to)) - std::max(a, static_cast<float>(f.from));
        sum += std::max(0.0f, overlap);
    }
    return sum;
}

float FishMath::SwimSeconds(const FishDto& fish, float t, std::span<const FreezeDto> freezes) {
    return std::max(0.0f, SwumMs(fish, t, freezes)) / 1000.0f;
}

bool FishMath::Alive(const FishDto& fish, float t, std::span<const FreezeDto> freezes) {
    // Needed because the negative swim time before t0 would pass the test against life.
    if (t < static_cast<float>(fish.t0)) return false;
    return SwumMs(fish, t, freezes) <= static_cast<float>(fish.life);
}

float FishMath::SinceStart(const FishDto& fish, float t) {
    return (t - static_cast<float>(fish.t0)) / 1000.0f;
}

// Rounding may push a sine just past 1, where Asin has no value, hence the clamp.
float FishMath::Tri(float x) { return Kit::Deterministic::Asin(Clamp(Sin(x), -1.0f, 1.0f)) * TwoOverPi; }

float FishMath::SStep(float x) {
    if (x < 0) return 0;
    if (x > 1) return 1;
    return x * x * (3.0f - 2.0f * x);
}

PathPoint FishMath::PathAt(const FishDto& fish, float s) {
    const float w = Sin(fish.freq * s + fish.phase);
    const float side = fish.phase > Pi ? 1.0f : -1.0f;
    const std::string& path = fish.path;
    if (path == "straight") return {fish.speed * s, 0};
    if (path == "zigzag")
        return {fish.speed * s, fish.ps * (fish.amp * 1.4f) * Tri(fish.freq * 1.3f * s + fish.phase)};
    if (path == "curve") {
        // The bow is half a sine over the fish's life: with life 10000, T is 10 and the bow peaks
        // at 5 s. The floor of 1 keeps T from dividing by zero.
        const float T = std::max(static_cast<float>(fish.life) / 1000.0f, 1.0f);
        const float bow = fish.ps * (fish.speed * T * 0.07f + 40.0f);
        return {fish.speed * s, fish.amp * w * 0.4f + side * bow * Sin(Pi * s / T)};
    }
    if (path == "dash") {
        const float e = std::max(fish.freq * 1.6f, 0.3f);
        const float k = std::min(fish.ps * 0.7f, 0.95f);
        return {Braked(fish, s, e, k), fish.amp * w * 0.7f};
    }
    if (path == "stopgo") {
        const float e = std::max(fish.freq * 1.1f, 0.3f);
        return {Braked(fish, s, e, 1.0f), fish.amp * w * 0.5f};
    }
    if (path == "loop") {
        const float P = 6.0f / std::max(fish.freq, 0.2f);
        // The second Fmod brings a negative s into 0..P: with P = 6, s = -1 gives 5. The loop
        // fills the middle 1.8 s, here 2.1 to 3.9; outside it theta is 0 or a full turn, so the
        // circle adds nothing.
        const float m = Fmod(Fmod(s, P) + P, P);
        const float u = Clamp((m - (P - 1.8f) / 2.0f) / 1.8f, 0.0f, 1.0f);
        const float theta = TwoPi * SStep(u);
        const float R = fish.ps * 25.0f + 30.0f;
        return {fish.speed * s + Abs(R) * Sin(theta), fish.amp * w + side * R * (1.0f - Cos(theta))};
    }
    return {fish.speed * s, fish.amp * w};  // "wave", empty, or a kind this client does not know
}

SeaVector FishMath::Position(const FishDto& fish, float s) {
    const PathPoint p = PathAt(fish, s);
    return {fish.x0 + fish.dx * p.along - fish.dy * p.across,
            fish.y0 + fish.dy * p.along + fish.dx * p.across};
}

SeaVector FishMath::Velocity(const FishDto& fish, float s) {
    if (fish.path.empty() || fish.path == "wave") {
        // The exact derivative of the wave in PathAt; change both together.
        const float c = fish.amp * fish.freq * Cos(fish.freq * s + fish.phase);
        return {fish.dx * fish.speed - fish.dy * c, fish.dy * fish.speed + fish.dx * c};
    }
    const SeaVector ahead = Position(fish, s + 0.03f);
    const SeaVector behind = Position(fish, s - 0.03f);
    const SeaVector v{(ahead.x - behind.x) / 0.06f, (ahead.y - behind.y) / 0.06f};
    if (v.x * v.x + v.y * v.y > 1.0f) return v;
    return {fish.dx, fish.dy};
}

}  // namespace Games::Fishing
