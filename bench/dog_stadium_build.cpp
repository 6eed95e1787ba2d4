// Building the greyhound night stadium at each presentation level, and one frame of it on the null
// renderer: CPU cost and draw calls. Goals: a build under 300 ms, a frame under 150 draw calls.
#include <benchmark/benchmark.h>

#include "games/dogracing/venue/DogNight.h"
#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::PresentationLevel;
using Games::HorseRacing::PresentationQuality;

// Times the build alone, once per pass into a new world object. The path is made before the loop
// and shared by the passes, so its cost is not counted.
void BM_BuildDogStadium(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    // The benchmark's argument, 0 to 2, is the numeric value of the level.
    PresentationQuality::Override(static_cast<PresentationLevel>(state.range(0)));
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    int32_t vertices = 0, objects = 0;
    for (auto _ : state) {
        Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
        // The theme and the lamp material are fetched inside the timed part, so whatever that
        // costs counts towards the build.
        const CurvedTrackInfo info =
            DogTrackBuilder::Build(path, &DogNight::Theme(), world.Transform(), DogNight::LampMaterial());
        // Overwritten on each pass, so the counters give the size of the last stadium built, not a
        // sum.
        vertices = info.TotalVertices;
        objects = info.ObjectCount;
        // Teardown is left out of the time, but it has to happen on each pass, or the stadiums
        // would pile up in the scene while later ones are being timed.
        state.PauseTiming();
        Kit::SceneObject::DestroyImmediate(world);
        state.ResumeTiming();
    }
    state.counters["vertices"] = vertices;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_BuildDogStadium)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The stadium is built once, outside the timing; the loop then draws it repeatedly from a camera
// that stays still.
void BM_DogStadiumFrameNull(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    PresentationQuality::Override(PresentationLevel::High);
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    DogTrackBuilder::Build(path, &DogNight::Theme(), world.Transform(), DogNight::LampMaterial());
    Kit::SceneObject& cam = Kit::SceneObject::Create("Camera");
    cam.Transform().SetPosition({-22, 7, -52});
    // The target lies 7 lower than the camera and about 64 away from it.
    cam.Transform().LookAt({40, 0, -37});
    cam.AddComponent<Kit::Gfx::Camera>().SetFarClipPlane(1200);
    // Only rendering is timed, with no app step. No frame is drawn beforehand, so anything the
    // first one sets up falls within the measurement.
    for (auto _ : state) Kit::Gfx::Graphics::RenderFrame();
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
}
BENCHMARK(BM_DogStadiumFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
