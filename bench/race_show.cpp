// CPU cost of one frame of the race show: ten runners placed from their lane plans with their
// leg swing, their hoof dust, the active camera mode and the null renderer's pass over the scene;
// and the heap allocations such a frame makes once warmed (the goal is none).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/racing/presentation/RaceShowFixture.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::RaceShow;

void RaceShowFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    {
        RaceShow show(20240601, 10, false, 0);
        show.rig.SetTransitionScale(0);
        show.rig.SetMode(static_cast<RaceCameraKind>(state.range(0)));
        const float step = 1 / 60.0f;
        const double end = show.playback.Duration() + show.playback.SettleDuration();
        // Warm up: a whole race fills the dust system and every buffer once.
        double t = 0;
        for (; t < end; t += step) {
            show.Show(t, step);
            Kit::Gfx::Graphics::RenderFrame();
        }
        t = 5;
        long long frames = 0;
        const long long before = Bench::AllocationCount();
        for (auto _ : state) {
            show.Show(t, step);
            Kit::Gfx::Graphics::RenderFrame();
            t += step;
            if (t > end) t = 5;
            ++frames;
        }
        state.counters["allocations/frame"] =
            static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
        state.counters["particles"] = show.dust->AliveParticles();
    }
    Kit::StaticResets::RunAll();
}
BENCHMARK(RaceShowFrame)
    ->ArgName("camera")
    ->Arg(static_cast<int>(RaceCameraKind::MainRace))
    ->Arg(static_cast<int>(RaceCameraKind::HorseFollow))
    ->Arg(static_cast<int>(RaceCameraKind::Jockey))
    ->Arg(static_cast<int>(RaceCameraKind::Trackside))
    ->Arg(static_cast<int>(RaceCameraKind::Finish))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
