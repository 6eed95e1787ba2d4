/*
 * Finds the stand's place beside the track, draws the finish line and hands the stand, props and
 * vegetation to their own builders. Steps packs this work into closures that write to one shared
 * CurvedTrackInfo, and Build simply runs them back to back. StandFor only returns a layout: the
 * caller has to put one into info.Stand before the stand step runs.
 */
#include "games/racing/venue/TrackDressing.h"

#include <algorithm>
#include <string>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/StandBuilder.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/Vegetation.h"
#include "games/racing/venue/VenueProps.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {
namespace {

// The mesh is shared between info.Meshes and the new scene object.
void Add(CurvedTrackInfo& info, Kit::Transform& root, const std::string& name, const MeshBuilder& builder,
         Kit::Color color, const RaceVisualTheme* theme) {
    auto mesh = builder.ToMesh(name);
    info.Meshes.push_back(mesh);
    Kit::SceneObject& object = RaceVisualUtil::MeshObject(name, root, mesh, color, theme, SurfaceKind::Flat);
    object.GetComponent<Kit::Gfx::MeshRenderer>()->SetReceiveShadows(false);
}

void BuildFinishChecker(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                        CurvedTrackInfo& info) {
    // Two columns per lane. The odd ones are black and the even ones white, in two rows that meet
    // at f + 0.3, so no squares overlap.
    const int n = 2 * path.LaneCount();
    const float w = path.TrackWidth() / 2, f = path.FinishS();
    MeshBuilder black, white;
    // Maps a column border to an offset from -w to w: with w = 4 and n = 8, border 3 lies at 2 * 4
    // * 3 / 8 - 4 = -1.
    auto edge = [&](int i) {
        return 2 * w * std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f) - w;
    };
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 1)
            black.AddRibbon(path, edge(i), edge(i + 1), 0.05f, f - 0.3f, f + 0.3f, 1);
        else
            white.AddRibbon(path, edge(i), edge(i + 1), 0.055f, f + 0.3f, f + 0.9f, 1);
    }
    Add(info, root, "Finish checker black", black, {0.07f, 0.07f, 0.09f, 1}, theme);
    Add(info, root, "Finish checker white", white, {0.94f, 0.94f, 0.92f, 1}, theme);
}

}  // namespace

GrandstandLayout TrackDressing::StandFor(const TrackPath& path, float halfWidth) {
    Kit::Vector3 p, f;
    // For a straight of 100, a turn radius of 30 and a halfWidth of 6, s is 44, the centreline
    // point is (-6, 0, -30) and the stand's centre ends up at z = -47, on the outer side.
    path.Centerline(path.StraightLength() / 2 + StandAheadOfFinish, p, f);
    return GrandstandLayout(p + TrackPath::Right(f) * (halfWidth + StandOffset),
                            Kit::Quaternion::LookRotation(f, Kit::Vector3::Up()));
}

void TrackDressing::Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                          CurvedTrackInfo& info, float halfWidth) {
    for (const VenueStep& step : Steps(path, theme, root, halfWidth)) step(info);
}

std::vector<VenueStep> TrackDressing::Steps(const TrackPath& path, const RaceVisualTheme* theme,
                                            Kit::Transform& root, float halfWidth) {
    // Pointers are taken so that the closures copy an address, not the path or the root itself.
    // Both objects, and the theme, must therefore outlive the returned steps.
    const TrackPath* p = &path;
    Kit::Transform* r = &root;
    return {
        [=](CurvedTrackInfo& info) { BuildFinishChecker(*p, theme, *r, info); },
        [=](CurvedTrackInfo& info) {
            // Tested when the step runs, not when the list is made. Without a stand this step does
            // nothing and the others still run.
            if (info.Stand) StandBuilder::Build(*info.Stand, theme, *r, info, *p, halfWidth);
        },
        [=](CurvedTrackInfo& info) { VenueProps::Build(*p, theme, *r, info, halfWidth); },
        [=](CurvedTrackInfo& info) { Vegetation::Build(*p, theme, *r, info, halfWidth); },
    };
}

}  // namespace Games::HorseRacing
