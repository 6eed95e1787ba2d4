#pragma once
// App: the frame loop and the process settings. One frame runs, in order:
//   time step, pending scene load, FrameStage::Input, Network, Schedulers,
//   Update (components, then hooks), Routines (async resources, routines, then hooks),
//   LateUpdate (components, then hooks), Render, RenderUi, Present,
//   EndOfFrame (hooks, then the destruction of marked objects).
// Render, RenderUi and Present run only in frames that draw (see Redraw): a frame in which
// nothing changed keeps the last picture.
// Real-time mode measures each frame on the steady clock and paces frames to the target rate or
// the display's refresh; after a frame that drew nothing it waits for the next event or due item.
// Fixed-step mode (tests, headless) advances the manual clock by the same step every frame and
// runs frames as fast as they go.

#include <cstdint>
#include <functional>
#include <optional>

#include "kit/core/Event.h"

namespace Kit {

struct RunLimits {
    std::optional<int64_t> frames = std::nullopt;  // stop after this many frames
    std::optional<double> seconds = std::nullopt;  // stop once this much unscaled time has passed
};

class App {
public:
    // Runs one frame (a Step from inside a frame is refused with an error line).
    static void Step();
    // True while a frame runs.
    static bool InFrame();
    // Runs frames until Quit() or a limit; in real-time mode paces them to FrameInterval().
    static void Run(RunLimits limits = {});
    static void Quit();
    static bool QuitRequested();

    // Fixed-step mode: every frame covers exactly `seconds` on the manual clock.
    static void UseFixedStep(double seconds);
    // Real-time mode: frames cover the steady clock's time between them.
    static void UseRealTime();
    static std::optional<double> FixedStep();

    // Process settings. Backends apply them (RunInBackground: keep stepping when paused or unfocused;
    // NeverSleep: the screen never dims; TargetFrameRate: -1 is the platform default, the
    // display's refresh rate).
    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    static bool NeverSleep();
    static void SetNeverSleep(bool never);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Raised when one of the settings above changes.
    static Event<>& SettingsChanged();

    // The display's refresh rate as the window backend reads it (0: unknown, 60 is assumed).
    static int DisplayRefreshRate();
    static void SetDisplayRefreshRate(int hertz);
    // Seconds from one real-time frame to the next: 1 / TargetFrameRate, else the display's refresh.
    static double FrameInterval();
    // How a still real-time loop waits: until the next window event or `seconds`, whichever comes
    // first. The window backend sets it; without one (or with nullptr) the loop sleeps.
    static void SetIdleWait(std::function<void(double seconds)> wait);

    // Pause (sent to the background) and focus notices, raised by the platform backend.
    static bool Paused();
    static bool Focused();
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static Event<bool>& PauseChanged();
    static Event<bool>& FocusChanged();

    static void Reset();
};

}  // namespace Kit
