/*
 * Keeps a frame clock and a real clock in one shared State. BeginFrame moves the frame values once
 * per call, and the getters hand them back unchanged until the next one, whereas real time and UTC
 * are worked out at each read, from the system clocks or from the manual one. The end registers
 * the core's resets as one ordered entry.
 */
#include "kit/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "kit/core/App.h"
#include "kit/core/Random.h"
#include "kit/core/Redraw.h"
#include "kit/core/Resources.h"
#include "kit/core/Routine.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/StaticResets.h"

namespace Kit {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double scaledTime = 0;
    double unscaledTime = 0;
    int64_t frameCount = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool manual = false;
    double manualReal = 0;
    int64_t manualUtcBaseMs = 0;  // UTC when the manual clock started
    double manualRealAtBase = 0;
    Clock::time_point start = Clock::now();
};

State& S() {
    static State state;
    return state;
}

}  // namespace

float Time::DeltaTime() { return S().deltaTime; }
float Time::UnscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::ScaledTime() { return S().scaledTime; }
double Time::UnscaledTime() { return S().unscaledTime; }
int64_t Time::FrameCount() { return S().frameCount; }

double Time::RealTimeSinceStartup() {
    const State& s = S();
    if (s.manual) return s.manualReal;
    return std::chrono::duration<double>(Clock::now() - s.start).count();
}

float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = scale > 0 ? scale : 0; }
float Time::MaximumDeltaTime() { return S().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = std::max(seconds, 0.0001f); }

int64_t Time::UtcNowMs() {
    const State& s = S();
    // With a base of 1000 ms set at real second 5, a manual clock at 5.25 gives 1000 + 250 = 1250.
    if (s.manual) return s.manualUtcBaseMs + std::llround((s.manualReal - s.manualRealAtBase) * 1000.0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Time::UtcNowTicks() {
    const State& s = S();
    // A tick is 100 ns, so a millisecond is 10000 ticks and a second 1e7.
    if (s.manual)
        return UnixEpochTicks + s.manualUtcBaseMs * 10000 +
               std::llround((s.manualReal - s.manualRealAtBase) * 1e7);
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void Time::UseManualClock(int64_t utcStartMs) {
    State& s = S();
    // Read while the old mode still holds: from real mode this takes the live value, so real time
    // does not jump, and in manual mode it keeps manualReal and only UTC starts afresh.
    s.manualReal = RealTimeSinceStartup();
    s.manual = true;
    s.manualUtcBaseMs = utcStartMs;
    s.manualRealAtBase = s.manualReal;
}

void Time::UseRealClock() {
    State& s = S();
    if (!s.manual) return;
    // Real time keeps going from where the manual clock stood.
    s.start = Clock::now() -
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.manualReal));
    s.manual = false;
}

bool Time::ManualClock() { return S().manual; }

void Time::AdvanceManualClock(double seconds) {
    State& s = S();
    if (s.manual && seconds > 0) s.manualReal += seconds;
}

void Time::BeginFrame(double unscaledStep) {
    State& s = S();
    const double step = std::max(unscaledStep, 0.0);
    // The cap applies to the scaled pair alone. A step of 0.5 under a cap of 1/3 at scale 2 moves
    // unscaledTime by 0.5 and scaledTime by about 0.667.
    const double capped = std::min(step, static_cast<double>(s.maximumDeltaTime));
    s.frameCount += 1;
    s.unscaledDeltaTime = static_cast<float>(step);
    s.unscaledTime += step;
    s.deltaTime = static_cast<float>(capped * s.timeScale);
    s.scaledTime += capped * s.timeScale;
}

// A fresh State reads Clock::now() again, so real time restarts near 0 and manual mode ends.
void Time::Reset() { S() = State{}; }

namespace {

// kit/core's resets in the order they must run: routines before the components that own them,
// objects before the scenes that made them. Registered here, in the file every user of the
// core links, so that the static library cannot drop it.
void ResetCore() {
    // These share one entry because the registration order between files is not fixed, while the
    // order inside this function is.
    Routines::Reset();
    SceneObject::Reset();
    ComponentLoop::Reset();
    Scenes::Reset();
    Resources::Reset();
    App::Reset();
    Redraw::Reset();
    Time::Reset();
    Random::Reset();
}

}  // namespace
}  // namespace Kit

KIT_STATIC_RESET(Kit::ResetCore);
