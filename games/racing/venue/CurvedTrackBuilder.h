#pragma once
// Builds the whole horse-racing venue round an oval track path, once, when the race scene is
// made: ground layers, lane lines, rails, the starting gate, the finish line and its structures,
// distance markers, the grandstand platform and the dressing (stand, props, vegetation). Only the
// gate doors move afterwards, through the controller left in the result.

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/VenueSteps.h"
#include "kit/core/Transform.h"

namespace Games::HorseRacing {

class RaceVisualTheme;
class TrackPath;

class CurvedTrackBuilder {
public:
    // The clearance added to the lanes' half width; the rails stand a further 0.15 out.
    static constexpr float Margin = 1.0f;

    // The venue under a new child "Track" of parent; no theme means the built-in one.
    static CurvedTrackInfo Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& parent);
    // The same venue as steps (the root is made now); path and theme must outlive them.
    static VenueSteps Stage(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& parent);
};

}  // namespace Games::HorseRacing
