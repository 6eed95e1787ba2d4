#pragma once
// FrameHooks: the stages of one frame, in order. Kit layers above core hook their per-frame
// work here (the HTTP client pumps at Network, the UI runs its schedulers at Schedulers ...),
// so the loop in core needs to know none of them.

#include "kit/core/Event.h"

namespace Kit {

enum class FrameStage {
    Input,       // window and device events
    Network,     // finished HTTP requests delivered, in the order they finished
    Schedulers,  // per-element UI schedulers
    Update,      // components' per-frame work
    Routines,    // coroutines resumed by the loop
    LateUpdate,  // after-all-per-frame work
    Render,      // the 3D scene and sprites (kit/gfx)
    RenderUi,    // UI panels over the scene, by sort order (kit/ui)
    Present,     // swap buffers or keep the frame for a screenshot
    EndOfFrame,  // destruction of objects marked during the frame
};

class FrameHooks {
public:
    static Event<>& At(FrameStage stage);
    static void Run(FrameStage stage) { At(stage).Raise(); }
};

}  // namespace Kit
