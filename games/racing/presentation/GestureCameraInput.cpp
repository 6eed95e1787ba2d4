/*
 * Rebuilds look, zoom and pan from the current touches or mouse on each Poll; only the pinch width
 * carries over between calls.
 */
#include "games/racing/presentation/GestureCameraInput.h"

#include "kit/device/Input.h"

namespace Games::HorseRacing {

void GestureCameraInput::Poll() {
    using Kit::Device::Input;
    look_ = {0, 0};
    zoom_ = 0;
    pan_ = {0, 0};
    int pressed = 0;
    const Kit::Device::Touch* first[2] = {nullptr, nullptr};
    for (const Kit::Device::Touch& touch : Input::Touches()) {
        if (touch.phase == Kit::Device::TouchPhase::Ended || touch.phase == Kit::Device::TouchPhase::Canceled)
            continue;
        // Further fingers are counted, but only the first two steer.
        if (pressed < 2) first[pressed] = &touch;
        ++pressed;
    }
    if (pressed == 1) {
        look_ = first[0]->delta;
        previousPinch_ = -1;
    } else if (pressed >= 2) {
        const float pinch = (first[0]->position - first[1]->position).Magnitude();
        // Needs an earlier width: spreading from 200 to 260 pixels gives one notch.
        if (previousPinch_ >= 0) zoom_ = (pinch - previousPinch_) / PinchPixelsPerNotch;
        previousPinch_ = pinch;
        pan_ = (first[0]->delta + first[1]->delta) * 0.5f;
    } else {
        previousPinch_ = -1;
    }
    // Any finger down shuts out the mouse, so one gesture is not counted twice.
    if (pressed > 0) return;
    const Kit::Vector2 movement = Input::MouseDelta();
    if (Input::MouseButton(0)) look_ = movement;
    if (Input::MouseButton(1) || Input::MouseButton(2)) pan_ = movement;
    zoom_ += Input::WheelUnits().y / ScrollPerNotch;
}

}  // namespace Games::HorseRacing
