#pragma once
// A venue built a piece at a time: each step adds its pieces under the venue's root and to the
// info, so that a race scene can spread the build over frames; run in order, the steps build the
// very venue the one-go build does.

#include <functional>
#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"

namespace Games::HorseRacing {

using VenueStep = std::function<void(CurvedTrackInfo&)>;

struct VenueSteps {
    CurvedTrackInfo info;  // the root is set; the rest fills in as the steps run
    std::vector<VenueStep> steps;
};

// Counts the objects under the root and the vertices of the meshes (after the last step).
void CountVenue(CurvedTrackInfo& info);
// Every step now, then the counts.
CurvedTrackInfo BuildAll(VenueSteps venue);

}  // namespace Games::HorseRacing
