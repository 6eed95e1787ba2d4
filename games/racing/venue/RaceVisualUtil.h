#pragma once
// Small operations with which race scene objects are made and coloured: tinting a renderer with a
// kind material and a per-renderer colour (materials stay shared), mesh objects, primitive parts,
// 3D text labels and destroying objects. A missing theme means the built-in one.

#include <memory>
#include <optional>
#include <string>

#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/SurfaceKind.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/TextMesh.h"
#include "kit/math/Vector2.h"

namespace Games::HorseRacing {

class RaceVisualUtil {
public:
    // The renderer's material becomes the kind material (or the theme's base material for Flat or
    // when there is none), and its own overrides get the colour.
    static void Tint(Kit::Gfx::Renderer& renderer, Kit::Color color, const RaceVisualTheme* theme,
                     SurfaceKind kind = SurfaceKind::Flat);
    // A child object showing the mesh, not casting shadows, tinted.
    static Kit::SceneObject& MeshObject(const std::string& name, Kit::Transform& parent,
                                        std::shared_ptr<Kit::Gfx::Mesh> mesh, Kit::Color color,
                                        const RaceVisualTheme* theme, SurfaceKind kind = SurfaceKind::Flat);
    // A built-in primitive (cube of side 1, sphere 1 across, capsule and cylinder 2 high and 1
    // across) placed under parent; euler in degrees, about z, then x, then y.
    static Kit::SceneObject& Part(Kit::Gfx::PrimitiveType type, const std::string& name,
                                  Kit::Transform& parent, Kit::Vector3 localPosition, Kit::Vector3 localScale,
                                  Kit::Color color, const RaceVisualTheme* theme,
                                  std::optional<Kit::Vector3> localEuler = std::nullopt);
    // Near-black on a light background (luminance above 0.55), white otherwise: numbers and signs
    // that stay readable on any colour.
    static Kit::Color ReadableOn(Kit::Color background);
    // A centred 3D text in the default font.
    static Kit::Gfx::TextMesh& Label(const std::string& name, Kit::Transform& parent,
                                     Kit::Vector3 localPosition, const std::string& text, Kit::Color color,
                                     float characterSize, int fontSize = 64);
    // Draws the label with the shared depth-tested "World text" material; nothing for no label.
    static void DepthTested(Kit::Gfx::TextMesh* label);
    // Base texture and its tiling on the renderer's own overrides.
    static void SetTexture(Kit::Gfx::Renderer& renderer, std::shared_ptr<Kit::Gfx::Texture> texture,
                           Kit::Vector2 tiling);
    // At the end of the frame while the loop runs, else at once; nothing for no object.
    static void DestroyObject(Kit::SceneObject* object);

    static void Reset();
};

}  // namespace Games::HorseRacing
