/*
 * Builds the running rails, the starting gate and the finish structures along a TrackPath and
 * hangs them under the given root. Each builder gathers tubes, prisms and boxes in local
 * MeshBuilders and hands each of these to SceneMeshes under one name. The doors are the exception:
 * they are separate objects sharing one mesh, so that each can move, and BuildGates leaves
 * pointers to them in CurvedTrackInfo. Paint sets the colour of the shapes added after it, so the
 * order of Paint and Add calls matters. Rails and finish posts line up when both builders get the
 * same halfWidth.
 */
#include "games/racing/venue/TrackStructures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "games/racing/engine/StartingGate.h"
#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/TrackFrame.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using P = ScenePalette;

}  // namespace

// Both rails stand 0.15 beyond halfWidth: with a halfWidth of 7 the offsets are -7.15 on the
// infield side and 7.15 outside. Rail points and posts are stepped in centreline arc length, so in
// the turns they lie closer together on the inner rail than on the outer one.
void TrackStructures::BuildRails(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                 CurvedTrackInfo& info, float halfWidth) {
    MeshBuilder b;
    const float lap = path.LapLength();
    for (float offset : {-(halfWidth + 0.15f), halfWidth + 0.15f}) {
        std::vector<Vector3> top, middle;
        for (int k = 0;; ++k) {
            const float s = 4.0f * static_cast<float>(k);
            // s is computed from k rather than summed, so rounding does not build up round the
            // lap. The 0.01 keeps a last point that falls on the lap's end, and the negated test
            // also ends the loop if lap is NaN.
            if (!(s <= lap + 0.01f)) break;
            const Vector3 p = path.PointAtS(s, offset);
            top.push_back(p + Vector3{0, TopRailHeight, 0});
            middle.push_back(p + Vector3{0, MidRailHeight, 0});
        }
        P::Paint(b, P::RailWhite);
        b.AddTubePath(top, 0.045f, 5);
        b.AddTubePath(middle, 0.034f, 5);
        for (int k = 0;; ++k) {
            const float s = PostSpacing * static_cast<float>(k);
            // Strictly below lap, because arc position lap is the same place as 0 and would get a
            // second post. The default lap of about 451.3 gives k = 0 to 75, so 76 posts.
            if (!(s < lap)) break;
            const Vector3 p = path.PointAtS(s, offset);
            const Vector3 f = path.ForwardAtS(s);
            P::Paint(b, P::RailGrey);
            b.AddPrism(p, 0.062f, 0.05f, TopRailHeight + 0.06f, 5, std::atan2(f.z, f.x));
            P::Paint(b, P::SteelDark);
            b.AddBox(p + Vector3{0, 0.02f, 0}, {0.22f, 0.04f, 0.22f}, Kit::Quaternion::LookRotation(f));
            P::Paint(b, P::RailWhite);
        }
    }
    SceneMeshes::Palette(&info, root, "Rails", b, theme, SurfaceKind::SceneMetal, true, true);
}

// The middle bars sit at fixed heights from the centre and do not scale, so a door must be taller
// than 1.5 to hold the one at 0.75. BuildGates passes 1.7, which puts the edges at -0.85 and 0.85.
std::shared_ptr<Kit::Gfx::Mesh> TrackStructures::BuildDoorMesh(float width, float height) {
    MeshBuilder b;
    const float x = width / 2, y = height / 2;
    P::Paint(b, P::SteelMid);
    b.AddTube({-x, -y, 0}, {-x, y, 0}, 0.035f, 6);
    b.AddTube({x, -y, 0}, {x, y, 0}, 0.035f, 6);
    b.AddTube({-x, y, 0}, {x, y, 0}, 0.035f, 6);
    b.AddTube({-x, -y, 0}, {x, -y, 0}, 0.035f, 6);
    for (float bar : {-0.25f, 0.1f, 0.45f, 0.75f}) b.AddTube({-x, bar, 0}, {x, bar, 0}, 0.025f, 6);
    b.AddTube({0, -y, 0}, {0, y, 0}, 0.025f, 6);
    P::Paint(b, P::PaddingGreen);
    // Measured from the lower edge, the pad covers 0.03 to 0.53 whatever the door's height.
    b.AddBox({0, 0.28f - y, 0}, {width - 0.1f, 0.5f, 0.06f});
    return b.ToMeshUv("Gate door");
}

// Positions are g.At(across, height, along) about the start line, with along growing in the
// running direction. The stalls reach from 0.3 past the line to 3.5 behind it, which together make
// the 3.8 of StallLength.
void TrackStructures::BuildGates(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                 CurvedTrackInfo& info) {
    const int n = path.LaneCount();
    const float w = path.LaneWidth(), width = path.TrackWidth();
    const TrackFrame g(path, path.StartS());

    MeshBuilder line;
    // A strip 0.3 long centred on the start position, raised 0.04 so that it does not coincide
    // with the ground plane.
    line.AddRibbon(path, -width / 2, width / 2, 0.04f, path.StartS() - 0.15f, path.StartS() + 0.15f, 1);
    Kit::SceneObject& startLine = SceneMeshes::Ground(
        &info, root, "Start line", line, theme, SurfaceKind::Flat, {0.95f, 0.95f, 0.95f, 1}, 1, nullptr);
    startLine.GetComponent<Kit::Gfx::MeshRenderer>()->SetReceiveShadows(false);

    MeshBuilder frame;
    // n lanes need n + 1 partitions, since neighbouring stalls share one. With 8 lanes of 1.5, x
    // runs from -6 to 6 in steps of 1.5.
    for (int i = 0; i <= n; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(n) / 2) * w;
        P::Paint(frame, P::SteelDark);
        for (float along : {0.3f, -1.6f, -3.5f}) frame.AddPrism(g.At(x, 0, along), 0.075f, 0.065f, 2, 8);
        frame.AddTube(g.At(x, 1.95f, 0.3f), g.At(x, 1.95f, -3.5f), 0.04f, 6);
        frame.AddTube(g.At(x, 1.05f, 0.3f), g.At(x, 1.05f, -3.5f), 0.035f, 6);
        P::Paint(frame, i % 2 == 0 ? P::PaddingGreen : P::PaddingBlue);
        frame.AddBox(g.At(x - 0.085f, 1, -1.6f), {0.07f, 1.05f, 3.3f}, g.Q);
        frame.AddBox(g.At(x + 0.085f, 1, -1.6f), {0.07f, 1.05f, 3.3f}, g.Q);
        P::Paint(frame, P::Rubber);
        // The wheels have radius 0.3 and their axis at height 0.3, so they just touch the ground.
        // The thinner hub below is 0.06 longer and shows on both sides.
        for (float along : {0.15f, -3.25f})
            frame.AddTube(g.At(x - 0.1f, 0.3f, along), g.At(x + 0.1f, 0.3f, along), 0.3f, 10);
        P::Paint(frame, P::SteelMid);
        for (float along : {0.15f, -3.25f})
            frame.AddTube(g.At(x - 0.13f, 0.3f, along), g.At(x + 0.13f, 0.3f, along), 0.07f, 6);
    }
    P::Paint(frame, P::SteelMid);
    for (float along : {0.3f, -3.5f})
        frame.AddTube(g.At(-width / 2 - 0.1f, 2, along), g.At(width / 2 + 0.1f, 2, along), 0.05f, 6);
    for (int lane = 0; lane < n; ++lane) {
        const float o = path.LaneOffset(lane);
        P::Paint(frame, P::SteelMid);
        for (float h : {0.45f, 0.9f, 1.35f, 1.8f})
            frame.AddTube(g.At(o - (w / 2 - 0.1f), h, -3.45f), g.At(o + (w / 2 - 0.1f), h, -3.45f), 0.028f,
                          6);
        P::Paint(frame, P::StallYellow);
        frame.AddBox(g.At(o, 2.12f, 0.3f), {0.38f, 0.22f, 0.05f}, g.Q);
    }
    SceneMeshes::Palette(&info, root, "Starting gate frame", frame, theme, SurfaceKind::SceneMetal, true,
                         true);

    // The door is 0.16 narrower than the lane, 0.08 on each side, to clear the partition posts. It
    // does not pass through SceneMeshes, so its mesh is added to info.Meshes here.
    const auto door = BuildDoorMesh(w - 0.16f, 1.7f);
    info.Meshes.push_back(door);
    std::vector<Kit::SceneObject*> doors;
    // Cleared first, so that a second build with the same info leaves no pointers to earlier
    // doors. Index i in GateDoors and in the bound list is lane i, while the object names count
    // from 1.
    info.GateDoors.clear();
    for (int lane = 0; lane < n; ++lane) {
        Kit::SceneObject& object =
            RaceVisualUtil::MeshObject("Gate door " + std::to_string(lane + 1), root, door,
                                       Kit::Color::White(), theme, SurfaceKind::SceneMetal);
        object.GetComponent<Kit::Gfx::MeshRenderer>()->SetCastShadows(true);
        // The mesh is centred on its pivot, so half of the 1.7 height puts the lower edge at
        // ground level.
        object.Transform().SetPosition(g.At(path.LaneOffset(lane), 0.85f, 0.3f));
        object.Transform().SetRotation(g.Q);
        doors.push_back(&object);
        info.GateDoors.push_back(&object.Transform());
    }
    auto& controller = root.Owner().AddComponent<StartingGateController>();
    controller.Bind(doors);
    info.Gates = &controller;

    MeshBuilder signs;
    const int start = SignAtlas::IndexOf("START");
    // Two panels 0.12 apart, facing opposite ways, so that the word can be read from in front of
    // and from behind the gate.
    SceneMeshes::AddSignPanel(signs, g.A + g.U * 3 + g.F * 0.2f, -g.F, 3.2f, 0.9f, start);
    SceneMeshes::AddSignPanel(signs, g.A + g.U * 3 + g.F * 0.32f, g.F, 3.2f, 0.9f, start);
    SceneMeshes::Sign(&info, root, "Start signs", signs, theme);

    MeshBuilder supports;
    P::Paint(supports, P::SteelDark);
    for (float across : {-1.4f, 1.4f})
        supports.AddTube(g.At(across, 2, 0.3f), g.At(across, 3, 0.25f), 0.04f, 6);
    SceneMeshes::Palette(&info, root, "Start sign supports", supports, theme, SurfaceKind::SceneMetal, true,
                         true);
}

void TrackStructures::BuildFinishStructures(const TrackPath& path, const RaceVisualTheme* theme,
                                            Kit::Transform& root, CurvedTrackInfo& info, float halfWidth) {
    const TrackFrame g(path, path.FinishS());
    // The gantry posts stand 1.1 outside the lanes. Eight lanes of 1.5 give x = 7.1 and a span of
    // 14.2.
    const float x = path.TrackWidth() / 2 + 1.1f, span = 2 * x;
    MeshBuilder b;
    for (float side : {-x, x}) {
        P::Paint(b, P::PostRed);
        b.AddPrism(g.At(side, 0, 0), 0.26f, 0.2f, 5.4f, 10);
        P::Paint(b, P::SteelDark);
        b.AddBox(g.At(side, 0.08f, 0), {0.7f, 0.16f, 0.7f}, g.Q);
    }
    P::Paint(b, P::PostRed);
    b.AddTube(g.At(-x, 5.55f, 0), g.At(x, 5.55f, 0), 0.09f, 8);
    b.AddTube(g.At(-x, 4.65f, 0), g.At(x, 4.65f, 0), 0.09f, 8);
    P::Paint(b, P::SteelMid);
    // Bays are about 1.3 wide, with at least 6 on a narrow track. A span of 14.2 gives 14.2 / 1.3
    // = 10.9, rounded to 11.
    const int bays = std::max(6, static_cast<int>(std::nearbyint(span / 1.3f)));
    auto xi = [&](int i) {
        return span * std::clamp(static_cast<float>(i) / static_cast<float>(bays), 0.0f, 1.0f) - x;
    };
    // There is one more upright than there are bays, so the last pass adds no diagonal. Even bays
    // rise and odd ones fall, which joins the diagonals into one zigzag.
    for (int i = 0; i <= bays; ++i) {
        b.AddTube(g.At(xi(i), 4.65f, 0), g.At(xi(i), 5.55f, 0), 0.04f, 5);
        if (i < bays) {
            if (i % 2 == 0)
                b.AddTube(g.At(xi(i), 4.65f, 0), g.At(xi(i + 1), 5.55f, 0), 0.035f, 5);
            else
                b.AddTube(g.At(xi(i), 5.55f, 0), g.At(xi(i + 1), 4.65f, 0), 0.035f, 5);
        }
    }
    P::Paint(b, P::SteelDark);
    b.AddBox(g.At(0, 5.95f, 0), {0.45f, 0.32f, 0.7f}, g.Q);
    P::Paint(b, P::Chrome);
    // The lens starts at the camera box's rear face, 0.35 behind its centre, and points against
    // the running direction, toward the approaching field.
    b.AddTube(g.At(0, 5.92f, -0.35f), g.At(0, 5.92f, -0.62f), 0.09f, 8);
    P::Paint(b, P::SteelMid);
    b.AddTube(g.At(0, 5.55f, 0), g.At(0, 5.8f, 0), 0.05f, 6);
    // The striped posts start at 1.1, just above the top rail, at the rails' own offsets. Four
    // pieces of 0.35 end at 2.5.
    for (float side : {-(halfWidth + 0.15f), halfWidth + 0.15f})
        for (int j = 0; j < 4; ++j) {
            P::Paint(b, j % 2 == 0 ? P::PostRed : P::PostWhite);
            b.AddPrism(g.At(side, 1.1f + 0.35f * static_cast<float>(j), 0), 0.075f, 0.075f, 0.35f, 8);
        }
    const Vector3 d = g.A - g.R * (halfWidth + 4.6f);
    P::Paint(b, P::ConcreteLight);
    b.AddBox(d + g.U * 1.4f, {3.4f, 2.8f, 4.8f}, g.Q);
    P::Paint(b, P::GlassDark);
    b.AddBox(d + g.R * 1.72f + g.U * 1.7f, {0.06f, 1.2f, 4}, g.Q);
    P::Paint(b, P::RoofGrey);
    b.AddBox(d + g.U * 2.95f, {4.2f, 0.22f, 5.6f}, g.Q);
    P::Paint(b, P::SteelDark);
    for (int k = 0; k < 4; ++k) {
        const float fk = static_cast<float>(k);
        // The centre height is half the box height, so each step stands on the ground; the tops
        // are at 0.4, 0.8, 1.2 and 1.6, going away from the track.
        b.AddBox(d - g.R * (1.9f + 0.35f * fk) + g.U * (0.2f + 0.2f * fk), {0.35f, 0.4f + 0.4f * fk, 1.3f},
                 g.Q);
    }
    SceneMeshes::Palette(&info, root, "Finish gantry", b, theme, SurfaceKind::SceneMetal, true, true);

    MeshBuilder signs;
    const int finish = SignAtlas::IndexOf("FINISH");
    // Capped at 8 and kept 0.4 short of the posts' centres at each end: three lanes of 1.5 give a
    // span of 6.7 and a sign of 5.9.
    const float signWidth = std::min(span - 0.8f, 8.0f);
    SceneMeshes::AddSignPanel(signs, g.At(0, 5.1f, -0.13f), -g.F, signWidth, 0.9f, finish);
    SceneMeshes::AddSignPanel(signs, g.At(0, 5.1f, 0.13f), g.F, signWidth, 0.9f, finish);
    SceneMeshes::Sign(&info, root, "Finish signs", signs, theme);
}

}  // namespace Games::HorseRacing
