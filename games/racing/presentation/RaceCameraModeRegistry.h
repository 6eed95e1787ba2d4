#pragma once
// The camera modes by kind, one of them active. A later registration of a kind replaces the
// earlier one; the registry owns its modes.

#include <map>
#include <memory>
#include <optional>

#include "games/racing/presentation/IRaceCameraMode.h"

namespace Games::HorseRacing {

class RaceCameraModeRegistry {
public:
    // std::invalid_argument "mode" for none.
    void Register(std::shared_ptr<IRaceCameraMode> mode);
    // False when no mode has the kind; entering only a mode that is not already active.
    bool TrySet(RaceCameraKind kind, RaceCameraContext& context);
    bool IsImplemented(RaceCameraKind kind) const { return modes_.contains(kind); }
    IRaceCameraMode* Get(RaceCameraKind kind) const;
    void Tick(RaceCameraContext& context, float deltaTime);

    IRaceCameraMode* Active() const { return active_.get(); }
    std::optional<RaceCameraKind> ActiveKind() const;
    int32_t Count() const { return static_cast<int32_t>(modes_.size()); }

private:
    std::map<RaceCameraKind, std::shared_ptr<IRaceCameraMode>> modes_;
    std::shared_ptr<IRaceCameraMode> active_;
};

}  // namespace Games::HorseRacing
