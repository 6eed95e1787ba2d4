#pragma once
// The oval track's fixed structures: the two running rails with their posts, the starting gate at
// the start line (frame, one swinging door per lane bound to a StartingGateController, "START"
// signs), and at the finish line the gantry with its truss and camera, striped finish posts, a
// hut on the inside and the "FINISH" signs.

#include <memory>

#include "kit/core/Transform.h"
#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class RaceVisualTheme;
class TrackPath;

class TrackStructures {
public:
    static constexpr float TopRailHeight = 1.05f;
    static constexpr float MidRailHeight = 0.62f;
    static constexpr float PostSpacing = 6;
    static constexpr float StallLength = 3.8f;

    static void BuildRails(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                           CurvedTrackInfo& info, float halfWidth);
    // Sets info.Gates and info.GateDoors.
    static void BuildGates(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                           CurvedTrackInfo& info);
    static void BuildFinishStructures(const TrackPath& path, const RaceVisualTheme* theme,
                                      Kit::Transform& root, CurvedTrackInfo& info, float halfWidth);
    // The palette-painted door shared by every stall, centred on its pivot in the xy plane.
    static std::shared_ptr<Kit::Gfx::Mesh> BuildDoorMesh(float width, float height);
};

}  // namespace Games::HorseRacing
