#pragma once
// UiInput: routes the device's pointer, touch, wheel, key and text input to the panels once a
// frame (FrameStage::Input), keeps the panels at the screen's size, and asks the device for text
// input (and the on-screen keyboard) while a text field has the focus.

namespace Kit::UI {

class UiInput {
public:
    // Hooks the routing into the frame loop; idempotent.
    static void Start();
    // Routes this frame's device input now (the hook calls this).
    static void Pump();
    static void Reset();
};

}  // namespace Kit::UI
