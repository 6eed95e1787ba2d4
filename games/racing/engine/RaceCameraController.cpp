/*
 * Keeps the whole field of runners in view from behind and above. Setup stores the track layout
 * and places the camera at once; later Follow calls glide it towards the middle of the field and
 * the distance that RaceFraming gives. Until Setup has run, Follow does nothing.
 */
#include "games/racing/engine/RaceCameraController.h"

#include <algorithm>
#include <cmath>

#include "games/racing/engine/RaceFraming.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Camera.h"
#include "kit/math/Mathf.h"
#include "kit/math/Quaternion.h"

namespace Games::HorseRacing {

namespace {

// Used when the object carries no camera.
constexpr float FallbackFieldOfView = 60;
constexpr float FallbackAspect = 16.0f / 9.0f;

}  // namespace

void RaceCameraController::Setup(const TrackLayout& layout) {
    layout_ = layout;
    focusSet_ = false;
    focusVelocity_ = 0;
    distanceVelocity_ = 0;
    // The huge time step takes the jump branch, so the camera starts in place.
    Follow(0, 0, 1000);
}

void RaceCameraController::Follow(float lastZ, float leaderZ, float deltaTime) {
    if (!layout_) return;
    const auto* camera = Owner().GetComponent<Kit::Gfx::Camera>();
    const float fov = camera ? camera->FieldOfView() : FallbackFieldOfView;
    const float aspect = camera ? camera->Aspect() : FallbackAspect;

    const float halfWidth = layout_->TrackWidth() * 0.5f + 1.5f;
    // Half the field's length plus a margin of 7: runners from 20 to 30 give 5 + 7 = 12. The max
    // keeps swapped positions from shrinking the margin.
    const float halfLength = std::max(0.0f, (leaderZ - lastZ) * 0.5f) + 7;
    const float target = RaceFraming::CameraDistance(halfWidth, halfLength, fov, aspect, pitchDegrees);
    const float focus = (lastZ + leaderZ) * 0.5f + aheadOfField;

    // After a gap of over half a second, or on the first call, the camera jumps. Clearing the
    // velocities stops old motion from carrying on.
    if (deltaTime > 0.5f || !focusSet_) {
        focusZ_ = focus;
        distance_ = target;
        focusVelocity_ = 0;
        distanceVelocity_ = 0;
        focusSet_ = true;
    } else {
        focusZ_ = Kit::Mathf::SmoothDamp(focusZ_, focus, focusVelocity_, followSmoothing, deltaTime);
        distance_ = Kit::Mathf::SmoothDamp(distance_, target, distanceVelocity_, 0.6f, deltaTime);
    }

    const float pitch = pitchDegrees * Kit::Mathf::Deg2Rad;
    auto& transform = Owner().Transform();
    // Puts the camera exactly distance_ from the ground point at focusZ_. With a pitch of 30
    // degrees, distance 20 and focus 50, the height is 10 and z about 32.7.
    transform.SetPosition({0, std::sin(pitch) * distance_, focusZ_ - std::cos(pitch) * distance_});
    transform.SetRotation(Kit::Quaternion::Euler(pitchDegrees, 0, 0));
}

}  // namespace Games::HorseRacing
