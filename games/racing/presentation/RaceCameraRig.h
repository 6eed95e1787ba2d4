#pragma once
// Sits on the race scene's camera and, once a frame, lets the active camera mode place it, then
// carries it smoothly from the old view to the new one after a switch. Field of view and near
// distance go back to the camera's own values before every tick, so only a mode that wants other
// values (the rider's view) has them.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "games/racing/presentation/CameraTransition.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/presentation/RaceCameraContext.h"
#include "games/racing/presentation/RaceCameraModeRegistry.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"

namespace Games::HorseRacing {

class RaceCameraRig : public Kit::Component {
public:
    // The camera buttons' order (Jockey third, unlike the kinds' numbering).
    static const std::vector<RaceCameraKind>& MenuOrder();

    RaceCameraRig();

    // The default modes, or only `customModes` when given; the main-race mode becomes active.
    RaceCameraContext& Setup(const TrackPath& path, int32_t horseCount);
    RaceCameraContext& Setup(const TrackPath& path, int32_t horseCount,
                             const std::vector<std::shared_ptr<IRaceCameraMode>>* customModes,
                             const std::vector<RaceCameraKind>* menu);
    // False before Setup or for a kind without a mode.
    bool SetMode(RaceCameraKind kind);
    void Tick(float deltaTime);
    void Register(std::shared_ptr<IRaceCameraMode> mode) { registry_.Register(std::move(mode)); }

    RaceCameraModeRegistry& Modes() { return registry_; }
    const RaceCameraModeRegistry& Modes() const { return registry_; }
    RaceCameraContext* Context() const { return context_.get(); }
    Kit::Gfx::Camera* Camera() const { return camera_; }
    const CameraTransition& Transition() const { return transition_; }
    const std::vector<RaceCameraKind>& Menu() const { return menu_; }
    float TransitionScale() const { return transitionScale_; }
    void SetTransitionScale(float scale) { transitionScale_ = scale; }
    std::optional<RaceCameraKind> ActiveKind() const { return registry_.ActiveKind(); }
    Kit::Event<RaceCameraKind>& ModeChanged() { return modeChanged_; }

private:
    RaceCameraModeRegistry registry_;
    CameraTransition transition_;
    std::unique_ptr<RaceCameraContext> context_;
    Kit::Gfx::Camera* camera_ = nullptr;
    float baseFov_ = 60;
    float baseNear_ = 0.3f;
    std::vector<RaceCameraKind> menu_;
    float transitionScale_ = 1;
    Kit::Event<RaceCameraKind> modeChanged_;
};

}  // namespace Games::HorseRacing
