// The stadium's middle steps: the stand beside the home straight, the hoarding with its lit
// boards round the outside of the sand, and the floodlight towers with their pools of light.

#include <cmath>
#include <vector>

#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/venue/GroundBuilder.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/StandBuilder.h"
#include "games/racing/venue/TrackDressing.h"
#include "games/racing/venue/TrackFrame.h"
#include "games/racing/venue/VenueProps.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Renderer.h"

namespace Games::DogRacing {
namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;
using P = ScenePalette;

std::shared_ptr<Kit::Gfx::Material> g_signGlow;

}  // namespace

// The 17 is half the length of the 34-long platform in BuildStand, so margin is the clearance
// beyond its ends. Walls and boards both use 1 and so leave the same opening; towers use 6.
bool DogTrackBuilder::NearStand(const TrackPath& path, float s, float margin) {
    return VenueProps::Near(path, s, StandCentreS(path), 17 + margin);
}

// Four fixed slogans alternate with sponsors 0, 3, 1 and 5, so Signs() must hold at least six
// entries.
std::array<int, 8> DogTrackBuilder::HoardingSigns() {
    const auto& signs = SignAtlas::Signs();
    auto sponsor = [&](int i) { return SignAtlas::IndexOf(signs[static_cast<size_t>(i)].Text); };
    return {SignAtlas::IndexOf("DOG TRACK"),  sponsor(0), SignAtlas::IndexOf("NIGHT RACE"),    sponsor(3),
            SignAtlas::IndexOf("GREYHOUNDS"), sponsor(1), SignAtlas::IndexOf("RUN THE NIGHT"), sponsor(5)};
}

std::vector<DogTrackBuilder::Board> DogTrackBuilder::HoardingBoards(const TrackPath& path) {
    const std::array<int, 8> signs = HoardingSigns();
    std::vector<Board> boards;
    for (int32_t c = 0;; ++c) {
        // c counts places rather than boards and keeps rising over skipped ones, so a board's sign
        // depends on where it stands: place 9 is at 3 + 6.5 * 9 = 61.5 and takes entry 9 % 8 = 1.
        // The pitch of 6.5 leaves 0.5 between boards 6 long.
        const float s = 3 + 6.5f * static_cast<float>(c);
        if (!(s < path.LapLength())) break;
        if (NearStand(path, s, 1) || VenueProps::Near(path, s, path.StartS(), 4)) continue;
        boards.push_back({s, c, signs[static_cast<size_t>(c % 8)]});
    }
    return boards;
}

std::vector<DogTrackBuilder::Tower> DogTrackBuilder::Towers(const TrackPath& path) {
    std::vector<Tower> towers;
    for (int32_t i = 0; i < 16 && static_cast<int32_t>(towers.size()) < TowerCount; ++i) {
        // Candidates stand in the middle of 16 equal slots: on a lap of 480 the first two are at
        // 15 and 45. They are taken in order until TowerCount is reached, so fewer come back when
        // too many lie near the stand.
        const float s = path.LapLength() * (static_cast<float>(i) + 0.5f) / 16;
        if (!NearStand(path, s, 6)) towers.push_back({i, s});
    }
    return towers;
}

const std::shared_ptr<Kit::Gfx::Material>& DogTrackBuilder::SignGlow() {
    // Unlit, so the boards read as lit panels however dark the night is.
    if (!g_signGlow) {
        g_signGlow = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Unlit, "Dog sign glow");
        g_signGlow->SetBaseMap(SignAtlas::Atlas());
    }
    return g_signGlow;
}

void DogTrackBuilder::BuildStand(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                 CurvedTrackInfo& info, float h) {
    // Stored first, because the platform and StandBuilder are both placed from it. Raising the
    // platform by half its 0.4 height puts its underside at the origin's level.
    info.Stand = TrackDressing::StandFor(path, h);
    Kit::SceneObject& platform = RaceVisualUtil::Part(
        Kit::Gfx::PrimitiveType::Cube, "Grandstand", root, info.Stand->Origin() + Vector3{0, 0.2f, 0},
        {9, 0.4f, 34}, RaceVisualTheme::Or(theme).standBase, theme);
    platform.Transform().SetRotation(info.Stand->Rotation());
    info.Grandstand = &platform.Transform();
    StandBuilder::Build(*info.Stand, theme, root, info, path, h);
}

void DogTrackBuilder::BuildHoarding(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                    CurvedTrackInfo& info, float h, LampSet& lamps) {
    const float lap = path.LapLength(), wall = h + 1.3f;
    MeshBuilder walls;
    P::Paint(walls, P::SteelDark);
    for (int k = 0;; ++k) {
        // Each piece is centred 1 past e and is 2.08 long for a step of 2, so neighbours overlap
        // by 0.08 to cover the joints.
        const float e = 2.0f * static_cast<float>(k);
        if (!(e < lap)) break;
        if (NearStand(path, e, 1)) continue;
        const TrackFrame g(path, e + 1);
        walls.AddBox(g.At(wall, 0.45f, 0), {0.12f, 0.9f, 2.08f}, g.Q);
    }
    SceneMeshes::Palette(&info, root, "Hoarding wall", walls, theme, SurfaceKind::Scene, true, true);

    MeshBuilder boards;
    MeshBuilder& glow = lamps.Get("Hoarding glow", Kit::Color::White());
    for (const Board& board : HoardingBoards(path)) {
        const TrackFrame g(path, board.S);
        // The wall is 0.12 thick, so its inner face lies at wall - 0.06. The panel sits 0.01 in
        // front of it, which keeps the two surfaces from flickering through each other.
        SceneMeshes::AddSignPanel(boards, g.At(wall - 0.07f, 0.46f, 0), -g.R, 6, 0.74f, board.SignIndex);
        glow.AddBox(g.At(wall + 0.03f, 0.9f, 0), {0.05f, 0.04f, 6}, g.Q);
    }
    auto mesh = boards.ToMeshUv("Hoarding boards");
    info.Meshes.push_back(mesh);
    Kit::SceneObject& object = Kit::SceneObject::Create("Hoarding boards", &root.Owner());
    auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(mesh);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    renderer.SetSharedMaterial(SignGlow());
    Kit::Gfx::PropertyBlock block;
    // Read back before it is changed, so values already set on this renderer survive. The tint
    // stays on the renderer and leaves the shared material alone.
    renderer.GetPropertyBlock(block);
    block.SetColor("_BaseColor", {0.85f, 0.85f, 0.85f, 1});
    block.SetTexture("_BaseMap", SignAtlas::Atlas());
    renderer.SetPropertyBlock(block);
}

void DogTrackBuilder::BuildFloodlights(const TrackPath& path, const RaceVisualTheme* theme,
                                       Kit::Transform& root, CurvedTrackInfo& info, float h, LampSet& lamps) {
    MeshBuilder towers, pools;
    MeshBuilder& heads = lamps.Get("Floodlight lamps", {1, 0.96f, 0.86f, 1});
    for (const Tower& tower : Towers(path)) {
        const TrackFrame g(path, tower.S);
        const Vector3 foot = g.A + g.R * (h + 17);
        const Kit::Quaternion facing = Kit::Quaternion::LookRotation(-g.R, g.U);
        P::Paint(towers, P::SteelDark);
        towers.AddPrism(foot, 0.34f, 0.2f, 17, 8);
        towers.AddBox(foot + g.U * 17.4f, {4.6f, 2.2f, 0.4f}, facing);
        // Two rows of three lamps, at heights 17 and 17.9. The head is 0.4 deep and a lamp 0.1, so
        // an offset of 0.26 leaves the lamp's back 0.01 clear of the head's front.
        for (int k = 0; k < 2; ++k)
            for (int l = -1; l <= 1; ++l)
                heads.AddBox(foot + g.U * (17 + 0.9f * static_cast<float>(k)) +
                                 g.F * (1.4f * static_cast<float>(l)) - g.R * 0.26f,
                             {0.9f, 0.7f, 0.1f}, facing);
        // The foot is at h + 17, so going back 18 centres the pool at h - 1. The lift of 0.045
        // keeps it from sharing a plane with the ground.
        GroundBuilder::AddBlotch(pools, foot - g.R * 18 + g.U * 0.045f, 15,
                                 0.3f * static_cast<float>(tower.Slot));
    }
    SceneMeshes::Palette(&info, root, "Floodlight towers", towers, theme, SurfaceKind::SceneMetal, true,
                         true);
    SceneMeshes::Overlay(&info, root, "Light pools", pools, theme, {1, 0.93f, 0.78f, 0.17f},
                         ProceduralTextures::SoftCircle());
}

// The next SignGlow call after this builds the material anew.
void DogTrackBuilder::Reset() { g_signGlow.reset(); }

KIT_STATIC_RESET(DogTrackBuilder::Reset)

}  // namespace Games::DogRacing
