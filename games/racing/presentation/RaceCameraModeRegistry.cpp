/*
 * Maps each camera kind to a mode and passes ticks to the active one. Modes are shared between map
 * and active slot, so replacing the active kind's entry leaves the old object ticking until TrySet
 * switches.
 */
#include "games/racing/presentation/RaceCameraModeRegistry.h"

#include <stdexcept>

namespace Games::HorseRacing {

void RaceCameraModeRegistry::Register(std::shared_ptr<IRaceCameraMode> mode) {
    if (!mode) throw std::invalid_argument("mode");
    // Read before the pointer is moved away on the next line.
    const RaceCameraKind kind = mode->Kind();
    modes_[kind] = std::move(mode);
}

bool RaceCameraModeRegistry::TrySet(RaceCameraKind kind, RaceCameraContext& context) {
    const auto found = modes_.find(kind);
    if (found == modes_.end()) return false;
    // Compares objects, not kinds, so a replacement registered under the same kind is entered.
    if (found->second != active_) {
        active_ = found->second;
        active_->Enter(context);
    }
    return true;
}

IRaceCameraMode* RaceCameraModeRegistry::Get(RaceCameraKind kind) const {
    const auto found = modes_.find(kind);
    return found == modes_.end() ? nullptr : found->second.get();
}

void RaceCameraModeRegistry::Tick(RaceCameraContext& context, float deltaTime) {
    if (active_) active_->Tick(context, deltaTime);
}

std::optional<RaceCameraKind> RaceCameraModeRegistry::ActiveKind() const {
    if (!active_) return std::nullopt;
    return active_->Kind();
}

}  // namespace Games::HorseRacing
