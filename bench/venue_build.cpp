// Building the whole horse-racing venue at each presentation level (wall time, and the process's
// peak resident memory after the build), and one frame of the finished venue on the null renderer:
// its CPU cost, draw calls and vertices. Goals: a build under 300 ms at High, a frame under 1 ms and
// under 150 draw calls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "games/racing/venue/CurvedTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"

namespace {

using namespace Games::HorseRacing;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BuildVenue(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    PresentationQuality::Override(static_cast<PresentationLevel>(state.range(0)));
    const TrackPath path(8, 680);
    int32_t vertices = 0, objects = 0;
    for (auto _ : state) {
        Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
        const CurvedTrackInfo info = CurvedTrackBuilder::Build(path, nullptr, world.Transform());
        vertices = info.TotalVertices;
        objects = info.ObjectCount;
        state.PauseTiming();
        Kit::SceneObject::DestroyImmediate(world);
        state.ResumeTiming();
    }
    state.counters["vertices"] = vertices;
    state.counters["objects"] = objects;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_BuildVenue)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The first venue of a process: the generated textures are made too.
void BM_BuildVenueCold(benchmark::State& state) {
    const TrackPath path(8, 680);
    for (auto _ : state) {
        state.PauseTiming();
        Kit::StaticResets::RunAll();
        PresentationQuality::Override(PresentationLevel::High);
        state.ResumeTiming();
        Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
        benchmark::DoNotOptimize(CurvedTrackBuilder::Build(path, nullptr, world.Transform()).TotalVertices);
    }
}
BENCHMARK(BM_BuildVenueCold)->Unit(benchmark::kMillisecond);

void BM_VenueFrameNull(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    PresentationQuality::Override(PresentationLevel::High);
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    const TrackPath path(8, 680);
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    CurvedTrackBuilder::Build(path, nullptr, world.Transform());
    Kit::SceneObject& cam = Kit::SceneObject::Create("Camera");
    cam.Transform().SetPosition({-8, 10.5f, -54});
    cam.Transform().LookAt({22, 0, -8});
    cam.AddComponent<Kit::Gfx::Camera>().SetFarClipPlane(1200);
    for (auto _ : state) Kit::Gfx::Graphics::RenderFrame();
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(Kit::Gfx::Graphics::Stats().vertices);
}
BENCHMARK(BM_VenueFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
