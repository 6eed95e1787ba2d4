// The fruit machine screen on the null renderer, wide cabinet with the default effects: one
// frame's CPU cost (the screen's step, style, layout and the draw list) while it waits for a
// round, during a chase and while a win counts up and across into CREDIT. Counters: allocations
// per frame once warmed (the goal is none), the share of frames that allocated at all, and UI
// batches.
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchFolder.h"
#include "bench/FreshStatics.h"
#include "bench/UiFrame.h"
#include "games/fruitmachine/screen/FruitMachineScenes.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using Games::FruitMachine::FruitMachineScreen;
using Phase = FruitMachineScreen::Phase;

// Every round stops on tile 5 (Small Apple), so a bet on Apple always wins.
class FixedRandom : public Games::FruitMachine::IFruitRandom {
public:
    int64_t Next(int64_t) override {
        const int64_t v = draws_.empty() ? 0 : draws_.front();
        if (!draws_.empty()) draws_.pop_front();
        return v;
    }

private:
    std::deque<int64_t> draws_{1000, 0, 0};
};

using Stage = bool (*)(const FruitMachineScreen&);

bool InIdle(const FruitMachineScreen& s) { return s.CurrentPhase() == Phase::Idle; }
bool InChase(const FruitMachineScreen& s) {
    return s.CurrentPhase() == Phase::Run || s.CurrentPhase() == Phase::Intro;
}
bool InWin(const FruitMachineScreen& s) { return s.CurrentPhase() == Phase::Hold; }
// The win's figure moves: it counts up to the award, then across into CREDIT.
bool InWinCount(const FruitMachineScreen& s) {
    return InWin(s) && s.ShownWin() > 0 && s.ShownWin() < s.Session()->Award().Total();
}

struct Machine {
    Bench::FreshStatics fresh;
    Bench::BenchFolder folder;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    FruitMachineScreen* screen = nullptr;

    Machine() {
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::PlatformServices::Auth().SignInAsGuest();
        Korvessa::Services::PlatformServices::Wallet().Credit(1'000'000'000, "bench", "bench-top-up");
        FruitMachineScreen::SetRandomSource([] { return std::make_unique<FixedRandom>(); });
        Games::FruitMachine::FruitMachineScenes::Register();
        ui.UseDevice("desktop");
        ui.BindScene(FruitMachineScreen::Scene);
        screen = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
        driver.RunFor(1.0);
        screen->OnBet(Games::FruitMachine::BetSlot::Apple);
    }
    // One whole round, so that every buffer of the show has grown before frames are counted.
    bool WarmUp() {
        if (!Reach(InWin)) return false;
        for (int guard = 0; guard < 4000 && screen->CurrentPhase() != Phase::Idle; ++guard) driver.Step(1);
        return screen->CurrentPhase() == Phase::Idle;
    }
    // Starts rounds until the screen is in the stage; false when the guard runs out.
    bool Reach(Stage in) {
        for (int guard = 0; guard < 4000 && !in(*screen); ++guard) {
            if (screen->CurrentPhase() == Phase::Idle) screen->OnConfirm();
            driver.Step(1);
        }
        return in(*screen);
    }
};

void Run(benchmark::State& state, Stage in) {
    Machine machine;
    Kit::UI::UiRenderStats stats;
    // A case that never reaches its phase would time some other phase's frames.
    if (!machine.WarmUp() || !machine.Reach(in)) return state.SkipWithError("phase not reached");
    // The draw list and the renderer's caches grow in their first frames, as a screen's do; an
    // idle machine's lamps step several times while they grow.
    for (int i = 0; i < (in == InIdle ? 240 : 3); ++i) stats = Bench::UiFrame(machine.driver);
    if (!machine.Reach(in)) return state.SkipWithError("phase not reached");
    int64_t allocations = 0, frames = 0, allocating = 0;
    for (auto _ : state) {
        if (!in(*machine.screen)) {
            state.PauseTiming();
            const bool reached = machine.Reach(in);
            state.ResumeTiming();
            if (!reached) {
                state.SkipWithError("phase not reached");
                break;
            }
        }
        const int64_t before = Bench::AllocationCount();
        stats = Bench::UiFrame(machine.driver);
        const int64_t made = Bench::AllocationCount() - before;
        allocations += made;
        allocating += made > 0;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
    // Frames that allocated at all (a text that changes lays out anew).
    state.counters["allocating%"] = 100.0 * double(allocating) / double(frames ? frames : 1);
    state.counters["batches"] = static_cast<double>(stats.drawCalls);
}

void BM_FruitScreenIdleFrame(benchmark::State& state) { Run(state, InIdle); }
BENCHMARK(BM_FruitScreenIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_FruitScreenChaseFrame(benchmark::State& state) { Run(state, InChase); }
BENCHMARK(BM_FruitScreenChaseFrame)->Unit(benchmark::kMicrosecond);

void BM_FruitScreenWinCountFrame(benchmark::State& state) { Run(state, InWinCount); }
BENCHMARK(BM_FruitScreenWinCountFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
