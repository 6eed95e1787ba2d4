/*
 * Builds the dog stadium as a list of steps that hang meshes under one "DogTrack" object. Stage
 * makes that root and the steps, and Build runs them in one go. The steps write to the same
 * CurvedTrackInfo, which gathers the meshes and the handles to the doors, gate controller and
 * finish line. Lit parts are not made into objects where they are designed: they collect in a
 * shared LampSet, which has to be flushed after the last step that adds to it. Flat markings lie
 * at slightly different heights so that they do not flicker against each other.
 */
#include "games/dogracing/venue/DogTrackBuilder.h"

#include <string>
#include <vector>

#include "games/dogracing/venue/DogTextures.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/venue/EnvironmentTextureSet.h"
#include "games/racing/venue/GroundBuilder.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "games/racing/venue/TrackFrame.h"
#include "games/racing/venue/TrackStructures.h"
#include "kit/gfx/Renderer.h"

namespace Games::DogRacing {
namespace {

using namespace Games::HorseRacing;
using Kit::Color;
using Kit::Vector3;
using P = ScenePalette;

Kit::Gfx::MeshRenderer& RendererOf(Kit::SceneObject& object) {
    return *object.GetComponent<Kit::Gfx::MeshRenderer>();
}

// The mesh is also recorded in info.Meshes, and the returned object lets a caller keep its
// transform, as the finish line does.
Kit::SceneObject& FlatMesh(CurvedTrackInfo& info, Kit::Transform& root, const std::string& name,
                           const MeshBuilder& b, Color colour, const RaceVisualTheme* theme,
                           bool receiveShadows = true) {
    auto mesh = b.ToMesh(name);
    info.Meshes.push_back(mesh);
    Kit::SceneObject& object = RaceVisualUtil::MeshObject(name, root, mesh, colour, theme, SurfaceKind::Flat);
    RendererOf(object).SetReceiveShadows(receiveShadows);
    return object;
}

// Shrinks each channel's distance from white: 0.2 with towardWhite 0.45 becomes 1 - 0.8 * 0.55 =
// 0.56. White stays white and alpha is forced to 1.
Color Lighten(Color c, float towardWhite) {
    return {1 + (c.r - 1) * (1 - towardWhite), 1 + (c.g - 1) * (1 - towardWhite),
            1 + (c.b - 1) * (1 - towardWhite), 1};
}

void BuildSand(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
               CurvedTrackInfo& info, float h) {
    MeshBuilder sand;
    sand.AddRibbon(path, -h, h, 0, 0, path.LapLength(), 2);
    auto mesh = sand.ToMesh("Sand track", 1.0f / 9);
    // The normal map set below is read in tangent space, so the mesh needs tangents.
    mesh->RecalculateTangents();
    info.Meshes.push_back(mesh);
    Color tint{0.86f, 0.74f, 0.55f, 1};
    Kit::SceneObject& object =
        RaceVisualUtil::MeshObject("Sand track", root, mesh, tint, theme, SurfaceKind::Dirt);
    auto& renderer = RendererOf(object);

    // The generated sand unless a packaged surface set brings its own.
    std::shared_ptr<Kit::Gfx::Texture> colour = DogTextures::Sand(), normal = DogTextures::SandNormal();
    // A packaged set counts only when it has a colour texture. Its normal map is optional, and
    // without one the generated normal stays under the packaged colour; the tint is softened only
    // in this case.
    if (const auto* set = EnvironmentTextureSet::Current(); set && set->sandColor) {
        colour = set->sandColor;
        if (set->sandNormal) normal = set->sandNormal;
        tint = set->SoftenTint(tint);
    }
    if (const auto& shared = renderer.SharedMaterial()) {
        // The bump and smoothness go on a clone, because other objects may draw with the same
        // shared material and would change with it.
        auto material = shared->Clone("Dog sand");
        material->SetTexture("_BumpMap", normal);
        material->SetFloat("_BumpScale", 0.7f);
        material->SetFloat("_Smoothness", 0.16f);
        renderer.SetSharedMaterial(std::move(material));
    }
    renderer.SetReceiveShadows(true);
    // The block is read back before it is changed, so values already set on the renderer survive
    // when it is written again.
    Kit::Gfx::PropertyBlock block;
    renderer.GetPropertyBlock(block);
    block.SetColor("_BaseColor", tint);
    block.SetTexture("_BaseMap", std::move(colour));
    renderer.SetPropertyBlock(block);
}

}  // namespace

TrackPath DogTrackBuilder::CreatePath(double simulationLength) {
    return TrackPath(LaneCount, simulationLength, LaneWidth, StraightLength, TurnRadius, StartGap);
}

// ---- lamp set ----

MeshBuilder& DogTrackBuilder::LampSet::Get(const std::string& name, Color colour) {
    // Builders are held by unique_ptr, so a returned reference stays valid when a later name makes
    // sets_ grow. The city step relies on this: it holds the warm and the cool window builder at
    // the same time.
    for (Set& set : sets_)
        if (set.name == name) return *set.builder;
    sets_.push_back({name, colour, std::make_unique<MeshBuilder>()});
    return *sets_.back().builder;
}

// The set is not emptied here, so a second call would build the lamps twice. The objects share one
// material and differ only by the colour in their property blocks.
void DogTrackBuilder::LampSet::Flush(Kit::Transform& root, CurvedTrackInfo& info) const {
    for (const Set& set : sets_) {
        auto mesh = set.builder->ToMesh(set.name);
        info.Meshes.push_back(mesh);
        Kit::SceneObject& object = Kit::SceneObject::Create(set.name, &root.Owner());
        auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(mesh);
        renderer.SetCastShadows(false);
        renderer.SetReceiveShadows(false);
        if (material_) renderer.SetSharedMaterial(material_);
        Kit::Gfx::PropertyBlock block;
        renderer.GetPropertyBlock(block);
        block.SetColor("_BaseColor", set.colour);
        renderer.SetPropertyBlock(block);
    }
}

// ---- build ----

VenueSteps DogTrackBuilder::Stage(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& parent,
                                  std::shared_ptr<Kit::Gfx::Material> lampMaterial) {
    Kit::SceneObject& track = Kit::SceneObject::Create("DogTrack", &parent.Owner());
    Kit::Transform* root = &track.Transform();
    VenueSteps venue;
    venue.info.Root = root;
    const float h = HalfWidth(path);
    // The lambdas capture by value, and capturing the reference itself would copy the whole path
    // into every step. The pointer avoids that, at the price that the path must outlive the steps.
    const TrackPath* p = &path;
    // Every step adds to the lamps; they are made last, as one object per lamp name.
    auto lamps = std::make_shared<LampSet>(lampMaterial ? std::move(lampMaterial)
                                                        : RaceVisualTheme::Or(theme).baseMaterial);
    // Flush has to stay last: lamp parts added after it would never become a mesh. Each lamp step
    // holds a share of the LampSet, which keeps it alive between steps.
    venue.steps = {
        [=](CurvedTrackInfo& info) { BuildGround(*p, theme, *root, info, h); },
        [=](CurvedTrackInfo& info) { BuildInnerRail(*p, theme, *root, info, h, *lamps); },
        [=](CurvedTrackInfo& info) { BuildBoxes(*p, theme, *root, info, *lamps); },
        [=](CurvedTrackInfo& info) { BuildFinish(*p, theme, *root, info, h); },
        [=](CurvedTrackInfo& info) { BuildStand(*p, theme, *root, info, h); },
        [=](CurvedTrackInfo& info) { BuildHoarding(*p, theme, *root, info, h, *lamps); },
        [=](CurvedTrackInfo& info) { BuildFloodlights(*p, theme, *root, info, h, *lamps); },
        [=](CurvedTrackInfo& info) { BuildSurroundings(*p, theme, *root, info, h, *lamps); },
        [=](CurvedTrackInfo& info) { lamps->Flush(*root, info); },
    };
    return venue;
}

CurvedTrackInfo DogTrackBuilder::Build(const TrackPath& path, const RaceVisualTheme* theme,
                                       Kit::Transform& parent,
                                       std::shared_ptr<Kit::Gfx::Material> lampMaterial) {
    return BuildAll(Stage(path, theme, parent, std::move(lampMaterial)));
}

void DogTrackBuilder::BuildGround(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                  CurvedTrackInfo& info, float h) {
    // 2 * 40 + 95 + 200 = 375, so the ground is a square 750 across. It lies 0.08 below the sand,
    // which keeps the two surfaces from fighting for the same depth.
    const float e = 2 * TurnRadius + StraightLength + 200;
    MeshBuilder outer;
    outer.AddFan({0, -0.08f, 0}, {{-e, -0.08f, -e}, {e, -0.08f, -e}, {e, -0.08f, e}, {-e, -0.08f, e}});
    SceneMeshes::Ground(&info, root, "Outer ground", outer, theme, SurfaceKind::Turf,
                        {0.26f, 0.56f, 0.26f, 1}, 1.0f / 36, SurfaceTextures::Turf(), 22);

    MeshBuilder infield;
    std::vector<Vector3> boundary;
    // Negative offsets lie on the infield side. s is multiplied out rather than summed, so
    // rounding does not pile up, and the strict test leaves out the lap's end, which is the
    // starting point again.
    for (int k = 0;; ++k) {
        const float s = 2.0f * static_cast<float>(k);
        if (!(s < path.LapLength())) break;
        boundary.push_back(path.PointAtS(s, -(h + 0.6f)));
    }
    infield.AddFan({0, 0, 0}, boundary);
    SceneMeshes::Ground(&info, root, "Infield turf", infield, theme, SurfaceKind::Turf,
                        {0.3f, 0.64f, 0.28f, 1}, 1.0f / 22, SurfaceTextures::Turf(), 16);

    BuildSand(path, theme, root, info, h);

    // Worn bands where the dogs run most: inside, middle and outside of the sand.
    const float start = path.StartS(), end = path.StartS() + path.RaceLength();
    MeshBuilder racing;
    // t runs from the inner to the outer edge of the sand: 0.12 gives -0.76 h, 0.5 gives 0 and
    // 0.88 gives 0.76 h. The bands lie at 0.012, above the sand and below the lane lines at 0.03.
    for (float t : {0.12f, 0.5f, 0.88f}) {
        const float offset = -h + 2 * h * t;
        racing.AddStrip(
            path, offset - 1, offset + 1, 0.012f, start, end, 2, 0.1f,
            [](float s) { return GroundBuilder::Wobble(s, 0.3f, 31); },
            [](float s) { return GroundBuilder::Wobble(s, 0.3f, 32); });
    }
    SceneMeshes::Overlay(&info, root, "Racing lines", racing, theme, {0.3f, 0.22f, 0.14f, 0.2f},
                         SurfaceTextures::Strip());

    MeshBuilder lanes;
    // Ten lanes need eleven lines, from five lane widths inside the centre to five outside. The
    // integer division is exact only for an even LaneCount; an odd one would shift the lines half
    // a lane.
    for (int k = 0; k <= LaneCount; ++k) {
        const float offset = static_cast<float>(k - LaneCount / 2) * path.LaneWidth();
        lanes.AddRibbon(path, offset - 0.04f, offset + 0.04f, 0.03f, start, end, 2);
    }
    FlatMesh(info, root, "Lane lines", lanes, {0.92f, 0.92f, 0.9f, 1}, theme, false);
    // All eleven lines share one mesh.
    info.LaneDividerMeshCount = 1;
}

void DogTrackBuilder::BuildInnerRail(const TrackPath& path, const RaceVisualTheme* theme,
                                     Kit::Transform& root, CurvedTrackInfo& info, float h, LampSet& lamps) {
    const float lap = path.LapLength();
    std::vector<Vector3> top, middle, strip;
    for (int k = 0;; ++k) {
        const float s = 3.0f * static_cast<float>(k);
        if (!(s <= lap + 0.01f)) break;
        const Vector3 p = path.PointAtS(s, -(h + 0.1f));
        top.push_back(p + Vector3{0, 0.68f, 0});
        middle.push_back(p + Vector3{0, 0.3f, 0});
        strip.push_back(p + Vector3{0, 0.5f, 0});
    }
    MeshBuilder b;
    P::Paint(b, P::Chrome);
    b.AddTubePath(top, 0.045f, 6);
    P::Paint(b, P::SteelMid);
    b.AddTubePath(middle, 0.03f, 5);
    // The strip goes to the lamp set and not to b, so it gets the lamp material and casts no
    // shadow.
    lamps.Get("Rail light strip", Cyan).AddTubePath(strip, 0.022f, 4);
    P::Paint(b, P::SteelDark);
    for (int k = 0;; ++k) {
        const float s = 6.0f * static_cast<float>(k);
        // Posts stand at every second tube point, 6 apart against 3, so they meet the rails where
        // these are exact. The strict test keeps a second post off the start of the lap.
        if (!(s < lap)) break;
        b.AddPrism(path.PointAtS(s, -(h + 0.1f)), 0.05f, 0.04f, 0.7f, 6);
    }
    SceneMeshes::Palette(&info, root, "Inner rail", b, theme, SurfaceKind::SceneMetal, true, true);
}

void DogTrackBuilder::BuildBoxes(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                 CurvedTrackInfo& info, LampSet& lamps) {
    const TrackFrame g(path, path.StartS());
    const float w = path.LaneWidth(), width = path.TrackWidth();
    // Distances along the track from the start line, positive in the running direction: the boxes
    // reach from 0.25 ahead of it to 2.35 behind, with their middle at -1.05.
    const float front = 0.25f, back = front - BoxLength, middle = (front + back) / 2;

    MeshBuilder line;
    line.AddRibbon(path, -width / 2, width / 2, 0.04f, path.StartS() - 0.12f, path.StartS() + 0.12f, 1);
    FlatMesh(info, root, "Start line", line, {0.95f, 0.95f, 0.95f, 1}, theme, false);

    MeshBuilder frame;
    // Neighbouring boxes share a partition, hence one more than there are lanes.
    for (int k = 0; k <= LaneCount; ++k) {
        const float a = w * static_cast<float>(k - LaneCount / 2);
        P::Paint(frame, P::SteelDark);
        frame.AddBox(g.At(a, 0.55f, middle), {0.05f, 1.1f, BoxLength}, g.Q);
        frame.AddTube(g.At(a, 1.1f, front), g.At(a, 1.1f, back), 0.035f, 5);
        P::Paint(frame, P::SteelMid);
        frame.AddBox(g.At(a, 0.02f, middle), {0.12f, 0.04f, BoxLength}, g.Q);
    }
    for (int lane = 0; lane < LaneCount; ++lane) {
        const float a = path.LaneOffset(lane);
        P::Paint(frame, P::PaddingBlue);
        frame.AddBox(g.At(a, 0.5f, back), {w - 0.08f, 0.9f, 0.08f}, g.Q);
        P::Paint(frame, P::SteelMid);
        frame.AddBox(g.At(a, 0.015f, middle), {w - 0.1f, 0.03f, 2.5f}, g.Q);
        P::Paint(frame, P::SteelDark);
        frame.AddTube(g.At(a - w / 2, 1.1f, front), g.At(a + w / 2, 1.1f, front), 0.04f, 5);
    }
    SceneMeshes::Palette(&info, root, "Starting boxes", frame, theme, SurfaceKind::SceneMetal, true, true);

    // One grille door for all ten boxes.
    MeshBuilder door;
    // The door is 0.05 narrower than the lane on either side. Hung at BoxHeight / 2 = 0.525 it
    // spans 0.04 to 1.01, which clears the floor plate, whose top is at 0.03.
    const float dw = w - 0.1f, dx = dw / 2, dy = 0.485f;
    P::Paint(door, P::SteelMid);
    door.AddTube({-dx, -dy, 0}, {dx, -dy, 0}, 0.03f, 5);
    door.AddTube({dx, -dy, 0}, {dx, dy, 0}, 0.03f, 5);
    door.AddTube({dx, dy, 0}, {-dx, dy, 0}, 0.03f, 5);
    door.AddTube({-dx, dy, 0}, {-dx, -dy, 0}, 0.03f, 5);
    // Upright bars every 0.12, stopping short of the right frame tube. A lane 1.15 wide gives dx =
    // 0.525 and eight bars, the last at 0.435.
    for (int k = 1;; ++k) {
        const float x = -dx + 0.12f * static_cast<float>(k);
        if (!(x < dx - 0.05f)) break;
        door.AddTube({x, -dy, 0}, {x, dy, 0}, 0.012f, 4);
    }
    door.AddTube({-dx, 0, 0}, {dx, 0, 0}, 0.015f, 4);
    auto doorMesh = door.ToMeshUv("Box door");
    info.Meshes.push_back(doorMesh);

    std::vector<Kit::SceneObject*> doors;
    // Both door lists are filled in lane order, so index 0 is box 1. Clearing first keeps doors
    // from an earlier fill out of that numbering.
    info.GateDoors.clear();
    for (int lane = 0; lane < LaneCount; ++lane) {
        const int n = lane + 1;
        const Color colour = HorseColors::For(n);
        const float a = path.LaneOffset(lane);
        Kit::SceneObject& object =
            RaceVisualUtil::MeshObject("Box door " + std::to_string(n), root, doorMesh,
                                       Lighten(colour, 0.45f), theme, SurfaceKind::SceneMetal);
        RendererOf(object).SetCastShadows(true);
        object.Transform().SetPosition(g.At(a, BoxHeight / 2, front));
        object.Transform().SetRotation(g.Q);
        doors.push_back(&object);
        info.GateDoors.push_back(&object.Transform());

        // The plate holder itself is not rotated; only the board and the labels are. That is why
        // the label offsets can be given along the frame's forward axis g.F.
        Kit::SceneObject& plate = Kit::SceneObject::Create("Box plate " + std::to_string(n), &root.Owner());
        plate.Transform().SetPosition(g.At(a, 1.47f, 0.27f));
        MeshBuilder board;
        board.AddBox({0, 0, 0}, {w - 0.2f, 0.34f, 0.05f});
        auto boardMesh = board.ToMesh("Plate " + std::to_string(n));
        info.Meshes.push_back(boardMesh);
        Kit::SceneObject& face = RaceVisualUtil::MeshObject("Plate", plate.Transform(), boardMesh, colour,
                                                            theme, SurfaceKind::Flat);
        face.Transform().SetLocalRotation(g.Q);
        const Color ink = RaceVisualUtil::ReadableOn(colour);
        // The board is 0.05 thick, so labels 0.04 from its middle stand 0.015 clear of either
        // face. Each label's forward axis points into the board, the way its reader looks, so
        // neither number appears mirrored.
        for (const float side : {1.0f, -1.0f}) {
            auto& label = RaceVisualUtil::Label(side > 0 ? "Number front" : "Number back", plate.Transform(),
                                                g.F * (0.04f * side), std::to_string(n), ink, 0.034f, 64);
            label.Owner().Transform().SetRotation(Kit::Quaternion::LookRotation(g.F * -side, g.U));
            RaceVisualUtil::DepthTested(&label);
        }
    }
    auto& controller = root.Owner().AddComponent<StartingGateController>();
    // Bound after the loop, once the list holds every door.
    controller.Bind(doors);
    info.Gates = &controller;

    lamps.Get("Box light bar", {1, 0.95f, 0.85f, 1})
        .AddBox(g.At(0, 2.6f, -0.35f), {width, 0.07f, 0.12f}, g.Q);

    MeshBuilder gantry;
    P::Paint(gantry, P::SteelDark);
    // The posts stand 0.1 outside the track on both sides, and the cross tube at 2.55 runs just
    // under the light bar.
    for (const float side : {-1.0f, 1.0f})
        gantry.AddPrism(g.At(side * (width / 2 + 0.1f), 0, -0.35f), 0.07f, 0.06f, 2.6f, 6);
    gantry.AddTube(g.At(-width / 2, 2.55f, -0.35f), g.At(width / 2, 2.55f, -0.35f), 0.04f, 6);
    SceneMeshes::Palette(&info, root, "Box gantry", gantry, theme, SurfaceKind::SceneMetal, true, true);
}

void DogTrackBuilder::BuildFinish(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                                  CurvedTrackInfo& info, float h) {
    const float f = path.FinishS(), width = path.TrackWidth();
    MeshBuilder line;
    line.AddRibbon(path, -width / 2, width / 2, 0.04f, f - 0.2f, f + 0.2f, 1);
    info.FinishLine = &FlatMesh(info, root, "Finish line", line, {0.95f, 0.95f, 0.93f, 1}, theme).Transform();

    const int stripes = 2 * LaneCount;
    MeshBuilder dark, light;
    // Both neighbours of a boundary compute it from the same index, so no gap opens between
    // stripes. Twenty stripes on a track 11.5 wide are 0.575 each, running from -5.75 to 5.75.
    auto edge = [&](int i) {
        return -width / 2 + width * static_cast<float>(i) / static_cast<float>(stripes);
    };
    for (int i = 0; i < stripes; ++i) {
        // The checker starts where the finish line ends, 0.2 past the finish. Light stripes lie
        // 0.005 above the dark ones.
        if (i % 2 == 1)
            dark.AddRibbon(path, edge(i), edge(i + 1), 0.05f, f + 0.2f, f + 0.7f, 1);
        else
            light.AddRibbon(path, edge(i), edge(i + 1), 0.055f, f + 0.2f, f + 0.7f, 1);
    }
    FlatMesh(info, root, "Finish checker dark", dark, {0.07f, 0.07f, 0.09f, 1}, theme, false);
    FlatMesh(info, root, "Finish checker light", light, {0.94f, 0.94f, 0.92f, 1}, theme, false);

    TrackStructures::BuildFinishStructures(path, theme, root, info, h);
}

}  // namespace Games::DogRacing
