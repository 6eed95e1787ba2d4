#pragma once
// The grandstand's meshes for a GrandstandLayout: structure, 624 seats, rails, glass, roof, roof
// supports, lamps and name signs, in the layout's local frame so that the crowd placed from the
// same layout sits on the seat pans (centred 0.22 behind the tier's middle, top at FloorHeight +
// SeatPanHeight) and stands on the bare terrace floors. Eight meshes whatever the seat count.

#include <array>

#include "kit/core/Transform.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class GrandstandLayout;
class RaceVisualTheme;
class TrackPath;

class StandBuilder {
public:
    // The two ends and the four block centres along the stand.
    static std::array<float, 6> SupportZs() { return {-17, -13.275f, -4.425f, 4.425f, 13.275f, 17}; }
    // Seat colours come from seed 5150; path and halfWidth do not change the stand.
    static void Build(const GrandstandLayout& stand, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info, const TrackPath& path, float halfWidth);
};

}  // namespace Games::HorseRacing
