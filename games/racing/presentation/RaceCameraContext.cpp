/*
 * Sizes the per-lane arrays and answers questions about race order from the distances held at the
 * moment of the call. Nothing is cached, so answers follow whatever was last written to Horses.
 */
#include "games/racing/presentation/RaceCameraContext.h"

namespace Games::HorseRacing {

RaceCameraContext::RaceCameraContext(Kit::Gfx::Camera* camera, const TrackPath* path, int32_t horseCount)
    : Camera(camera), Path(path) {
    // A negative count is treated as no runners rather than wrapping to a huge size.
    const size_t count = horseCount > 0 ? static_cast<size_t>(horseCount) : 0;
    Horses.resize(count);
    CameraRoots.assign(count, nullptr);
    HeadAnchors.assign(count, nullptr);
}

int32_t RaceCameraContext::LeaderIndex() const {
    int32_t best = 0;
    // The strict comparison keeps the earlier lane on a tie: distances 5, 9, 9 give lane 1.
    for (int32_t i = 1; i < RunnerCount(); ++i)
        if (Horses[static_cast<size_t>(i)].Distance > Horses[static_cast<size_t>(best)].Distance) best = i;
    return best;
}

int32_t RaceCameraContext::LastIndex() const {
    int32_t best = 0;
    for (int32_t i = 1; i < RunnerCount(); ++i)
        if (Horses[static_cast<size_t>(i)].Distance < Horses[static_cast<size_t>(best)].Distance) best = i;
    return best;
}

double RaceCameraContext::LeaderProgress() const {
    if (Horses.empty() || !Path) return 0;
    return Path->ProgressOf(Horses[static_cast<size_t>(LeaderIndex())].Distance);
}

bool RaceCameraContext::WinnerHasCrossed() const {
    // WinnerLane is -1 by default, so this also covers a winner not yet set.
    if (WinnerLane < 0 || WinnerLane >= RunnerCount() || !Path) return false;
    return Path->ProgressOf(Horses[static_cast<size_t>(WinnerLane)].Distance) >= 1;
}

}  // namespace Games::HorseRacing
