#pragma once
// The viewer's camera gestures from the touch screen and the mouse, read once a frame by the
// presenter: one finger drags the view, two fingers pinch to zoom and move together to pan; with
// no finger down the left mouse button drags, the right or middle button pans and the wheel zooms.

#include "games/racing/presentation/ICameraInput.h"

namespace Games::HorseRacing {

class GestureCameraInput final : public ICameraInput {
public:
    // Wheel units per zoom notch (one click of a common wheel).
    static constexpr float ScrollPerNotch = 120;
    // Pixels of pinch per zoom notch.
    static constexpr float PinchPixelsPerNotch = 60;

    void Poll();

    Kit::Vector2 Look() const override { return look_; }
    float Zoom() const override { return zoom_; }
    Kit::Vector2 Pan() const override { return pan_; }

private:
    Kit::Vector2 look_{0, 0};
    float zoom_ = 0;
    Kit::Vector2 pan_{0, 0};
    // -1 when no pinch is under way, so the first frame of a pinch never zooms.
    float previousPinch_ = -1;
};

}  // namespace Games::HorseRacing
