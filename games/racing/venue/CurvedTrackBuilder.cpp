/*
 * Assembles the venue as a list of steps that add objects under one "Track" root and note their
 * results in a shared CurvedTrackInfo. Stage makes the root and queues the ground, then lane lines
 * with rails, then gates, finish and stand platform, and last the dressing. Build hands that same
 * list to BuildAll, so the staged and the direct venue come from one definition. The steps hold
 * pointers to the path, theme and root rather than copies.
 */
#include "games/racing/venue/CurvedTrackBuilder.h"

#include "games/racing/venue/GroundBuilder.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/TrackDressing.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/TrackStructures.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {
namespace {

using P = ScenePalette;

// Puts all the lines in one mesh, hence the divider mesh count of 1.
void BuildLaneLines(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                    CurvedTrackInfo& info) {
    MeshBuilder b;
    const int n = path.LaneCount();
    // n lanes have n + 1 edges, so the loop includes n. With 8 lanes the offsets run from -4 to 4
    // lane widths, centred on the path.
    for (int i = 0; i <= n; ++i) {
        const float offset = (static_cast<float>(i) - static_cast<float>(n) / 2) * path.LaneWidth();
        b.AddRibbon(path, offset - 0.05f, offset + 0.05f, 0.03f, path.StartS(),
                    path.StartS() + path.RaceLength(), 2);
    }
    auto mesh = b.ToMesh("Lane lines");
    info.Meshes.push_back(mesh);
    info.LaneDividerMeshCount = 1;
    Kit::SceneObject& object = RaceVisualUtil::MeshObject("Lane lines", root, mesh, {0.9f, 0.9f, 0.86f, 1},
                                                          theme, SurfaceKind::Flat);
    object.GetComponent<Kit::Gfx::MeshRenderer>()->SetReceiveShadows(false);
}

// Adds the mesh to info.Meshes, the list that owns the venue's generated meshes, and returns the
// object so that the caller can keep its transform.
Kit::SceneObject& FlatBand(CurvedTrackInfo& info, Kit::Transform& root, const char* name,
                           const MeshBuilder& b, Kit::Color color, const RaceVisualTheme* theme) {
    auto mesh = b.ToMesh(name);
    info.Meshes.push_back(mesh);
    return RaceVisualUtil::MeshObject(name, root, mesh, color, theme, SurfaceKind::Flat);
}

void BuildFinishLine(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                     CurvedTrackInfo& info, float halfWidth) {
    const float f = path.FinishS(), w = path.TrackWidth();
    MeshBuilder line;
    // At 0.04 the band lies above the lane lines at 0.03, so the surfaces do not coincide and
    // flicker where they cross.
    line.AddRibbon(path, -w / 2, w / 2, 0.04f, f - 0.3f, f + 0.3f, 1);
    info.FinishLine = &FlatBand(info, root, "Finish line", line, {0.94f, 0.94f, 0.92f, 1}, theme).Transform();
    MeshBuilder checker;
    // Starts at f + 0.3, where the finish line ends, and is as deep as it, 0.6.
    checker.AddRibbon(path, -w / 2, w / 2, 0.045f, f + 0.3f, f + 0.9f, 1);
    FlatBand(info, root, "Finish checker", checker, {0.07f, 0.07f, 0.09f, 1}, theme);

    TrackStructures::BuildFinishStructures(path, theme, root, info, halfWidth);

    MeshBuilder markers;
    for (float q : {0.25f, 0.5f, 0.75f}) {
        // Posts stand at the quarters of the race: 100, 200 and 300 past the start for a length of
        // 400. The offset puts them 0.7 beyond halfWidth, outside the rails.
        const Kit::Vector3 at = path.PointAtS(path.StartS() + q * path.RaceLength(), -0.7f - halfWidth);
        P::Paint(markers, P::PostRed);
        markers.AddPrism(at, 0.1f, 0.1f, 1.3f, 8, 0);
        // Paint is called before the prism it colours. The white band is 0.105 against the post's
        // 0.1, so it stands just proud of the red instead of being hidden inside it.
        P::Paint(markers, P::PostWhite);
        markers.AddPrism(at + Kit::Vector3{0, 0.5f, 0}, 0.105f, 0.105f, 0.25f, 8, 0);
    }
    SceneMeshes::Palette(&info, root, "Distance markers", markers, theme, SurfaceKind::Scene, false, true);
}

void BuildStandPlatform(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                        CurvedTrackInfo& info, float halfWidth) {
    // Has to be set first: the platform takes its position and rotation from this layout.
    info.Stand = TrackDressing::StandFor(path, halfWidth);
    // The centre is raised by 0.2, half the 0.4 thickness, so the underside is level with the
    // stand's origin. The length of 34 matches the layout's seats, which start from -17.
    Kit::SceneObject& platform = RaceVisualUtil::Part(
        Kit::Gfx::PrimitiveType::Cube, "Grandstand", root, info.Stand->Origin() + Kit::Vector3{0, 0.2f, 0},
        {9, 0.4f, 34}, RaceVisualTheme::Or(theme).standBase, theme);
    platform.Transform().SetRotation(info.Stand->Rotation());
    info.Grandstand = &platform.Transform();
}

}  // namespace

VenueSteps CurvedTrackBuilder::Stage(const TrackPath& path, const RaceVisualTheme* theme,
                                     Kit::Transform& parent) {
    Kit::SceneObject& track = Kit::SceneObject::Create("Track", &parent.Owner());
    Kit::Transform* root = &track.Transform();
    VenueSteps venue;
    venue.info.Root = root;
    // A track 10 wide gives 5 + 1 = 6. Ground, rails, finish, stand and dressing all get this one
    // value, so they agree on where the track's edge is.
    const float halfWidth = path.TrackWidth() * 0.5f + Margin;
    // Captured in place of the reference, because [=] on path itself would copy the whole
    // TrackPath into each step.
    const TrackPath* p = &path;
    venue.steps = GroundBuilder::Steps(path, theme, *root, halfWidth);
    venue.steps.emplace_back([=](CurvedTrackInfo& info) {
        BuildLaneLines(*p, theme, *root, info);
        TrackStructures::BuildRails(*p, theme, *root, info, halfWidth);
    });
    venue.steps.emplace_back([=](CurvedTrackInfo& info) {
        TrackStructures::BuildGates(*p, theme, *root, info);
        BuildFinishLine(*p, theme, *root, info, halfWidth);
        BuildStandPlatform(*p, theme, *root, info, halfWidth);
    });
    for (VenueStep& step : TrackDressing::Steps(path, theme, *root, halfWidth))
        venue.steps.push_back(std::move(step));
    return venue;
}

CurvedTrackInfo CurvedTrackBuilder::Build(const TrackPath& path, const RaceVisualTheme* theme,
                                          Kit::Transform& parent) {
    return BuildAll(Stage(path, theme, parent));
}

}  // namespace Games::HorseRacing
