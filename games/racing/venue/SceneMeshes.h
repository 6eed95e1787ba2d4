#pragma once
// The four ways a finished mesh builder becomes a scene object of the venue: palette-painted
// objects, textured ground, transparent overlays and sign panels. Each appends its mesh to the
// track record's mesh list when one is given (the list owns the meshes); name names both the mesh
// and the object. A missing theme means the built-in one.

#include <memory>
#include <string>

#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/SurfaceKind.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class MeshBuilder;

class SceneMeshes {
public:
    // The builder's painted coordinates under a palette kind material (Scene, SceneMetal,
    // SceneGloss) or any other kind, in white.
    static Kit::SceneObject& Palette(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                     const MeshBuilder& builder, const RaceVisualTheme* theme,
                                     SurfaceKind kind = SurfaceKind::Scene, bool castShadows = true,
                                     bool receiveShadows = true);
    // Planar coordinates (x, z) * uvScale with tangents, the kind material tinted (softened over a
    // packaged ground picture), baseMap and the detail tiling on the object's own overrides.
    static Kit::SceneObject& Ground(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                    const MeshBuilder& builder, const RaceVisualTheme* theme,
                                    SurfaceKind kind, Kit::Color tint, float uvScale,
                                    std::shared_ptr<Kit::Gfx::Texture> baseMap, float detailTiling = 0);
    // Alpha-blended, no shadows, the texture and tint on its own overrides.
    static Kit::SceneObject& Overlay(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                     const MeshBuilder& builder, const RaceVisualTheme* theme,
                                     Kit::Color tint, std::shared_ptr<Kit::Gfx::Texture> texture);
    // Sign panels under the sign-atlas material.
    static Kit::SceneObject& Sign(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                  const MeshBuilder& builder, const RaceVisualTheme* theme);
    // One upright rectangle showing atlas cell signIndex, its front looking along facing
    // (flattened), its text reading left to right from in front. The paint is off afterwards.
    static void AddSignPanel(MeshBuilder& builder, Kit::Vector3 centre, Kit::Vector3 facing, float width,
                             float height, int signIndex);
};

}  // namespace Games::HorseRacing
