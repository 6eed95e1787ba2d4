#pragma once
// Places the grandstand beside the home straight and dresses the finished track: the chequered
// finish line, then the stand, the venue props and the vegetation, in this order.

#include <vector>

#include "games/racing/venue/GrandstandLayout.h"
#include "games/racing/venue/VenueSteps.h"
#include "kit/core/Transform.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class RaceVisualTheme;
class TrackPath;

class TrackDressing {
public:
    // How far beyond the half width the stand's centre stands from the centreline.
    static constexpr float StandOffset = 11;
    // The stand's centre lies this far along the track from the finish line (before it).
    static constexpr float StandAheadOfFinish = -6;

    static GrandstandLayout StandFor(const TrackPath& path, float halfWidth);
    static void Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info, float halfWidth);
    // The same as steps: the finish checker, the stand, the props, the vegetation.
    static std::vector<VenueStep> Steps(const TrackPath& path, const RaceVisualTheme* theme,
                                        Kit::Transform& root, float halfWidth);
};

}  // namespace Games::HorseRacing
