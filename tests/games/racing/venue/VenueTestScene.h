#pragma once
// A small venue put together from the scene kit alone, for rendering checks: the oval's ground and
// infield, the dirt track, rails and posts, a stand block, trees, sign boards, a sun and the sky.

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/gfx/Camera.h"

namespace Games::HorseRacing::Testing {

struct VenueTestScene {
    TrackPath path{8, 680};
    CurvedTrackInfo info;
    Kit::Gfx::Camera* camera = nullptr;
};

// Builds the scene into the current scene (call after the renderer started).
void BuildVenueTestScene(VenueTestScene& scene);

}  // namespace Games::HorseRacing::Testing
