#pragma once
// Adds one spectator to a crowd mesh: the baked body and attachment of the packaged library,
// scaled to the person and coloured per body region, or the procedural person when there is no
// library or no body for the pose.

#include <array>
#include <optional>
#include <string>

#include "games/racing/presentation/PersonLook.h"
#include "games/racing/presentation/ShapeMesh.h"

namespace Games::HorseRacing {

class BakedCrowdLibrary;

class BakedPersonBuilder {
public:
    static bool Available();
    // jitter above 0.5 takes the pose's alternate idle body; lod is 0 or 1.
    static void AddPerson(ShapeMesh& mesh, const PersonLook& look, PoseKind pose,
                          const Kit::Matrix4x4& placement, float jitter, int32_t lod);
    // The same with a library of one's own (none: procedural).
    static void AddPerson(const BakedCrowdLibrary* library, ShapeMesh& mesh, const PersonLook& look,
                          PoseKind pose, const Kit::Matrix4x4& placement, float jitter, int32_t lod);
    static std::optional<std::string> AttachmentStyle(const PersonLook& look);
    static PoseKind AlternateIdle(PoseKind pose);
    // Palette texel of each body region, by region code.
    static std::array<Kit::Vector2, 8> RegionUvs(const PersonLook& look);
};

}  // namespace Games::HorseRacing
