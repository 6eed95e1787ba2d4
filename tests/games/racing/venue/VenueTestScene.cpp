/*
 * Builds a small racing venue out of generated meshes for rendering checks. BuildVenueTestScene
 * sets the lighting, camera and sun, creates one track object, then runs five helpers that hang
 * their meshes under it. The helpers place rails, boards and trees by distance along s.path plus a
 * sideways offset, negative towards the infield and positive outwards. Each one fills a
 * MeshBuilder and hands it to SceneMeshes together with s.info and the theme. The sky is applied
 * last, once the geometry is in place.
 */
#include "VenueTestScene.h"

#include <vector>

#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/RealSky.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::HorseRacing::Testing {
namespace {

using Kit::Vector3;

// The three surfaces overlap, so they are stacked by height to keep them from flickering through
// one another: outer grass at -0.02, infield at 0.004, track at 0.01. The finish line in Rails
// lies above them at 0.02. A new ground layer needs a height of its own.
void Ground(VenueTestScene& s, Kit::Transform& root, const RaceVisualTheme& theme, float halfWidth) {
    MeshBuilder outer;
    outer.AddQuad({-260, -0.02f, -200}, {-260, -0.02f, 200}, {260, -0.02f, 200}, {260, -0.02f, -200});
    SceneMeshes::Ground(&s.info, root, "Outer grass", outer, &theme, SurfaceKind::Turf, theme.grass, 0.02f,
                        SurfaceTextures::Turf(), 6);

    MeshBuilder infield;
    std::vector<Vector3> edge;
    // Stops short of LapLength, where the closed lap would repeat the point at 0.
    for (float t = 0; t < s.path.LapLength(); t += 4)
        edge.push_back(s.path.PointAtS(t, -halfWidth) + Vector3{0, 0.004f, 0});
    // The lap runs counter-clockwise seen from above, so the fan faces up.
    infield.AddFan({0, 0.004f, 0}, edge);
    SceneMeshes::Ground(&s.info, root, "Infield", infield, &theme, SurfaceKind::Turf, theme.infield, 0.03f,
                        SurfaceTextures::Turf(), 6);

    MeshBuilder track;
    track.AddRibbon(s.path, -halfWidth, halfWidth, 0.01f, 0, s.path.LapLength(), 2);
    SceneMeshes::Ground(&s.info, root, "Track surface", track, &theme, SurfaceKind::Dirt, theme.trackLight,
                        0.08f, SurfaceTextures::Dirt());
}

// Both rails, their posts and the finish post go into one mesh. Paint is called before the shapes
// it colours, so the order of Paint and Add calls decides the colours.
void Rails(VenueTestScene& s, Kit::Transform& root, const RaceVisualTheme& theme, float halfWidth) {
    MeshBuilder rails;
    ScenePalette::Paint(rails, ScenePalette::RailWhite);
    for (float offset : {-halfWidth - 0.3f, halfWidth + 0.3f}) {
        std::vector<Vector3> line;
        for (float t = 0; t <= s.path.LapLength() + 0.1f; t += 3)
            line.push_back(s.path.PointAtS(t, offset) + Vector3{0, 1.05f, 0});
        rails.AddTubePath(line, 0.06f, 6);
        for (float t = 0; t < s.path.LapLength(); t += 6) {
            ScenePalette::Paint(rails, ScenePalette::RailWhite);
            // The post is 1.05 high, the same as the rail line, so its top ends inside the tube.
            rails.AddPrism(s.path.PointAtS(t, offset), 0.05f, 0.05f, 1.05f, 4);
        }
    }
    // The finish post: red and white beside the line.
    const Vector3 post = s.path.PointAtS(s.path.FinishS(), halfWidth + 1.2f);
    ScenePalette::Paint(rails, ScenePalette::PostRed);
    // Boxes are given by centre and size: a centre at 1.5 with height 3 stands on the ground. The
    // head below spans 2.8 to 3.6 and so overlaps the pole's top by 0.2.
    rails.AddBox(post + Vector3{0, 1.5f, 0}, {0.3f, 3, 0.3f});
    ScenePalette::Paint(rails, ScenePalette::PostWhite);
    rails.AddBox(post + Vector3{0, 3.2f, 0}, {1.2f, 0.8f, 0.15f});
    SceneMeshes::Palette(&s.info, root, "Rails", rails, &theme, SurfaceKind::SceneMetal);

    MeshBuilder line;
    ScenePalette::Paint(line, ScenePalette::White);
    line.AddRibbon(s.path, -halfWidth, halfWidth, 0.02f, s.path.FinishS() - 0.3f, s.path.FinishS() + 0.3f, 1);
    SceneMeshes::Palette(&s.info, root, "Finish line", line, &theme, SurfaceKind::Scene, false);
}

// The tiers climb away from the track towards -z. Tier 0 is centred at front - 0.5 with its top at
// 0.9, tier 7 at front - 7.5 with its top at 4.4.
void Stand(VenueTestScene& s, Kit::Transform& root, const RaceVisualTheme& theme) {
    MeshBuilder stand;
    const float front = -s.path.TurnRadius() - 12;
    for (int tier = 0; tier < 8; ++tier) {
        ScenePalette::Paint(stand, tier % 2 == 0 ? ScenePalette::ConcreteLight : ScenePalette::ConcreteDark);
        const float depth = 1.0f, rise = 0.5f;
        const float z = front - depth * (static_cast<float>(tier) + 0.5f);
        const float top = 0.4f + rise * static_cast<float>(tier + 1);
        // Centred at half its height, so each step reaches down to the ground and leaves no gap
        // under the higher rows.
        stand.AddBox({0, top / 2, z}, {34, top, depth});
        // The six lower rows get blue seats, the two upper ones stay concrete. The seat box is
        // 0.44 high and centred 0.22 above the step, so it rests on it.
        ScenePalette::Paint(stand, tier < 6 ? ScenePalette::SeatBlue : ScenePalette::ConcreteDark);
        stand.AddBox({0, top + 0.22f, z + 0.2f}, {33, 0.44f, 0.35f});
    }
    ScenePalette::Paint(stand, ScenePalette::RoofRed);
    // Before the tilt the roof runs from front + 0.5 to front - 9.5, over all eight tiers and the
    // columns behind them.
    stand.AddBox({0, 7.6f, front - 4.5f}, {36, 0.3f, 10}, Kit::Quaternion::Euler(-6, 0, 0));
    ScenePalette::Paint(stand, ScenePalette::SteelDark);
    for (float x : {-17.0f, -8.5f, 0.0f, 8.5f, 17.0f})
        stand.AddBox({x, 3.8f, front - 8.8f}, {0.25f, 7.6f, 0.25f});
    SceneMeshes::Palette(&s.info, root, "Stand", stand, &theme, SurfaceKind::Scene);
}

// Placement, size and colour all come from one generator seeded with 77. The order of the draws is
// therefore part of the layout: adding, removing or moving one changes the trees that follow.
void Trees(VenueTestScene& s, Kit::Transform& root, const RaceVisualTheme& theme) {
    MeshBuilder trees;
    SeededRandom random(77);
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(random.NextDouble()) * s.path.LapLength();
        const float out = 20 + static_cast<float>(random.NextDouble()) * 40;
        Vector3 at = s.path.PointAtS(t, out);
        // A rejected spot is not drawn again, so 60 is the upper limit rather than the number of
        // trees.
        if (at.z < -45 && at.x > -40 && at.x < 40) continue;  // keep the stand's front clear
        const float h = 5 + static_cast<float>(random.NextDouble()) * 4;
        // Adding a drawn number to a palette entry needs the trunk colours to stay next to each
        // other in the palette; the conifer and leaf colours below rely on the same.
        ScenePalette::Paint(trees, ScenePalette::Trunk0 + random.Next(3));
        trees.AddPrism(at, 0.3f, 0.2f, h * 0.45f, 5);
        // Either crown starts below the trunk's top, so no gap shows. With h = 6 the trunk ends at
        // 2.7, the cone runs from 1.5 to 6.6 and the blob from 2.1 to 5.7.
        if (random.Next(3) == 0) {
            ScenePalette::Paint(trees, ScenePalette::ConiferDark + random.Next(2));
            trees.AddCone(at + Vector3{0, h * 0.25f, 0}, h * 0.28f, h * 0.85f, 7);
        } else {
            ScenePalette::Paint(trees, ScenePalette::Leaf0 + random.Next(ScenePalette::LeafCount));
            trees.AddBlob(at + Vector3{0, h * 0.65f, 0}, {h * 0.3f, h * 0.3f, h * 0.3f}, 8);
        }
    }
    SceneMeshes::Palette(&s.info, root, "Trees", trees, &theme, SurfaceKind::Scene);
}

void Signs(VenueTestScene& s, Kit::Transform& root, const RaceVisualTheme& theme, float halfWidth) {
    MeshBuilder boards;
    // Sponsor boards along the outer rail of the home straight, facing the infield, and the finish sign.
    for (int i = 0; i < 6; ++i) {
        const float t = 8 + static_cast<float>(i) * 14;
        // The board spans heights 0.2 to 0.9, under the rail at 1.05, and stands 0.6 outside it.
        // The remainder starts the sponsors again if there are fewer than six.
        SceneMeshes::AddSignPanel(boards, s.path.PointAtS(t, halfWidth + 0.9f) + Vector3{0, 0.55f, 0},
                                  {0, 0, 1}, 5.5f, 0.7f, i % SignAtlas::SponsorCount);
    }
    const Vector3 post = s.path.PointAtS(s.path.FinishS(), halfWidth + 1.2f);
    // The post's head is 0.15 thick, so its face is 0.075 from the centre; 0.09 puts the panel
    // just in front of it.
    SceneMeshes::AddSignPanel(boards, post + Vector3{0, 3.2f, 0.09f}, {0, 0, 1}, 1.1f, 0.6f,
                              SignAtlas::IndexOf("FINISH"));
    // Hangs 0.1 in front of the stand's first tier, its upper edge at 7.35, below the roof's
    // centre height of 7.6.
    SceneMeshes::AddSignPanel(boards, {0, 6.6f, -s.path.TurnRadius() - 11.9f}, {0, 0, 1}, 12, 1.5f,
                              SignAtlas::IndexOf("GRANDSTAND"));
    SceneMeshes::Sign(&s.info, root, "Boards", boards, &theme);
}

}  // namespace

void BuildVenueTestScene(VenueTestScene& s) {
    const RaceVisualTheme& theme = RaceVisualTheme::Default();
    // One unit wider than half the track on either side. Ground, rails and signs take the same
    // value, so their edges line up.
    const float halfWidth = s.path.TrackWidth() / 2 + 1;

    Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.62f, 0.72f, 1}, {0.42f, 0.44f, 0.42f, 1},
                                                 {0.25f, 0.24f, 0.2f, 1});
    Kit::Gfx::RenderQuality::SetShadowDistance(60);

    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    cameraObject.Transform().SetPosition({26, 7, -22});
    cameraObject.Transform().LookAt({-8, 1.5f, -46});
    s.camera = &cameraObject.AddComponent<Kit::Gfx::Camera>();
    s.camera->SetFieldOfView(55);
    // The ground's diagonal is about 656, so a far plane at 700 does not cut it off from a camera
    // standing on it.
    s.camera->SetFarClipPlane(700);
    s.camera->SetClearFlags(Kit::Gfx::ClearMode::SolidColor);

    Kit::SceneObject& sun = Kit::SceneObject::Create("Sun");
    // The vector is the way the light travels, down and towards -z. Its length is about 1.03,
    // hence the normalising.
    sun.Transform().SetRotation(Kit::Quaternion::LookRotation(Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
    auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
    light.SetIntensity(1.6f);
    light.SetColor({1, 0.96f, 0.88f, 1});
    light.SetShadows(Kit::Gfx::LightShadows::Soft);

    Kit::SceneObject& track = Kit::SceneObject::Create("Track");
    // Set before the helpers run, because they pass s.info on to SceneMeshes. It is a pointer to
    // the track's transform, valid while that object lives.
    s.info.Root = &track.Transform();
    Ground(s, track.Transform(), theme, halfWidth);
    Rails(s, track.Transform(), theme, halfWidth);
    Stand(s, track.Transform(), theme);
    Trees(s, track.Transform(), theme);
    Signs(s, track.Transform(), theme, halfWidth);

    // No packaged sky: the camera clears to the kit's own daylight sky.
    RealSky::Apply("SkyDay");
    s.camera->SetClearFlags(Kit::Gfx::ClearMode::Sky);
}

}  // namespace Games::HorseRacing::Testing
