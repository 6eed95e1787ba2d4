/*
 * Makes the skinned body, the ring mesh and the shadow object that runner factories share. Colours
 * go into property blocks on the renderers, so runners can use the same material and still differ
 * in colour. Skin and ContactShadow each create a child object and attach a renderer to it, while
 * Ring returns a bare mesh for the caller to place.
 */
#include "games/racing/presentation/RunnerParts.h"

#include <cmath>

#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/RaceMaterials.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

Kit::Gfx::SkinnedMeshRenderer& RunnerParts::Skin(
    Kit::SceneObject& model, std::shared_ptr<Kit::Gfx::Mesh> mesh, std::span<Kit::Transform* const> bones,
    Kit::Transform* rootBone, Kit::Gfx::Bounds localBounds, std::span<const SurfaceKind> kinds,
    std::span<const Kit::Color> colours, const RaceVisualTheme& look) {
    Kit::SceneObject& skin = Kit::SceneObject::Create("Skin", &model);
    auto& renderer = skin.AddComponent<Kit::Gfx::SkinnedMeshRenderer>(std::move(mesh));
    renderer.SetBones(std::vector<Kit::Transform*>(bones.begin(), bones.end()));
    renderer.SetRootBone(rootBone);
    renderer.SetCastShadows(true);
    renderer.SetReceiveShadows(true);
    renderer.SetLocalBounds(localBounds);
    std::vector<std::shared_ptr<Kit::Gfx::Material>> materials;
    Kit::Gfx::PropertyBlock block;
    // Entry s of kinds and of colours describes sub-mesh s, so colours needs at least as many
    // entries as kinds.
    for (size_t s = 0; s < kinds.size(); ++s) {
        auto material = RaceMaterials::For(&look, kinds[s]);
        materials.push_back(material ? material : look.baseMaterial);
        // One block serves all the parts, so it is cleared before it takes the next colour.
        block.Clear();
        block.SetColor("_BaseColor", colours[s]);
        renderer.SetPropertyBlock(block, static_cast<int>(s));
    }
    renderer.SetSharedMaterials(std::move(materials));
    return renderer;
}

std::shared_ptr<Kit::Gfx::Mesh> RunnerParts::Ring(const std::string& name, float inner, float outer) {
    constexpr uint32_t segments = 28;
    std::vector<Kit::Vector3> vertices;
    std::vector<uint32_t> triangles;
    for (uint32_t i = 0; i < segments; ++i) {
        const double theta = 2 * Kit::Mathf::PId * i / segments;
        const Kit::Vector3 d{static_cast<float>(std::cos(theta)), 0, static_cast<float>(std::sin(theta))};
        vertices.push_back(d * outer);
        vertices.push_back(d * inner);
        // Each segment adds an outer vertex at an even index and an inner one after it. Segment 27
        // has o = 54 and n = 0, which closes the ring on the first pair.
        const uint32_t o = 2 * i, n = i + 1 < segments ? o + 2 : 0;
        // Two triangles wound one way, then the same two reversed for the other side: segment 0
        // gives 0 2 1 and 1 2 3, then 0 1 2 and 1 3 2.
        triangles.insert(triangles.end(), {o, n, o + 1, o + 1, n, n + 1, o, o + 1, n, o + 1, n + 1, n});
    }
    auto ring = Kit::Gfx::Mesh::Create(name);
    // Sized from vertices, so this has to come before the move below empties it.
    ring->SetNormals(std::vector<Kit::Vector3>(vertices.size(), Kit::Vector3::Up()));
    ring->SetVertices(std::move(vertices));
    ring->SetTriangles(std::move(triangles));
    return ring;
}

Kit::SceneObject& RunnerParts::ContactShadow(Kit::Transform& root,
                                             const std::shared_ptr<Kit::Gfx::Mesh>& quad,
                                             Kit::Vector3 localPosition, Kit::Vector3 localScale,
                                             Kit::Color colour, const RaceVisualTheme* theme) {
    Kit::SceneObject& shadow = Kit::SceneObject::Create("ContactShadow", &root.Owner());
    shadow.Transform().SetLocalPosition(localPosition);
    shadow.Transform().SetLocalScale(localScale);
    auto& renderer = shadow.AddComponent<Kit::Gfx::MeshRenderer>(quad);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    // Without an overlay material the renderer is left with whatever it was created with.
    if (auto material = RaceMaterials::For(theme, SurfaceKind::Overlay)) renderer.SetSharedMaterial(material);
    Kit::Gfx::PropertyBlock block;
    block.SetTexture("_BaseMap", ProceduralTextures::SoftCircle());
    block.SetColor("_BaseColor", colour);
    renderer.SetPropertyBlock(block);
    return shadow;
}

}  // namespace Games::HorseRacing
