#pragma once
// The venue's planting: near, middle and far rings of trees round the oval, a few infield trees,
// shrubs and grass tufts along the rails and two flower beds beside the stand. Trees are
// procedural meshes, or billboard quads when the packaged tree art is there; one seeded stream
// (8008) decides the layout either way, and each tree has a generator of its own so its shape
// depends only on its seed. The middle and far rings follow the stored presentation level.

#include <cstdint>

#include "kit/core/Transform.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class MeshBuilder;
class RaceVisualTheme;
class TrackPath;

enum class TreeKind { Broadleaf = 0, Poplar = 1, Conifer = 2 };

class Vegetation {
public:
    static void Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info, float halfWidth);
    // The race venue's tree standing at (position.x, 0, position.z).
    static void AddTree(MeshBuilder& builder, Kit::Vector3 position, int32_t seed, float scale,
                        int32_t detail, TreeKind kind);
    // A richer tree with branches and twigs.
    static void AddDetailedTree(MeshBuilder& builder, Kit::Vector3 position, int32_t seed, float scale,
                                TreeKind kind);
};

}  // namespace Games::HorseRacing
