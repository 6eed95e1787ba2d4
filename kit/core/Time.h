#pragma once
// Time: the only clock. Frame time (scaled), unscaled time, real time since start-up and UTC.
// In real-clock mode real time follows the machine's steady clock; in manual mode (tests, the
// headless driver) it moves only when stepped, so nothing depends on the wall clock.

#include <cstdint>

namespace Kit {

class Time {
public:
    // Seconds the current frame covers, scaled by TimeScale() (0 while the scale is 0).
    static float DeltaTime();
    // Seconds the current frame covers, not scaled.
    static float UnscaledDeltaTime();
    // Scaled seconds from start-up to the start of the current frame.
    static double ScaledTime();
    // Unscaled seconds from start-up to the start of the current frame.
    static double UnscaledTime();
    // Real seconds since start-up, read now (live in real-clock mode, stepped in manual mode).
    static double RealTimeSinceStartup();
    // Frames begun since start-up (the first frame is 1; 0 before the first frame).
    static int64_t FrameCount();

    // Multiplies DeltaTime and ScaledTime's advance; 1 at start. Negative values count as 0.
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Longest frame step fed to the scaled and unscaled clocks (a stall is not replayed at once).
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // UTC now in milliseconds since 1970-01-01.
    static int64_t UtcNowMs();
    // UTC now in 100 ns ticks since 0001-01-01.
    static int64_t UtcNowTicks();
    // Ticks of 1970-01-01T00:00:00Z.
    static constexpr int64_t UnixEpochTicks = 621355968000000000LL;

    // Manual clock: real time and UTC move only through AdvanceManualClock; UTC starts at utcStartMs
    // (a fixed date by default, so tests do not depend on the wall clock).
    static void UseManualClock(int64_t utcStartMs = 1767225600000LL /* 2026-01-01T00:00:00Z */);
    static void UseRealClock();
    static bool ManualClock();
    static void AdvanceManualClock(double seconds);

    // Called by the frame loop at the start of each frame with the frame's unscaled step.
    static void BeginFrame(double unscaledStep);

    static void Reset();
};

}  // namespace Kit
