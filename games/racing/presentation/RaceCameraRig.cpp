/*
 * Connects the scene's camera, the mode registry and the transition. Setup must come first: it
 * finds the camera, builds the context and registers modes, while SetMode and Tick do nothing
 * without a context. SetMode remembers the current view and starts a transition, and Tick then
 * lets the active mode place the camera and blends from the remembered view.
 */
#include "games/racing/presentation/RaceCameraRig.h"

#include "games/racing/presentation/CinematicCameraMode.h"
#include "games/racing/presentation/FinishCameraMode.h"
#include "games/racing/presentation/FreeCameraMode.h"
#include "games/racing/presentation/HorseFollowCameraMode.h"
#include "games/racing/presentation/JockeyCameraMode.h"
#include "games/racing/presentation/MainRaceCameraMode.h"
#include "games/racing/presentation/TracksideCameraMode.h"
#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {

const std::vector<RaceCameraKind>& RaceCameraRig::MenuOrder() {
    using K = RaceCameraKind;
    static const std::vector<RaceCameraKind> order = {K::MainRace, K::HorseFollow, K::Jockey, K::Trackside,
                                                      K::Finish,   K::Cinematic,   K::Free};
    return order;
}

RaceCameraRig::RaceCameraRig() : menu_(MenuOrder()) {}

RaceCameraContext& RaceCameraRig::Setup(const TrackPath& path, int32_t horseCount) {
    return Setup(path, horseCount, nullptr, nullptr);
}

RaceCameraContext& RaceCameraRig::Setup(const TrackPath& path, int32_t horseCount,
                                        const std::vector<std::shared_ptr<IRaceCameraMode>>* customModes,
                                        const std::vector<RaceCameraKind>* menu) {
    menu_ = menu ? *menu : MenuOrder();
    camera_ = Owner().GetComponent<Kit::Gfx::Camera>();
    if (camera_) {
        // Tick restores these values each frame, so a field of view set elsewhere after Setup
        // doesn't last.
        baseFov_ = camera_->FieldOfView();
        baseNear_ = camera_->NearClipPlane();
    }
    // The context keeps a pointer to path, which must outlive it. Calling Setup again destroys the
    // previous context, and references to it with it.
    context_ = std::make_unique<RaceCameraContext>(camera_, &path, horseCount);
    if (customModes) {
        for (const auto& mode : *customModes) registry_.Register(mode);
    } else {
        registry_.Register(std::make_shared<MainRaceCameraMode>(27.0f, 7.0f, 0.35f));
        registry_.Register(std::make_shared<HorseFollowCameraMode>());
        registry_.Register(std::make_shared<JockeyCameraMode>());
        registry_.Register(std::make_shared<TracksideCameraMode>());
        registry_.Register(std::make_shared<FinishCameraMode>());
        registry_.Register(std::make_shared<CinematicCameraMode>());
        registry_.Register(std::make_shared<FreeCameraMode>());
    }
    // If no main-race mode is registered, this changes nothing and a fresh rig has no active mode
    // until SetMode succeeds.
    registry_.TrySet(RaceCameraKind::MainRace, *context_);
    return *context_;
}

bool RaceCameraRig::SetMode(RaceCameraKind kind) {
    if (!context_ || !registry_.IsImplemented(kind)) return false;
    const std::optional<RaceCameraKind> active = registry_.ActiveKind();
    // Choosing the active kind again succeeds without restarting the transition or raising the
    // event.
    if (active && *active == kind) return true;
    const RaceCameraKind from = active.value_or(kind);
    // Taken before TrySet, because entering the new mode may already move the camera and lose the
    // old view.
    const CameraSnapshot seen = camera_ ? CameraSnapshot::Of(*camera_) : CameraSnapshot();
    if (!registry_.TrySet(kind, *context_)) return false;
    const float duration = CameraTransition::DurationFor(from, kind) * transitionScale_;
    transition_.Start(seen, duration);
    // Raised last, so listeners already find the new kind active and the transition started.
    modeChanged_.Raise(kind);
    return true;
}

void RaceCameraRig::Tick(float deltaTime) {
    if (!context_) return;
    if (camera_) {
        camera_->SetFieldOfView(baseFov_);
        camera_->SetNearClipPlane(baseNear_);
    }
    registry_.Tick(*context_, deltaTime);
    // Runs after the mode's tick: the pose just set is the blend's target, and the blended result
    // overwrites it for this frame.
    if (transition_.Active() && camera_)
        transition_.Step(CameraSnapshot::Of(*camera_), deltaTime).ApplyTo(*camera_);
}

}  // namespace Games::HorseRacing
