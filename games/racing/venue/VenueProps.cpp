/*
 * Places the venue's props as painted boxes, prisms, tubes and sign panels. Each helper gathers
 * its shapes in local MeshBuilders, with a Paint call ahead of the shapes it colours, then passes
 * them to SceneMeshes with the root and info. Trackside pieces are set out from a distance s round
 * the lap, with positive offsets on the outer rail's side and negative ones towards the infield.
 * Pieces by the stand use its own coordinates, turned into world space by the layout. Build runs
 * the helpers in turn, and info.Stand must already be set by then for the stand's pieces to
 * appear.
 */
#include "games/racing/venue/VenueProps.h"

#include <algorithm>
#include <cmath>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/TrackFrame.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using P = ScenePalette;

// Both faces of a triangle.
void DoubleSided(MeshBuilder& b, Vector3 a, Vector3 c, Vector3 d) {
    b.AddTriangle(a, c, d);
    // Swapping the last two corners reverses the winding, so the triangle shows from behind too
    // when back faces are culled.
    b.AddTriangle(a, d, c);
}

// Places shapes in the stand's own coordinates. It holds references, so both the layout and the
// builder must outlive it. Box takes a centre: a wall 3.6 high that stands on the ground has y =
// 1.8.
struct StandBoxes {
    const GrandstandLayout& stand;
    MeshBuilder& b;
    void Box(float x, float y, float z, float sx, float sy, float sz) const {
        b.AddBox(stand.ToWorld({x, y, z}), {sx, sy, sz}, stand.Rotation());
    }
    Vector3 At(float x, float y, float z) const { return stand.ToWorld({x, y, z}); }
};

void BuildBoards(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                 CurvedTrackInfo& info, float halfWidth) {
    // The first board stands at 6, so a shorter lap gets none. Written as a negation, the test
    // also turns away a NaN length.
    if (!(path.LapLength() > 6)) return;
    MeshBuilder panels, frames;
    const float o = halfWidth + 1.5f;
    for (int c = 0;; ++c) {
        // Worked out from the counter and not by repeated adding, so rounding doesn't build up: 6,
        // 15.5, 25 and so on.
        const float s = 6 + 9.5f * static_cast<float>(c);
        if (!(s < path.LapLength())) break;
        // Keeps boards clear of a point 6 short of half the straight's length, and of the start
        // and finish. The counter still advances on a skip, so the remaining boards keep their
        // places and sponsors.
        if (VenueProps::Near(path, s, path.StraightLength() / 2 - 6, 20) ||
            VenueProps::Near(path, s, path.StartS(), 10) || VenueProps::Near(path, s, path.FinishS(), 6))
            continue;
        const TrackFrame g(path, s);
        // The panel faces -g.R, back towards the track. The modulo repeats the sponsors in turn
        // and relies on their having the atlas indexes from 0 up.
        SceneMeshes::AddSignPanel(panels, g.At(o, 1, 0), -g.R, 5, 0.78f, c % SignAtlas::SponsorCount);
        P::Paint(frames, P::SteelDark);
        // The backing is 0.05 thick and centred 0.03 behind the panel, so its front lies 0.005
        // behind the sign and the two surfaces don't coincide.
        frames.AddBox(g.At(o + 0.03f, 1, 0), {0.05f, 0.9f, 5.2f}, g.Q);
        frames.AddPrism(g.At(o + 0.05f, 0, -2.2f), 0.05f, 0.05f, 1.45f, 6);
        frames.AddPrism(g.At(o + 0.05f, 0, 2.2f), 0.05f, 0.05f, 1.45f, 6);
    }
    SceneMeshes::Sign(&info, root, "Sponsor boards", panels, theme);
    SceneMeshes::Palette(&info, root, "Board frames", frames, theme, SurfaceKind::SceneMetal);
}

void BuildPlazaFurniture(const GrandstandLayout& stand, const RaceVisualTheme* theme, Kit::Transform& root,
                         CurvedTrackInfo& info) {
    MeshBuilder b;
    const StandBoxes s{stand, b};
    const float benchX = GrandstandLayout::FrontX() - 2.6f;
    for (int i = 0;; ++i) {
        // Gives benches at -14.5, -8, -1.5, 5 and 11.5; the next would be 18, past the limit of
        // 17.
        const float z = -14.5f + 6.5f * static_cast<float>(i);
        if (!(z < 17)) break;
        P::Paint(b, P::BenchSlat);
        s.Box(benchX, 0.5f, z, 0.4f, 0.06f, 1.6f);
        s.Box(benchX + 0.2f, 0.78f, z, 0.06f, 0.42f, 1.6f);
        P::Paint(b, P::SteelDark);
        s.Box(benchX + 0.05f, 0.25f, z - 0.7f, 0.45f, 0.5f, 0.06f);
        s.Box(benchX + 0.05f, 0.25f, z + 0.7f, 0.45f, 0.5f, 0.06f);
    }
    const float binX = GrandstandLayout::FrontX() - 1.2f;
    for (int i = 0;; ++i) {
        // The step of 13 is two bench steps, so each bin stands 2.7 past every second bench:
        // -11.8, 1.2 and 14.2. Changing one spacing alone can put a bin into a bench.
        const float z = -11.8f + 13 * static_cast<float>(i);
        if (!(z < 17)) break;
        P::Paint(b, P::BinGreen);
        b.AddPrism(s.At(binX, 0, z), 0.28f, 0.24f, 0.85f, 8);
        P::Paint(b, P::SteelDark);
        b.AddPrism(s.At(binX, 0.85f, z), 0.3f, 0.3f, 0.05f, 8);
    }
    SceneMeshes::Palette(&info, root, "Plaza furniture", b, theme, SurfaceKind::Scene);
}

void BuildBackOfStand(const GrandstandLayout& stand, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info) {
    MeshBuilder b, signs;
    const StandBoxes s{stand, b};
    for (float z : {-10.0f, 9.0f}) {
        P::Paint(b, P::Brick);
        s.Box(10, 1.8f, z, 6, 3.6f, 7);
        P::Paint(b, P::RoofGrey);
        // The roof's underside is 3.75 - 0.15 = 3.6, the top of the walls, and it overhangs them
        // by 0.3 on each side.
        s.Box(10, 3.75f, z, 6.6f, 0.3f, 7.6f);
        P::Paint(b, P::GlassDark);
        // The wall's face is at x = 10 - 3 = 7. The pane runs from 6.955 to 7.005, so it stands
        // proud of the brick while its back is sunk in.
        s.Box(6.98f, 1.9f, z, 0.05f, 1.1f, 3.4f);
        P::Paint(b, P::SteelDark);
        s.Box(6.96f, 1, z + 3, 0.06f, 2, 0.9f);
    }
    P::Paint(b, P::ConcreteLight);
    s.Box(0, 1.7f, 23 - 2.4f, 0.8f, 3.4f, 0.8f);
    s.Box(0, 1.7f, 23 + 2.4f, 0.8f, 3.4f, 0.8f);
    P::Paint(b, P::RoofRed);
    // The beam spans heights 3.3 to 4.1 and so overlaps the tops of the 3.4 high posts by 0.1.
    s.Box(0, 3.7f, 23, 1, 0.8f, 6.4f);
    // Sign panels take a world direction, so the stand's x axis is rotated once here for the signs
    // below.
    const Vector3 across = stand.Rotation() * Vector3{1, 0, 0};
    const int tickets = SignAtlas::IndexOf("TICKETS");
    // The beam is 1 deep, so 0.52 from its centre puts each sign 0.02 clear of its face.
    SceneMeshes::AddSignPanel(signs, s.At(0, 3.7f, 23) + across * 0.52f, across, 5, 0.6f, tickets);
    SceneMeshes::AddSignPanel(signs, s.At(0, 3.7f, 23) - across * 0.52f, -across, 5, 0.6f, tickets);
    const std::pair<float, const char*> directions[] = {{-20.0f, "PADDOCK"}, {20.0f, "WINNERS CIRCLE"}};
    for (const auto& [z, text] : directions) {
        P::Paint(b, P::SteelDark);
        b.AddPrism(s.At(GrandstandLayout::FrontX() - 1, 0, z), 0.06f, 0.05f, 2.2f, 6);
        // The 0.07 offset is more than the post's radius of 0.06, which keeps the post from poking
        // through the sign.
        SceneMeshes::AddSignPanel(signs, s.At(GrandstandLayout::FrontX() - 1, 2, z) - across * 0.07f, -across,
                                  1.9f, 0.3f, SignAtlas::IndexOf(text));
    }
    SceneMeshes::Palette(&info, root, "Service buildings", b, theme, SurfaceKind::Scene);
    SceneMeshes::Sign(&info, root, "Venue signs", signs, theme);
}

void BuildInfield(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                  CurvedTrackInfo& info, float halfWidth) {
    MeshBuilder b, signs;
    const TrackFrame g(path, path.FinishS() + 8);
    const Vector3 board = g.At(-(halfWidth + 13), 0, 0);
    P::Paint(b, P::Black);
    b.AddBox(board + g.U * 3.6f, {0.35f, 3.4f, 8.6f}, g.Q);
    P::Paint(b, P::SteelDark);
    // The legs reach a height of 2 and the board starts at 3.6 - 1.7 = 1.9, so they run 0.1 into
    // it and leave no gap.
    b.AddPrism(board - g.F * 3.4f, 0.14f, 0.12f, 2, 8);
    b.AddPrism(board + g.F * 3.4f, 0.14f, 0.12f, 2, 8);
    // Half the board's thickness is 0.175, so 0.2 leaves the panels 0.025 in front of either face.
    // Front looks along +R, towards the track, because the board stands at a negative offset.
    const Vector3 front = board + g.R * 0.2f, back = board - g.R * 0.2f;
    SceneMeshes::AddSignPanel(signs, front + g.U * 4.7f, g.R, 7.6f, 0.95f, SignAtlas::IndexOf("TOTE"));
    SceneMeshes::AddSignPanel(signs, front + g.U * 3.6f, g.R, 7.6f, 0.95f, SignAtlas::IndexOf("RACE DAY"));
    SceneMeshes::AddSignPanel(signs, front + g.U * 2.5f, g.R, 7.6f, 0.95f, SignAtlas::IndexOf("TURF CLUB"));
    SceneMeshes::AddSignPanel(signs, back + g.U * 3.6f, -g.R, 7.6f, 1.2f, SignAtlas::IndexOf("TURF CLUB"));

    const TrackFrame f(path, path.StartS() + 40);
    P::Paint(b, P::HayBale);
    // Bales are 1 across and 1.3 apart, which leaves gaps of 0.3; odd ones are shifted sideways by
    // 0.3 to break the line.
    for (int i = 0; i < 6; ++i)
        b.AddPrism(f.At(-(halfWidth + 12) + (i % 2 == 1 ? 0.3f : 0.0f), 0, 1.3f * static_cast<float>(i)),
                   0.5f, 0.5f, 0.9f, 10);
    const Vector3 t = f.At(-(halfWidth + 16), 0, 10);
    // Offsets from one point along one frame's axes, so the vehicles' parts stay rigidly together
    // even where the track bends.
    auto rel = [&](float across, float height, float along) {
        return t + f.R * across + f.U * height + f.F * along;
    };
    P::Paint(b, P::TractorGreen);
    b.AddBox(rel(0, 0.95f, 0), {1.4f, 0.9f, 2.6f}, f.Q);
    b.AddBox(rel(0, 1.9f, -0.3f), {1.3f, 1.1f, 1.3f}, f.Q);
    P::Paint(b, P::GlassDark);
    // Slightly larger than the cab it surrounds, 1.34 against 1.3, so the glass shows as a band
    // 0.02 outside it.
    b.AddBox(rel(0, 1.95f, -0.3f), {1.34f, 0.7f, 1.34f}, f.Q);
    P::Paint(b, P::Rubber);
    for (float a : {-0.8f, 0.8f}) {
        // Each wheel's centre height equals its radius, 0.55 here and 0.4 below, so the wheels
        // just touch the ground. Change both together.
        b.AddTube(rel(a - 0.12f, 0.55f, -0.8f), rel(a + 0.12f, 0.55f, -0.8f), 0.55f, 10);
        b.AddTube(rel(a - 0.08f, 0.4f, 0.9f), rel(a + 0.08f, 0.4f, 0.9f), 0.4f, 10);
    }
    P::Paint(b, P::SteelMid);
    b.AddBox(rel(0, 0.35f, -2.4f), {3.2f, 0.12f, 0.8f}, f.Q);
    P::Paint(b, P::TruckBlue);
    b.AddBox(rel(0, 1, 8), {1.7f, 1.2f, 2}, f.Q);
    P::Paint(b, P::RailGrey);
    b.AddTube(rel(0, 1.9f, 6.7f), rel(0, 1.9f, 9.6f), 0.55f, 10);
    SceneMeshes::Palette(&info, root, "Infield equipment", b, theme, SurfaceKind::Scene);
    SceneMeshes::Sign(&info, root, "Tote board signs", signs, theme);
}

void BuildFlags(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                CurvedTrackInfo& info, float halfWidth) {
    MeshBuilder b;
    if (path.LapLength() > 12) {
        const int colours[] = {P::PostRed, P::White, P::PaddingBlue};
        for (int c = 0;; ++c) {
            const float s = 12 + 36 * static_cast<float>(c);
            if (!(s < path.LapLength())) break;
            const Vector3 foot = path.PointAtS(s, -(halfWidth + 2.2f));
            const Vector3 f = path.ForwardAtS(s);
            P::Paint(b, P::RailGrey);
            b.AddPrism(foot, 0.07f, 0.045f, 5, 6);
            P::Paint(b, colours[c % 3]);
            const Vector3 k = foot + Vector3{0, 4.9f, 0};
            // The pennant hangs from 4.9 down to 4.15 on the pole, with its tip 1.7 along the
            // track at 4.55.
            DoubleSided(b, k, k + f * 1.7f - Vector3{0, 0.35f, 0}, k - Vector3{0, 0.75f, 0});
        }
    }
    // The roof flags depend on the stand, the trackside ones don't, so this test is made here and
    // not in Build.
    if (info.Stand) {
        const GrandstandLayout& stand = *info.Stand;
        const Vector3 along = stand.Rotation() * Vector3{0, 0, 1};
        for (float z : {-17.0f, 17.0f}) {
            const Vector3 foot = stand.ToWorld({1.8f, 7.7f, z});
            P::Paint(b, P::RailGrey);
            b.AddPrism(foot, 0.06f, 0.04f, 2.6f, 6);
            P::Paint(b, P::PostRed);
            const Vector3 k = foot + Vector3{0, 2.5f, 0};
            DoubleSided(b, k, k + along * 1.5f - Vector3{0, 0.3f, 0}, k - Vector3{0, 0.7f, 0});
        }
    }
    SceneMeshes::Palette(&info, root, "Flags and poles", b, theme, SurfaceKind::Scene);
}

}  // namespace

// Shifts the difference by half a lap, wraps it into one lap and measures from the middle, which
// gives the shorter way round. With lap 100, s 98 and target 3: 145 wraps to 45, and 45 is 5 from
// 50. The lap must be above zero, and a distance equal to the margin doesn't count as near.
bool VenueProps::Near(const TrackPath& path, float s, float target, float margin) {
    const float lap = path.LapLength();
    float d = s - target + lap / 2;
    d -= lap * std::floor(d / lap);
    // Rounding in the wrap can leave d just outside the lap.
    d = std::clamp(d, 0.0f, lap);
    return std::fabs(d - lap / 2) < margin;
}

void VenueProps::Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                       CurvedTrackInfo& info, float halfWidth) {
    BuildBoards(path, theme, root, info, halfWidth);
    if (info.Stand) {
        BuildPlazaFurniture(*info.Stand, theme, root, info);
        BuildBackOfStand(*info.Stand, theme, root, info);
    }
    BuildInfield(path, theme, root, info, halfWidth);
    BuildFlags(path, theme, root, info, halfWidth);
}

}  // namespace Games::HorseRacing
