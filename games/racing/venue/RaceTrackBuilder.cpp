/*
 * Build places everything from the layout's width, start, finish and end, with the track centred
 * on x = 0 and running towards positive z. One "Track" object under the parent holds all the
 * parts, and the part lambda supplies that root and the theme to each call. Flat layers are told
 * apart by small height steps, so their order in y matters more than the order of creation. The
 * object count is taken last, by walking the finished tree.
 */
#include "games/racing/venue/RaceTrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/racing/engine/TrackLayout.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/RaceVisualUtil.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using Kit::Gfx::PrimitiveType;

// The object itself is left out: each child adds one plus its own descendants, so a childless
// object gives 0.
int32_t CountDescendants(const Kit::SceneObject& object) {
    int32_t count = 0;
    for (size_t i = 0; i < object.ChildCount(); ++i) count += 1 + CountDescendants(object.Child(i));
    return count;
}

}  // namespace

RaceTrackInfo RaceTrackBuilder::Build(const TrackLayout& layout, const RaceVisualTheme* theme,
                                      Kit::Transform& parent) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    Kit::SceneObject& track = Kit::SceneObject::Create("Track", &parent.Owner());
    Kit::Transform& root = track.Transform();
    RaceTrackInfo info;
    info.Root = &root;
    const float w = layout.TrackWidth(), e = layout.EndZ(), finish = layout.FinishZ();
    // These are the middle and length of the span from the back of the start area to the end. With
    // e = 100, zc is 44 and lz is 112, covering -12 to 100.
    const float zc = (e - StartAreaLength) / 2, lz = e + StartAreaLength;
    auto part = [&](PrimitiveType type, const std::string& name, Vector3 position, Vector3 scale,
                    Kit::Color colour) {
        return &RaceVisualUtil::Part(type, name, root, position, scale, colour, theme);
    };
    // The grass top lies at -0.01, the bands at 0.01, lane lines at 0.04, the start and finish
    // lines at 0.05 and the checker at 0.055. Equal heights would make overlapping surfaces
    // flicker. The extra 160 gives 80 units of grass beyond each end.
    part(PrimitiveType::Cube, "Grass", {0, -0.06f, zc}, {220, 0.1f, lz + 160}, look.grass);
    // Rounding up leaves a shorter last band: a finish at 110 gives six bands, the last starting
    // at 100 with length 10 and centre 105.
    const int bands = static_cast<int>(std::ceil(finish / BandLength));
    for (int i = 0; i < bands; ++i) {
        const float start = BandLength * static_cast<float>(i), l = std::min(finish - start, BandLength);
        part(PrimitiveType::Cube, "Band " + std::to_string(i), {0, -0.02f, start + l / 2}, {w + 2, 0.06f, l},
             i % 2 == 0 ? look.trackLight : look.trackDark);
    }
    // The centre -6 and length 12 cover -12 to 0, in step with StartAreaLength; changing that
    // constant means changing these two numbers as well.
    part(PrimitiveType::Cube, "Start area", {0, -0.02f, -6}, {w + 2, 0.06f, 12}, look.startArea);
    part(PrimitiveType::Cube, "Run-out", {0, -0.02f, finish + layout.RunOutLength() / 2},
         {w + 2, 0.06f, layout.RunOutLength()}, look.startArea);
    // The loop includes LaneCount, since n lanes have n + 1 edges. Four lanes of width 1.5 put
    // lines at -3, -1.5, 0, 1.5 and 3.
    for (int i = 0; i <= layout.LaneCount(); ++i)
        part(PrimitiveType::Cube, "Lane line " + std::to_string(i),
             {(static_cast<float>(i) - static_cast<float>(layout.LaneCount()) / 2) * layout.LaneWidth(),
              0.03f, zc},
             {0.07f, 0.02f, lz}, look.laneLine);
    info.LaneDividerCount = layout.LaneCount() + 1;
    info.StartLine = &part(PrimitiveType::Cube, "Start line", {0, 0.04f, layout.StartZ()}, {w, 0.02f, 0.5f},
                           look.startLine)
                          ->Transform();
    info.FinishLine =
        &part(PrimitiveType::Cube, "Finish line", {0, 0.04f, finish}, {w, 0.02f, 0.6f}, look.finishLine)
             ->Transform();
    // The finish line ends 0.3 past the finish and this strip runs from 0.3 to 0.9 past it, so the
    // two meet without overlapping.
    part(PrimitiveType::Cube, "Finish checker", {0, 0.045f, finish + 0.6f}, {w, 0.02f, 0.6f},
         look.finishChecker);

    Kit::Gfx::TextMesh& start =
        RaceVisualUtil::Label("START text", root, {0, 0.08f, -5}, "START", Kit::Color::White(), 0.13f, 64);
    // A quarter turn about the x axis lays the text along the ground.
    start.Owner().Transform().SetRotation(Kit::Quaternion::AngleAxis(90, Vector3::Right()));

    part(PrimitiveType::Cylinder, "Gantry post L", {-(w / 2 + 0.6f), 2.2f, finish}, {0.35f, 2.2f, 0.35f},
         look.gantry);
    part(PrimitiveType::Cylinder, "Gantry post R", {w / 2 + 0.6f, 2.2f, finish}, {0.35f, 2.2f, 0.35f},
         look.gantry);
    // The beam spans the distance between the post centres plus 0.4 on each side; a width of 8
    // gives 10.
    part(PrimitiveType::Cube, "Gantry beam", {0, 4.6f, finish}, {2 * (w / 2 + 0.6f) + 0.8f, 0.9f, 0.4f},
         look.gantry);
    // The beam's near face is at finish - 0.2, so the text sits 0.1 in front of it, on the side
    // the runners come from.
    RaceVisualUtil::Label("FINISH text", root, {0, 4.6f, finish - 0.3f}, "FINISH", Kit::Color::White(), 0.4f,
                          64);

    part(PrimitiveType::Cube, "Rail L", {-(w / 2 + 1.1f), 0.45f, zc}, {0.12f, 0.12f, lz}, look.rail);
    part(PrimitiveType::Cube, "Rail R", {w / 2 + 1.1f, 0.45f, zc}, {0.12f, 0.12f, lz}, look.rail);
    part(PrimitiveType::Cube, "Stand", {w / 2 + 11.1f, 2.5f, finish - 12}, {10, 5, 40}, look.standBase);
    // The crowd block fills the 4 units of the stand nearest the track and starts at height 4.8,
    // sunk 0.2 into the stand's top at 5 so no gap shows.
    part(PrimitiveType::Cube, "Stand crowd", {w / 2 + 8.1f, 5.4f, finish - 12}, {4, 1.2f, 38}, look.crowd);
    for (int i = 0; i < 8; ++i) {
        // Even trees go left and odd ones right, at three staggered distances. Tree 4 is at x =
        // -(w / 2 + 19.1), z = 240; z does not depend on the track's length.
        const float x = (w / 2 + 1.1f + 14 + 4 * static_cast<float>(i % 3)) * (i % 2 == 1 ? 1.0f : -1.0f);
        const float z = 40 + 50 * static_cast<float>(i);
        part(PrimitiveType::Cylinder, "Trunk " + std::to_string(i), {x, 1.5f, z}, {0.7f, 1.5f, 0.7f},
             look.trunk);
        part(PrimitiveType::Sphere, "Leaves " + std::to_string(i), {x, 4.2f, z}, {4, 4, 4}, look.leaves);
    }
    info.ObjectCount = CountDescendants(track);
    return info;
}

}  // namespace Games::HorseRacing
