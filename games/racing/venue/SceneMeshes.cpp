/*
 * Turns filled mesh builders into coloured child objects of a root. Each object method takes the
 * same path: the builder yields a mesh, the mesh joins the track record's list,
 * RaceVisualUtil::MeshObject creates and colours the object, and shadow flags or texture overrides
 * are then set on its renderer. AddSignPanel works before that path, adding atlas-mapped quads to
 * a builder that Sign can later convert.
 */
#include "games/racing/venue/SceneMeshes.h"

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/EnvironmentTextureSet.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {
namespace {

void Keep(CurvedTrackInfo* info, const std::shared_ptr<Kit::Gfx::Mesh>& mesh) {
    if (info) info->Meshes.push_back(mesh);
}

Kit::Gfx::MeshRenderer& RendererOf(Kit::SceneObject& object) {
    // Dereferences without a check, so the object must carry a MeshRenderer, as those from
    // MeshObject do.
    return *object.GetComponent<Kit::Gfx::MeshRenderer>();
}

}  // namespace

Kit::SceneObject& SceneMeshes::Palette(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                       const MeshBuilder& builder, const RaceVisualTheme* theme,
                                       SurfaceKind kind, bool castShadows, bool receiveShadows) {
    auto mesh = builder.ToMeshUv(name);
    Keep(info, mesh);
    Kit::SceneObject& object = RaceVisualUtil::MeshObject(name, root, mesh, Kit::Color::White(), theme, kind);
    RendererOf(object).SetCastShadows(castShadows);
    RendererOf(object).SetReceiveShadows(receiveShadows);
    return object;
}

Kit::SceneObject& SceneMeshes::Ground(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                      const MeshBuilder& builder, const RaceVisualTheme* theme,
                                      SurfaceKind kind, Kit::Color tint, float uvScale,
                                      std::shared_ptr<Kit::Gfx::Texture> baseMap, float detailTiling) {
    auto mesh = builder.ToMesh(name, uvScale);
    // Tangents follow the texture coordinates that ToMesh has just laid out, and normal maps such
    // as the detail one need them.
    mesh->RecalculateTangents();
    Keep(info, mesh);
    // The test has to come before baseMap is moved into the property block below, which leaves the
    // pointer empty.
    if (const auto* set = EnvironmentTextureSet::Current(); set && set->Owns(baseMap.get()))
        tint = set->SoftenTint(tint);
    Kit::SceneObject& object = RaceVisualUtil::MeshObject(name, root, mesh, tint, theme, kind);
    auto& renderer = RendererOf(object);
    renderer.SetCastShadows(false);
    Kit::Gfx::PropertyBlock block;
    // Reading the current overrides first keeps the colour that MeshObject put there when the
    // block is written back.
    renderer.GetPropertyBlock(block);
    if (baseMap) block.SetTexture("_BaseMap", std::move(baseMap));
    // Zero or less leaves the material's own detail tiling in force.
    if (detailTiling > 0) {
        block.SetVector("_DetailAlbedoMap_ST", {detailTiling, detailTiling, 0, 0});
        block.SetVector("_DetailNormalMap_ST", {detailTiling, detailTiling, 0, 0});
    }
    renderer.SetPropertyBlock(block);
    return object;
}

Kit::SceneObject& SceneMeshes::Overlay(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                       const MeshBuilder& builder, const RaceVisualTheme* theme,
                                       Kit::Color tint, std::shared_ptr<Kit::Gfx::Texture> texture) {
    auto mesh = builder.ToMeshUv(name);
    Keep(info, mesh);
    Kit::SceneObject& object =
        RaceVisualUtil::MeshObject(name, root, mesh, tint, theme, SurfaceKind::Overlay);
    auto& renderer = RendererOf(object);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    Kit::Gfx::PropertyBlock block;
    // As in Ground, the block is extended from the renderer's present overrides, not started
    // empty.
    renderer.GetPropertyBlock(block);
    block.SetTexture("_BaseMap", std::move(texture));
    block.SetColor("_BaseColor", tint);
    renderer.SetPropertyBlock(block);
    return object;
}

Kit::SceneObject& SceneMeshes::Sign(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                    const MeshBuilder& builder, const RaceVisualTheme* theme) {
    auto mesh = builder.ToMeshUv(name);
    Keep(info, mesh);
    Kit::SceneObject& object =
        RaceVisualUtil::MeshObject(name, root, mesh, Kit::Color::White(), theme, SurfaceKind::Sign);
    RendererOf(object).SetCastShadows(false);
    return object;
}

void SceneMeshes::AddSignPanel(MeshBuilder& builder, Kit::Vector3 centre, Kit::Vector3 facing, float width,
                               float height, int signIndex) {
    // Dropping y keeps the panel upright, so facing needs a horizontal part to leave a direction
    // to normalise.
    const Kit::Vector3 f = Kit::Vector3{facing.x, 0, facing.z}.Normalized();
    // Points to the right for someone looking at the front, so a to d run bottom left, top left,
    // top right, bottom right. Facing (-1, 0, 0) gives side (0, 0, -1).
    const Kit::Vector3 side = Kit::Vector3{-f.z, 0, f.x}.Normalized();
    const Kit::Vector3 up{0, 1, 0};
    const float hw = width / 2, hh = height / 2;
    const Kit::Vector3 a = centre - side * hw - up * hh;
    const Kit::Vector3 b = centre - side * hw + up * hh;
    const Kit::Vector3 c = centre + side * hw + up * hh;
    const Kit::Vector3 d = centre + side * hw - up * hh;
    const float u = static_cast<float>(signIndex % 2) * 0.5f;
    const float v = static_cast<float>(signIndex / 2) / 10;
    // The cell is inset by 0.002 on each side, about two pixels across and one up in the 1024 x
    // 640 atlas, to hold filtering off the neighbouring sign. Index 15 is column 1, row 7: u runs
    // from 0.502 to 0.998 and v from 0.702 to 0.798.
    builder.AddQuadUv(a, b, c, d, {u + 0.002f, v + 0.002f}, {u + 0.002f, v + 0.098f},
                      {u + 0.498f, v + 0.098f}, {u + 0.498f, v + 0.002f});
}

}  // namespace Games::HorseRacing
