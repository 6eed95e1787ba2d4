#pragma once
// The pieces every code-built runner (horse or dog) is made of: its bones from a skeleton's tables,
// the skinned body coloured per part, a flat ring for the player's runner and the soft contact
// shadow under it. Each runner factory brings its own skeleton, mesh, sizes and colours.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/SurfaceKind.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

class RunnerParts {
public:
    // One child object per bone under model, each under its parent bone (-1: the model), placed at
    // its rest position relative to that parent; the bones in table order.
    template <size_t N>
    static std::array<Kit::Transform*, N> Bones(Kit::SceneObject& model,
                                                const std::array<const char*, N>& names,
                                                const std::array<int32_t, N>& parents,
                                                const std::array<Kit::Vector3, N>& positions) {
        std::array<Kit::Transform*, N> bones{};
        for (size_t i = 0; i < N; ++i)
            bones[i] = &Bone(model, bones.data(), names[i], parents[i], positions, i);
        return bones;
    }

    // "Skin" under model: the shared mesh on the bones, shadows cast and received, each sub-mesh
    // the theme's material for its surface (the base material where there is none) in its colour.
    static Kit::Gfx::SkinnedMeshRenderer& Skin(Kit::SceneObject& model, std::shared_ptr<Kit::Gfx::Mesh> mesh,
                                               std::span<Kit::Transform* const> bones,
                                               Kit::Transform* rootBone, Kit::Gfx::Bounds localBounds,
                                               std::span<const SurfaceKind> kinds,
                                               std::span<const Kit::Color> colours,
                                               const RaceVisualTheme& look);

    // A flat ring from inner to outer radius (28 segments), facing up and seen from both sides.
    static std::shared_ptr<Kit::Gfx::Mesh> Ring(const std::string& name, float inner, float outer);

    // "ContactShadow" under root: the shared flat quad at that place and size, in the overlay
    // material, showing a soft dark circle of the colour given.
    static Kit::SceneObject& ContactShadow(Kit::Transform& root, const std::shared_ptr<Kit::Gfx::Mesh>& quad,
                                           Kit::Vector3 localPosition, Kit::Vector3 localScale,
                                           Kit::Color colour, const RaceVisualTheme* theme);

private:
    template <size_t N>
    static Kit::Transform& Bone(Kit::SceneObject& model, Kit::Transform* const* made, const char* name,
                                int32_t parent, const std::array<Kit::Vector3, N>& positions, size_t i) {
        Kit::SceneObject* holder = parent < 0 ? &model : &made[parent]->Owner();
        Kit::SceneObject& bone = Kit::SceneObject::Create(name, holder);
        const Kit::Vector3 above = parent < 0 ? Kit::Vector3{} : positions[static_cast<size_t>(parent)];
        bone.Transform().SetLocalPosition(positions[i] - above);
        return bone.Transform();
    }
};

}  // namespace Games::HorseRacing
