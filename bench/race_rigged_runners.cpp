// Ten procedural horses with their riders, one race frame each: placement, gait and rig pose, the
// broadcast camera, then the skin palettes and submission on the null renderer. Reports the draw
// calls of the frame (goal: at most 30) and the heap allocations per frame once warmed.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/racing/presentation/RiggedRaceScene.h"

namespace {

using namespace Games::HorseRacing;

void BM_TenProceduralHorsesFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    Testing::RiggedRaceScene scene(20260522, 10, false, 2);
    const float step = 1 / 60.0f;
    double time = 1;
    // Warm: the first frames make GPU copies, caches and the rig's buffers.
    for (int i = 0; i < 120; ++i, time += step) {
        scene.Show(time, step);
        Kit::Gfx::Graphics::RenderFrame();
    }
    const double middle = scene.playback.Duration() * 0.5;
    int64_t allocations = 0, showAllocations = 0, frames = 0;
    for (auto _ : state) {
        time += step;
        if (time > middle) time = 1;
        const int64_t before = Bench::AllocationCount();
        scene.Show(time, step);
        showAllocations += Bench::AllocationCount() - before;
        Kit::Gfx::Graphics::RenderFrame();
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["show_allocations"] = frames ? static_cast<double>(showAllocations) / frames : 0;
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["draw_calls_goal"] = 30;
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    Kit::StaticResets::RunAll();
}
BENCHMARK(BM_TenProceduralHorsesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
