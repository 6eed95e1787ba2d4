#pragma once
// The viewer's camera gestures of the current frame, read by the rider's-eye and free cameras.

#include "kit/math/Vector2.h"

namespace Games::HorseRacing {

class ICameraInput {
public:
    virtual ~ICameraInput() = default;
    // Pixels: drag to turn the view, x to the right, y upwards.
    virtual Kit::Vector2 Look() const = 0;
    // Notches, positive zooms in.
    virtual float Zoom() const = 0;
    // Pixels: drag to move the view.
    virtual Kit::Vector2 Pan() const = 0;
};

// No gestures, ever.
class NullCameraInput final : public ICameraInput {
public:
    static NullCameraInput& Instance() {
        static NullCameraInput instance;
        return instance;
    }
    Kit::Vector2 Look() const override { return {0, 0}; }
    float Zoom() const override { return 0; }
    Kit::Vector2 Pan() const override { return {0, 0}; }
};

}  // namespace Games::HorseRacing
