#pragma once
// The blend from the view the viewer saw at a switch onto the new mode's live view, eased by
// smoothstep. The target is re-read every step, so the blend follows a moving camera.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/RaceCameraKind.h"

namespace Games::HorseRacing {

class CameraTransition {
public:
    // Durations shorter than this blend over this.
    static constexpr float MinDuration = 0.01f;

    void Start(const CameraSnapshot& from, float duration);
    CameraSnapshot Step(const CameraSnapshot& target, float deltaTime);
    void Cancel() { active_ = false; }

    bool Active() const { return active_; }
    float Duration() const { return duration_; }
    float Progress() const;

    static float Ease(float t) { return t * t * (3 - 2 * t); }
    // Seconds before any scale.
    static float DurationFor(RaceCameraKind from, RaceCameraKind to);

private:
    CameraSnapshot from_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
};

}  // namespace Games::HorseRacing
