// The race crowd and the race sound: one frame of the crowd controller with the full stand, one
// frame of the race audio manager during a running race (both with heap allocations per frame once
// warmed), and the synthesis of every race sound as the manager makes them at start-up.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/ProceduralAudio.h"
#include "kit/audio/AudioSystem.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/racing/presentation/RaceAudioTestPresenter.h"

namespace {

using namespace Games::HorseRacing;

// The stand, the crowd and the race plan are built once per call, before the timed loop and from a
// fixed seed, so repeated calls measure the same race. The two allocation readings enclose Tick
// alone.
void BM_CrowdControllerFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    auto& world = Kit::SceneObject::Create("RaceWorld");
    const GrandstandLayout stand({-40, 0, 10}, Kit::Quaternion::Euler(0, 90, 0));
    CrowdController& crowd = CrowdController::Create(stand, nullptr, world.Transform());
    Testing::TestPresenter presenter(20261001);
    // The plan comes from the presenter's race result and is set before the warm-up, so the
    // warm-up and the timed ticks both run with it.
    crowd.SetPlan(CrowdReactionPlan::Build(presenter.Director()->Result()));
    const float step = 1 / 60.0f;
    double time = 0;
    // 120 ticks of 1/60 s bring time to about 2 s; buffers that grow on first use do so here,
    // outside the per-frame count.
    for (int i = 0; i < 120; ++i, time += step) crowd.Tick(time, step);
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        time += step;
        // Starting again at 0 keeps a long run inside the first minute, about 3,600 frames a lap,
        // however many iterations the library asks for.
        if (time > 60) time = 0;
        const int64_t before = Bench::AllocationCount();
        crowd.Tick(time, step);
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["people"] = crowd.PeopleCount();
    state.counters["groups"] = crowd.GroupCount();
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    Kit::StaticResets::RunAll();
}
BENCHMARK(BM_CrowdControllerFrame)->Unit(benchmark::kMicrosecond);

void BM_RaceAudioManagerFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    auto& world = Kit::SceneObject::Create("RaceWorld");
    Testing::TestPresenter presenter(20261001, 10, &world);
    // The manager takes the presenter's address, so the presenter has to exist first; the pointer
    // stored back is what the loops below step.
    presenter.audio = &RaceAudioManager::Create(world, &presenter);
    const float step = 1 / 60.0f;
    // Into the race: countdown over, runners at speed.
    for (int i = 0; i < 60 * 10; ++i) {
        presenter.Frame(step);
        presenter.audio->Step(step);
        Kit::Audio::AudioSystem::Pump();
    }
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const int64_t before = Bench::AllocationCount();
        // Frame is not called in this loop, so the manager is stepped against the presenter as the
        // ten-second warm-up left it, and the race's own update adds nothing to the time.
        presenter.audio->Step(step);
        allocations += Bench::AllocationCount() - before;
        ++frames;
        state.PauseTiming();
        // The pump still follows each step as in the warm-up, but outside both the timer and the
        // allocation count.
        Kit::Audio::AudioSystem::Pump();
        state.ResumeTiming();
    }
    state.counters["beats"] = presenter.audio->Horses().Beats;
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    Kit::StaticResets::RunAll();
}
BENCHMARK(BM_RaceAudioManagerFrame)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEveryRaceSound(benchmark::State& state) {
    for (auto _ : state) {
        size_t samples = 0;
        // The braced list holds all twelve buffers until the inner loop ends, so their release is
        // timed along with their synthesis.
        for (const auto& b :
             {ProceduralAudio::WindLoop(5, 5), ProceduralAudio::Cheer(2.8f, 17), ProceduralAudio::Hoof(3),
              ProceduralAudio::CrowdLoop(4, 11), ProceduralAudio::Countdown(), ProceduralAudio::Go(),
              ProceduralAudio::FinishBell(), ProceduralAudio::WinnerFanfare(), ProceduralAudio::GateClank(),
              ProceduralAudio::UiTap(), ProceduralAudio::CameraSwitch(), ProceduralAudio::ResultsOpen()})
            samples += b.size();
        // Using the summed sizes stops the optimiser from dropping the synthesis as unused work.
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_SynthesiseEveryRaceSound)->Unit(benchmark::kMillisecond);

}  // namespace
