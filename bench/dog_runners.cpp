// Ten procedural greyhounds, one race frame each: placement, gait and rig pose, then the skin
// palettes and submission on the null renderer. Reports the frame's draw calls and the heap
// allocations per frame once warmed. Also one 768 x 768 breed coat painted over a mask.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "games/dogracing/presentation/DogCoatTextures.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/dogracing/presentation/DogRaceScene.h"

namespace {

using namespace Games::DogRacing;

void BM_TenProceduralDogsFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    Testing::DogRaceScene scene(42, false, 2);
    const float step = 1 / 60.0f;
    double time = 1;
    // Warm: the first frames make GPU copies, caches and the rig's buffers.
    for (int i = 0; i < 120; ++i, time += step) {
        scene.Show(time, step);
        Kit::Gfx::Graphics::RenderFrame();
    }
    const double middle = scene.playback.Duration() * 0.5;
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        time += step;
        if (time > middle) time = 1;
        const int64_t before = Bench::AllocationCount();
        scene.Show(time, step);
        Kit::Gfx::Graphics::RenderFrame();
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    Kit::StaticResets::RunAll();
}
BENCHMARK(BM_TenProceduralDogsFrame)->Unit(benchmark::kMicrosecond);

void BM_PaintOneBreedCoat(benchmark::State& state) {
    Kit::Image mask;
    mask.width = mask.height = 512;
    mask.pixels.resize(512 * 512 * 4);
    for (size_t i = 0; i < mask.pixels.size(); ++i)
        mask.pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    DogCoatTextures::OverrideMask(mask);
    for (auto _ : state) {
        auto pixels = DogCoatTextures::Paint({0.2f, 0.12f, 0.07f, 1}, {0.86f, 0.58f, 0.28f, 1}, 2.2f);
        benchmark::DoNotOptimize(pixels);
    }
    DogCoatTextures::Reset();
}
BENCHMARK(BM_PaintOneBreedCoat)->Unit(benchmark::kMillisecond);

}  // namespace
