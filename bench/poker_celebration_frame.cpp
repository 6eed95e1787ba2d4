// A 2D poker table frame on the null renderer while a big win is celebrated at its height (184
// chips and confetti strips in flight over the glow, rays and plaque): the tween list, style,
// layout and the draw list. Each run of 40 frames starts a fresh celebration. Goal: under 2 ms.
// Counters: pieces in flight, allocations per frame and UI batches.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchFolder.h"
#include "bench/FreshStatics.h"
#include "bench/UiFrame.h"
#include "games/poker/table/PokerScenes.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using namespace Games::Poker;

struct Table {
    Bench::FreshStatics fresh;
    Bench::BenchFolder folder;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    PokerScreen* screen = nullptr;
    StateDto quiet, won;

    Table() {
        Kit::Random::Seed(7);
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        PokerScenes::Register();
        ui.UseDevice("desktop");
        ui.BindScene("Poker");
        screen = Kit::SceneObject::FindFirstComponent<PokerScreen>();
        driver.RunFor(0.3);
        screen->HideLoading();

        quiet.seated = true;
        quiet.now = 1767225600000;
        quiet.seq = 1;
        quiet.state = "between";
        quiet.table.seats = 6;
        quiet.table.bb = 20;
        const char* names[] = {"Mia", "Leo", "ann", "Ivy", "Sam", "Ava"};
        for (int i = 0; i < 6; ++i) {
            SeatDto seat;
            seat.seat = i;
            seat.name = names[i];
            seat.me = i == 2;
            seat.stack = 2000 + 150 * i;
            quiet.seats.push_back(seat);
        }
        quiet.me.emplace();
        quiet.me->seat = 2;
        quiet.me->balance = 5000;
        won = quiet;
        won.seq = 2;
        EventDto e;
        e.seq = 2;
        e.k = "result";
        e.at = quiet.now;
        e.contested = true;
        PotDto pot;
        pot.amount = 2400;
        pot.winners = {{2, 2400}};
        e.pots = {pot};
        ShownDto shown;
        shown.seat = 2;
        shown.name = "Full house";
        shown.best = {"Qs", "Qh", "Qd", "7c", "7h"};
        e.shown = {shown};
        won.events = {e};
    }
    // Clears the table, replays the result and runs to a quarter second into the show.
    int Cheer() {
        screen->ClearTable();
        screen->Apply(quiet);
        screen->Apply(won);
        driver.RunUntil([&] { return ui.Exists("pk-cheer"); }, 5);
        driver.RunFor(0.25);
        Kit::UI::Element* pieces = ui.Find("pk-cheer-pieces");
        return pieces ? pieces->ChildCount() : 0;
    }
};

void BM_PokerBigWinFrame(benchmark::State& state) {
    Table table;
    Kit::UI::UiRenderStats stats;
    int pieces = table.Cheer();
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        if (frames % 40 == 39) {
            state.PauseTiming();
            pieces = table.Cheer();
            state.ResumeTiming();
        }
        const int64_t before = Bench::AllocationCount();
        stats = Bench::UiFrame(table.driver);
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["pieces"] = pieces;
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["batches"] = static_cast<double>(stats.drawCalls);
}
BENCHMARK(BM_PokerBigWinFrame)->Unit(benchmark::kMillisecond);

}  // namespace
