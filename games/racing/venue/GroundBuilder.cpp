/*
 * Builds the venue's ground as thin layers along a track path. Each layer gathers its triangles in
 * a MeshBuilder and passes it to SceneMeshes, either as ground with a surface kind or as an
 * overlay with a translucent tint. Build runs the same list that Steps returns, so building at
 * once and building step by step follow one order. Sideways offsets are measured from the path,
 * negative toward the infield, and the dirt spans -halfWidth to halfWidth. Small height
 * differences, from -0.08 for the outer grass to 0.03 for the worn patches, keep overlapping
 * layers out of one plane, where they would flicker.
 */
#include "games/racing/venue/GroundBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/math/Perlin.h"

namespace Games::HorseRacing {
namespace {

using Kit::Color;
using Kit::Vector3;

// Multiplies only the colour channels; alpha replaces c's own. MainTurf with 0.95 and 0.85 gives
// (0.323, 0.665, 0.285, 0.85).
Color Scaled(Color c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, alpha}; }

void BuildTurf(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
               CurvedTrackInfo& info, float halfWidth) {
    // Half the side of the outer square. The square lies 0.08 below the infield, so it shows only
    // where no higher layer covers it.
    const float e = 2 * path.TurnRadius() + path.StraightLength() + 160;
    MeshBuilder outer;
    outer.AddFan({0, -0.08f, 0}, {{-e, -0.08f, -e}, {e, -0.08f, -e}, {e, -0.08f, e}, {-e, -0.08f, e}});
    SceneMeshes::Ground(&info, root, "Outer grass", outer, theme, SurfaceKind::Turf, GroundBuilder::OuterTurf,
                        1.0f / 36, SurfaceTextures::Turf(), 22);

    MeshBuilder infield;
    std::vector<Vector3> boundary;
    // The position is computed from k instead of being summed, so rounding does not build up over
    // a lap. The test is strict because AddFan joins the last point to the first; a point at the
    // full lap would repeat the start.
    for (int k = 0;; ++k) {
        const float s = GroundBuilder::SampleStep * static_cast<float>(k);
        if (!(s < path.LapLength())) break;
        boundary.push_back(path.PointAtS(s, -0.3f - halfWidth));
    }
    // A fan from the local origin fits only while straight lines from there to the boundary stay
    // inside it.
    infield.AddFan({0, 0, 0}, boundary);
    SceneMeshes::Ground(&info, root, "Infield grass", infield, theme, SurfaceKind::Turf,
                        GroundBuilder::InfieldTurf, 1.0f / 26, SurfaceTextures::Turf(), 16);

    // Each main turf band is 8.7 wide and starts 0.3 away from the dirt. The edge blend laid in
    // BuildEdges spans that gap at its nominal offsets.
    const float lap = path.LapLength(), step = GroundBuilder::SampleStep;
    MeshBuilder main;
    main.AddRibbon(path, halfWidth + 0.3f, halfWidth + 9, 0.015f, 0, lap, step);
    main.AddRibbon(path, -9 - halfWidth, -0.3f - halfWidth, 0.015f, 0, lap, step);
    SceneMeshes::Ground(&info, root, "Main turf", main, theme, SurfaceKind::Turf, GroundBuilder::MainTurf,
                        1.0f / 22, SurfaceTextures::Turf(), 14);

    MeshBuilder surrounds;
    // Each pass covers 60 units of track, centred on the finish or the start, with bands that
    // begin where the main turf ends.
    for (float at : {path.FinishS(), path.StartS()}) {
        surrounds.AddRibbon(path, halfWidth + 9, halfWidth + 17, 0.03f, at - 30, at + 30, step);
        surrounds.AddRibbon(path, -17 - halfWidth, -9 - halfWidth, 0.03f, at - 30, at + 30, step);
    }
    SceneMeshes::Ground(&info, root, "Turf surrounds", surrounds, theme, SurfaceKind::Turf,
                        GroundBuilder::ManicuredTurf, 1.0f / 18, SurfaceTextures::Turf(), 12);
}

void BuildDirt(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
               CurvedTrackInfo& info, float halfWidth) {
    MeshBuilder bands[2];
    // Bands run from the start for the race length, and alternate ones go to the same builder, so
    // two meshes hold them all. The last band is cut at b: a race of 100 gives five bands of 18
    // and one of 10. The 0.001 tolerance stops rounding from adding a sliver at the end.
    const float b = path.StartS() + path.RaceLength();
    int band = 0;
    for (float a = path.StartS(); a < b - 0.001f; a += GroundBuilder::BandLength, ++band)
        bands[band % 2].AddRibbon(path, -halfWidth, halfWidth, 0, a,
                                  std::min(a + GroundBuilder::BandLength, b), GroundBuilder::SampleStep);
    // Both band meshes and the start area share one texture scale, and the coordinates come from
    // positions, so the dirt pattern runs on across their seams.
    SceneMeshes::Ground(&info, root, "Track bands A", bands[0], theme, SurfaceKind::Dirt,
                        GroundBuilder::DirtA, GroundBuilder::DirtUvScale, SurfaceTextures::Dirt());
    SceneMeshes::Ground(&info, root, "Track bands B", bands[1], theme, SurfaceKind::Dirt,
                        GroundBuilder::DirtB, GroundBuilder::DirtUvScale, SurfaceTextures::Dirt());
    MeshBuilder start;
    start.AddRibbon(path, -halfWidth, halfWidth, 0, path.FinishS(), path.StartS(), GroundBuilder::SampleStep);
    SceneMeshes::Ground(&info, root, "Start and run-out area", start, theme, SurfaceKind::Dirt,
                        GroundBuilder::DirtStart, GroundBuilder::DirtUvScale, SurfaceTextures::Dirt());
}

void BuildEdges(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                CurvedTrackInfo& info, float halfWidth) {
    const float lap = path.LapLength();
    // The returned function captures by value because it is called after this lambda has returned.
    // shift reads the noise further along, and add moves the whole edge sideways.
    auto wobble = [](float shift, float amplitude, int32_t seed, float add = 0) {
        return [=](float s) { return GroundBuilder::Wobble(s + shift, amplitude, seed) + add; };
    };
    // u is 0 on the dirt side and 1 on the grass side of both strips. The inner strip has its
    // grass edge as A, so it needs flipU to match.
    MeshBuilder blend;
    blend.AddStrip(path, halfWidth - 0.9f, halfWidth + 0.5f, 0.022f, 0, lap, 1.5f, 0.1f, wobble(0, 0.35f, 1),
                   wobble(40, 0.25f, 2));
    blend.AddStrip(path, -0.5f - halfWidth, 0.9f - halfWidth, 0.022f, 0, lap, 1.5f, 0.1f,
                   wobble(80, 0.25f, 3), wobble(120, 0.35f, 4), true);
    SceneMeshes::Overlay(&info, root, "Edge blend", blend, theme,
                         Scaled(GroundBuilder::MainTurf, 0.95f, 0.85f), SurfaceTextures::EdgeFade());

    // Here u is 1 beside the track and 0 at the far edge, so the flip falls on the outer strip
    // instead. The add of 0.3 or -0.3 pushes each far edge away from the dirt, to 1.9 beyond the
    // track edge before the swing.
    MeshBuilder spill;
    spill.AddStrip(path, halfWidth + 0.2f, halfWidth + 1.6f, 0.026f, 0, lap, 1.5f, 0.1f, wobble(0, 0.2f, 5),
                   wobble(7, 0.9f, 6, 0.3f), true);
    spill.AddStrip(path, -1.6f - halfWidth, -0.2f - halfWidth, 0.026f, 0, lap, 1.5f, 0.1f,
                   wobble(17, 0.9f, 7, -0.3f), wobble(3, 0.2f, 8));
    SceneMeshes::Overlay(&info, root, "Dirt spill", spill, theme, Scaled(GroundBuilder::DirtB, 0.8f, 0.55f),
                         SurfaceTextures::EdgeFade());

    MeshBuilder worn;
    // The fixed seed repeats the same 70 patches on each build. Every draw has its own statement
    // because C++ leaves the order of function arguments open; reordering or adding draws would
    // move the later patches.
    SeededRandom random(77);
    for (int i = 0; i < 70; ++i) {
        const float u = static_cast<float>(random.NextDouble());
        const int side = random.Next(2);
        const float d = static_cast<float>(random.NextDouble());
        const float r = static_cast<float>(random.NextDouble());
        // The centre lies 0.9 to 3.5 beyond the track edge, on the outside for side 0 and the
        // infield side for 1. With d = 0.5 it is 2.2 beyond.
        const float offset = (halfWidth + 0.9f + 2.6f * d) * (side == 0 ? 1.0f : -1.0f);
        const Vector3 centre = path.PointAtS(u * lap, offset) + Vector3{0, 0.03f, 0};
        const float y = static_cast<float>(random.NextDouble());
        GroundBuilder::AddBlotch(worn, centre, 0.5f + 1.1f * r, 6.28f * y);
    }
    SceneMeshes::Overlay(&info, root, "Worn patches", worn, theme, {0.55f, 0.43f, 0.31f, 0.55f},
                         ProceduralTextures::SoftCircle());
}

void BuildWear(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
               CurvedTrackInfo& info, float halfWidth) {
    struct Strip {
        float p, w;
        int32_t seed;
    };
    auto lay = [&](const char* name, std::initializer_list<Strip> strips, float height, float amplitude,
                   Color tint) {
        MeshBuilder b;
        for (const Strip& strip : strips) {
            // p is a fraction of the track width, clamped to stay on the dirt: with halfWidth 10,
            // 0.14 gives -7.2, 0.5 gives 0 and 0.86 gives 7.2.
            const float c = 2 * halfWidth * std::clamp(strip.p, 0.0f, 1.0f) - halfWidth;
            // One function serves both edges, so a strip wanders sideways but keeps its width.
            const auto meander = [=](float s) { return GroundBuilder::Wobble(s, amplitude, strip.seed); };
            b.AddStrip(path, c - strip.w / 2, c + strip.w / 2, height, path.StartS(),
                       path.StartS() + path.RaceLength(), GroundBuilder::SampleStep, 0.1f, meander, meander);
        }
        SceneMeshes::Overlay(&info, root, name, b, theme, tint, SurfaceTextures::Strip());
    };
    // Lines at 0.012 and harrow marks at 0.014 sit above the dirt at 0 and apart from each other,
    // so they can cross without sharing a plane.
    lay("Racing lines", {{0.14f, 1.5f, 11}, {0.5f, 1.9f, 12}, {0.86f, 1.5f, 13}}, 0.012f, 0.4f,
        {0.22f, 0.15f, 0.10f, 0.20f});
    lay("Harrow marks", {{0.32f, 1.2f, 21}, {0.68f, 1.2f, 22}}, 0.014f, 0.5f, {0.92f, 0.82f, 0.68f, 0.12f});
}

}  // namespace

void GroundBuilder::Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                          CurvedTrackInfo& info, float halfWidth) {
    for (const VenueStep& step : Steps(path, theme, root, halfWidth)) step(info);
}

std::vector<VenueStep> GroundBuilder::Steps(const TrackPath& path, const RaceVisualTheme* theme,
                                            Kit::Transform& root, float halfWidth) {
    // Pointers are captured because [=] on a reference would copy the object itself. The root must
    // therefore stay alive, like the path, until the last step has run.
    const TrackPath* p = &path;
    Kit::Transform* r = &root;
    return {
        [=](CurvedTrackInfo& info) { BuildTurf(*p, theme, *r, info, halfWidth); },
        [=](CurvedTrackInfo& info) { BuildDirt(*p, theme, *r, info, halfWidth); },
        [=](CurvedTrackInfo& info) { BuildEdges(*p, theme, *r, info, halfWidth); },
        [=](CurvedTrackInfo& info) { BuildWear(*p, theme, *r, info, halfWidth); },
    };
}

float GroundBuilder::Wobble(float s, float amplitude, int32_t seed) {
    // Noise around 0.5 means no shift. The second sample varies over three times faster at 0.35 of
    // the strength, so with noise in 0 to 1 the total stays within 1.35 times the amplitude, or
    // 0.54 for 0.4.
    const float a = Kit::Mathf::PerlinNoise(s * 0.11f, static_cast<float>(seed) * 7.31f);
    const float b = Kit::Mathf::PerlinNoise(s * 0.37f, static_cast<float>(seed) * 3.7f + 11);
    return (2 * a - 1) * amplitude + (2 * b - 1) * amplitude * 0.35f;
}

void GroundBuilder::AddBlotch(MeshBuilder& builder, Vector3 centre, float radius, float yaw) {
    const float c = std::cos(yaw), s = std::sin(yaw);
    // The x and z axes turned about the vertical by yaw (left-handed: +x turns toward -z).
    const Vector3 r = Vector3{c, 0, -s} * (1.4f * radius);
    const Vector3 f = Vector3{s, 0, c} * radius;
    // The corners run so that the quad faces up, and this holds for any yaw because both axes turn
    // together.
    builder.AddQuadUv(centre - r - f, centre - r + f, centre + r + f, centre + r - f, {0, 0}, {0, 1}, {1, 1},
                      {1, 0});
}

}  // namespace Games::HorseRacing
