/*
 * Runs the venue's steps in list order on one shared info, then totals the objects below its root
 * and the vertices of its meshes.
 */
#include "games/racing/venue/VenueSteps.h"

#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {
namespace {

int32_t CountDescendants(const Kit::SceneObject& object) {
    int32_t count = 0;
    for (size_t i = 0; i < object.ChildCount(); ++i) count += 1 + CountDescendants(object.Child(i));
    return count;
}

}  // namespace

void CountVenue(CurvedTrackInfo& info) {
    info.ObjectCount = info.Root ? CountDescendants(info.Root->Owner()) : 0;
    int64_t vertices = 0;
    for (const auto& mesh : info.Meshes) vertices += mesh->VertexCount();
    info.TotalVertices = static_cast<int32_t>(vertices);
}

CurvedTrackInfo BuildAll(VenueSteps venue) {
    for (const VenueStep& step : venue.steps) step(venue.info);
    CountVenue(venue.info);
    // A member of a parameter isn't moved implicitly on return, so without std::move the info
    // would be copied.
    return std::move(venue.info);
}

}  // namespace Games::HorseRacing
