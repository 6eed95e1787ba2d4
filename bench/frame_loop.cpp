// Frame-loop overhead: one App::Step with 1,000 components that do nothing, that have an empty
// Update, or that each run a routine waiting for the next frame.
#include <benchmark/benchmark.h>

#include "kit/core/App.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"

namespace {

struct Idle : Kit::Component {};

struct EmptyUpdate : Kit::Component {
    void Update() override { benchmark::DoNotOptimize(this); }
};

struct Waiting : Kit::Component {
    void OnStart() override { StartRoutine(Loop()); }
    static Kit::Routine Loop() {
        for (;;) co_await Kit::NextFrame();
    }
};

template <typename T>
void FrameWith(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::App::UseFixedStep(1.0 / 60.0);
    for (int64_t i = 0; i < state.range(0); ++i) Kit::SceneObject::Create("o").AddComponent<T>();
    Kit::App::Step();  // first frame: OnStart, and hooks not overridden drop out
    for (auto _ : state) Kit::App::Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Kit::StaticResets::RunAll();
}

void BM_FrameEmptyScene(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::App::UseFixedStep(1.0 / 60.0);
    for (auto _ : state) Kit::App::Step();
    Kit::StaticResets::RunAll();
}

}  // namespace

BENCHMARK(BM_FrameEmptyScene);
BENCHMARK(FrameWith<Idle>)->Name("BM_Frame_IdleComponents")->Arg(1000);
BENCHMARK(FrameWith<EmptyUpdate>)->Name("BM_Frame_EmptyUpdateComponents")->Arg(1000);
BENCHMARK(FrameWith<Waiting>)->Name("BM_Frame_ComponentsWithWaitingRoutine")->Arg(1000);
