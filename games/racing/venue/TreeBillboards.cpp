/*
 * Loads an optional tree atlas once, writes single trees into a caller's MeshBuilder as billboard
 * quads and turns a filled builder into a scene object. One file-wide state holds the material,
 * the pictures per kind, the tinted copies and the tallest height added so far. Add comes before
 * Build, because Build sizes the culling bounds from that height. Available is the test by which
 * callers choose between billboards and mesh trees; Add, Build and MaterialFor check just that the
 * atlas loads, not the disabled flag.
 */
#include "games/racing/venue/TreeBillboards.h"

#include <array>
#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/SeededRandom.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Renderer.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// A picture's rectangle in the atlas. The aspect is width over height, as Add multiplies it by the
// tree's height to get a width.
struct TreeAtlasView {
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0, aspect = 1;
};
struct TreeAtlasKind {
    std::string name;
    std::vector<TreeAtlasView> views;
};
struct TreeAtlasDescription {
    std::vector<TreeAtlasKind> kinds;
};
KIT_JSON_DECLARE(TreeAtlasView);
KIT_JSON_DECLARE(TreeAtlasKind);
KIT_JSON_DECLARE(TreeAtlasDescription);
KIT_JSON_RECORD(TreeAtlasView, u0, u1, v0, v1, aspect)
KIT_JSON_RECORD(TreeAtlasKind, name, views)
KIT_JSON_RECORD(TreeAtlasDescription, kinds)

namespace {

constexpr int kKinds = 3;

// loaded means that a load was tried, ready that it succeeded. Keeping them apart lets a failure
// be remembered instead of repeated at each call.
struct State {
    std::shared_ptr<Kit::Gfx::Material> material;
    std::array<std::vector<TreeAtlasView>, kKinds> views;
    bool loaded = false;
    bool ready = false;
    float tallest = 20;
    std::vector<std::pair<Kit::Color, std::shared_ptr<Kit::Gfx::Material>>> tinted;
    bool disabled = false;
};
State g_state;

bool Load() {
    if (g_state.loaded) return g_state.ready;
    // Set before the attempt, so a broken atlas is read and warned about once. A missing resource
    // is an expected case and gives no warning.
    g_state.loaded = true;
    const bool materialThere = Kit::Resources::Exists(TreeBillboards::MaterialPath);
    const auto text = Kit::Resources::LoadText(TreeBillboards::AtlasPath);
    if (materialThere && text) {
        g_state.material = Kit::Gfx::Material::Load(TreeBillboards::MaterialPath);
        const auto atlas = Kit::Json::Read<TreeAtlasDescription>(*text);
        if (g_state.material && atlas && atlas->kinds.size() >= kKinds) {
            // Kinds are taken by position and their names are not compared, so the description
            // must list them in the order of the Kind enum. Entries after the third are ignored.
            for (int k = 0; k < kKinds; ++k)
                g_state.views[static_cast<size_t>(k)] = atlas->kinds[static_cast<size_t>(k)].views;
            g_state.ready = true;
            return true;
        }
        Kit::Log::Warning("TreeBillboards: the tree atlas is unreadable; using mesh trees");
    }
    g_state.material.reset();
    return false;
}

}  // namespace

bool TreeBillboards::Available() { return !g_state.disabled && Load(); }
bool TreeBillboards::Disabled() { return g_state.disabled; }
void TreeBillboards::SetDisabled(bool disabled) { g_state.disabled = disabled; }
float TreeBillboards::TallestHeight() { return g_state.tallest; }

// A conifer costs one draw and a broadleaf two, so the result also decides where the caller's
// random stream stands afterwards.
TreeBillboards::Kind TreeBillboards::Pick(SeededRandom& random, float conifers) {
    if (random.NextDouble() < conifers) return Kind::Conifer;
    return random.Next(2) == 0 ? Kind::BroadleafA : Kind::BroadleafB;
}

void TreeBillboards::Add(MeshBuilder& builder, Kit::Vector3 position, float height, Kind kind,
                         SeededRandom& random) {
    // Neither early return draws from random, so a caller sharing one stream gets different later
    // values when nothing is added.
    if (!Load()) return;
    const auto& views = g_state.views[static_cast<size_t>(kind)];
    if (views.empty()) return;  // a kind without pictures adds nothing
    const TreeAtlasView& view = views[static_cast<size_t>(random.Next(static_cast<int32_t>(views.size())))];
    const float w = static_cast<float>(random.NextDouble());
    const bool unmirrored = random.Next(2) == 1;
    // The width varies from 0.9 to 1.15 times the picture's own. For w = 0.5, aspect 0.8 and
    // height 10 the half width is 1.025 * 0.8 * 10 / 2 = 4.1.
    const float halfWidth = (w * 0.25f + 0.9f) * view.aspect * height / 2;
    // Mirroring swaps the left and right texture edges and leaves the quad as it is.
    const Kit::Vector2 uvMin = unmirrored ? Kit::Vector2{view.u0, view.v0} : Kit::Vector2{view.u1, view.v0};
    const Kit::Vector2 uvMax = unmirrored ? Kit::Vector2{view.u1, view.v1} : Kit::Vector2{view.u0, view.v1};
    builder.AddBillboard({position.x, -0.05f, position.z}, halfWidth, height, uvMin, uvMax);
    if (height > g_state.tallest) g_state.tallest = height;
}

Kit::SceneObject* TreeBillboards::Build(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                        const MeshBuilder& builder, Kit::Color tint, bool) {
    if (!Load() || builder.VertexCount() == 0) return nullptr;
    auto mesh = builder.ToMeshUv(name);
    // The corners sit at the feet and spread only when drawn: widen the bounds to hold them.
    Kit::Gfx::Bounds bounds = mesh->GetBounds();
    // Without this a tree could be culled while its crown is still in view. The tallest height is
    // shared by all builders, so at 20 the extents grow by 14, 20 and 14 even for a group of small
    // trees.
    bounds.extents += Kit::Vector3{0.7f, 1, 0.7f} * g_state.tallest;
    mesh->SetBounds(bounds);
    if (info) info->Meshes.push_back(mesh);
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &root.Owner());
    auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(mesh, MaterialFor(tint));
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    return &object;
}

std::shared_ptr<Kit::Gfx::Material> TreeBillboards::MaterialFor(Kit::Color tint) {
    if (!Load()) return nullptr;
    const float dr = tint.r - 1, dg = tint.g - 1, db = tint.b - 1, da = tint.a - 1;
    // Near-white tints, within about 0.00001, get the shared material itself, so changing the
    // returned object would change the untinted billboards too.
    if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return g_state.material;
    for (const auto& [colour, material] : g_state.tinted)
        if (colour == tint) return material;
    // The tint goes on a clone to leave the shared material alone. Clones stay in the list until
    // Reset.
    auto copy = g_state.material->Clone(g_state.material->Name() + " (tinted)");
    copy->SetBaseColor(tint);
    g_state.tinted.emplace_back(tint, copy);
    return copy;
}

// Also clears the disabled flag and the memory of a failed load, so the next use tries the atlas
// again.
void TreeBillboards::Reset() { g_state = {}; }

KIT_STATIC_RESET(TreeBillboards::Reset)

}  // namespace Games::HorseRacing
