#pragma once
// The venue's man-made furniture: sponsor boards along the outer rail, benches and bins on the
// apron, service buildings and a ticket gate behind the stand with direction signs, the tote board
// and farm equipment in the infield, and pennant flags on the inner rail and the stand's roof.

#include "kit/core/Transform.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class RaceVisualTheme;
class TrackPath;

class VenueProps {
public:
    // Whether s lies within margin of target measured round the lap, either way.
    static bool Near(const TrackPath& path, float s, float target, float margin);
    // Boards, plaza furniture, back of the stand, infield, flags, in this order. The stand's
    // pieces need info.Stand.
    static void Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info, float halfWidth);
};

}  // namespace Games::HorseRacing
