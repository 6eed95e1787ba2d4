#pragma once
// Driver: runs the frame loop headless for tests, in fixed steps on the manual clock, so that
// nothing depends on the wall clock. No window: the backends stay the null ones.
//
//   Kit::Testing::Driver driver;            // 1/60 s a frame
//   Kit::Scenes::Register("Boot", BuildBoot);
//   driver.LoadScene("Boot");
//   driver.RunUntil([] { return Ready(); });

#include <cstdint>
#include <functional>
#include <string_view>

namespace Kit::Testing {

class Driver {
public:
    explicit Driver(double stepSeconds = 1.0 / 60.0);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Runs `frames` frames of the fixed step.
    void Step(int64_t frames = 1);
    // Runs frames until at least `seconds` of unscaled time have passed.
    void RunFor(double seconds);
    // Runs frames until `done` answers true (asked before every frame); false when `maxSeconds`
    // of unscaled time pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30.0);
    // One frame that covers `seconds` at once, as after a stall or a spell in the background
    // (the scaled clock is capped by Time::MaximumDeltaTime, real time is not).
    void FastForward(double seconds);

    // Asks for a scene and runs the frame that loads it; false for an unknown scene.
    bool LoadScene(std::string_view name);

    double StepSeconds() const { return step_; }
    void SetStepSeconds(double seconds);
    // Frames this driver has run.
    int64_t Frames() const { return frames_; }

private:
    double step_;
    int64_t frames_ = 0;
};

}  // namespace Kit::Testing
