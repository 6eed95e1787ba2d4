#pragma once
// Redraw: the one rule for whether a frame is drawn, and for how long a still loop may wait.
//
// A frame draws when, since the last drawn frame, something asked for it (input arrived, a
// request finished, a scene or resource loaded: Request()), or when one of the layers that keep
// their own dirty state (the UI's panels, the 3D scene) answers Changed() with news. Any other
// frame runs its input, network, scheduler, update and routine stages but skips rendering and
// presenting, so the last picture stays on screen.
//
// Before a real-time loop waits after a frame that drew nothing, it asks Due(): the time until
// the next thing that needs a frame (a scheduled item, a routine's wait, a running transition, a
// request in flight). It then waits for the next window event or that moment, and at most
// IdlePollSeconds, so components' per-frame work (pollers, clocks) still runs on a still screen.
//
// Pictures on request: a run that nobody watches (headless) draws a frame only when its picture
// is asked for (RequestPicture: a screenshot, a test's frame capture). Every other stage of every
// frame still runs, and the layers are still asked each frame; a drawn picture is always whole.

#include <cstdint>
#include <limits>

#include "kit/core/Event.h"

namespace Kit {

class Redraw {
public:
    // A still screen still runs a frame (without drawing) at least this often.
    static constexpr double IdlePollSeconds = 0.1;
    static constexpr double Never = std::numeric_limits<double>::infinity();

    // Something visible changed: the next frame draws (this frame, when asked before its render).
    static void Request();
    // Asked once a frame, just before rendering: each layer sets the flag when it has something
    // new to show since the last drawn frame (and may forget its own dirty state: the frame draws).
    static Event<bool&>& Changed();
    // Asked before an idle wait: each layer lowers the seconds to when it next needs a frame
    // (0: the very next frame).
    static Event<double&>& Due();

    // Draws only frames whose picture was asked for (off: frames with news draw).
    static void SetPicturesOnRequest(bool on);
    static bool PicturesOnRequest();
    // The next frame draws its picture, also when pictures are on request.
    static void RequestPicture();

    // Decides whether the running frame draws (the loop calls this once, before rendering).
    static bool DecideFrame();
    // Whether the last decided frame draws.
    static bool FrameDraws();
    // Frames drawn since the process started (or the last Reset).
    static int64_t DrawnFrames();
    // Seconds until something needs a frame, Never when nothing does until the next event.
    static double SecondsUntilDue();

    static void Reset();
};

}  // namespace Kit
