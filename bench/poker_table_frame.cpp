// The 2D poker table on the null renderer with ten seats taken: one frame's CPU cost (the tweens,
// the turn tick, style, layout and the draw list) in the middle of the deal, when a new hand is
// dealt every 40 frames, and while the player waits on another seat's turn with only the timer
// ring, the glow and the dealer's breath moving. Goals: under 1.5 ms a frame; nothing allocated
// in a warmed waiting frame. Counters: allocations per frame, draw calls and glyphs.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchFolder.h"
#include "bench/FreshStatics.h"
#include "bench/UiFrame.h"
#include "games/poker/table/PokerScenes.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using namespace Games::Poker;

constexpr int64_t Now = 1767225600000;
constexpr int Seats = 10;

// A ten-seat hand on the flop with seat 4 to act; the player sits at seat 0.
StateDto HandState(int seq, int32_t hand) {
    StateDto s;
    s.seated = true, s.now = Now, s.seq = seq, s.button = 9, s.state = "playing";
    s.table.id = "t1", s.table.seats = Seats, s.table.turnSeconds = 20, s.table.sb = 10, s.table.bb = 20;
    s.table.number = 7;
    const char* names[] = {"ann", "Mia", "Leo", "Ivy", "Sam", "Ava", "Max", "Zoe", "Eli", "Kai"};
    for (int i = 0; i < Seats; ++i) {
        SeatDto d;
        d.seat = i, d.name = names[i], d.me = i == 0, d.inHand = true, d.stack = 1500 + 37 * i;
        d.bet = i % 3 == 0 ? 40 : 0;
        d.last = i % 3 == 0 ? "call" : "";
        if (i == 0) d.hole = std::vector<std::string>{"Qs", "Qh"};
        s.seats.push_back(d);
    }
    HandDto& h = s.hand.emplace();
    h.id = hand, h.toAct = 4, h.board = {"Ah", "Qd", "7c"}, h.collected = 600, h.currentBet = 40;
    h.turnEnd = Now + 20000;
    s.me.emplace();
    s.me->seat = 0, s.me->stack = 1500, s.me->balance = 900;
    return s;
}

struct Table {
    Bench::FreshStatics fresh;
    Bench::BenchFolder folder;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    PokerScreen* screen = nullptr;
    int seq = 1;
    int32_t hand = 1;

    Table() {
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        PokerScenes::Register();
        ui.UseDevice("desktop");
        ui.BindScene(PokerScreen::Scene);
        screen = Kit::SceneObject::FindFirstComponent<PokerScreen>();
        screen->Apply(HandState(seq++, hand));
        driver.RunFor(1.0);
    }
    // A new hand's state: its event deals two cards to each of the ten seats.
    void Deal() {
        StateDto s = HandState(seq++, ++hand);
        EventDto e;
        e.seq = s.seq, e.k = "hand", e.at = Now, e.id = hand, e.button = 9;
        for (int i = 0; i < Seats; ++i) e.seats.push_back(i);
        e.blinds = {{0, 10}, {1, 20}};
        s.events = {e};
        screen->Apply(std::move(s));
    }
};

void Report(benchmark::State& state, int64_t allocations, int64_t frames,
            const Kit::UI::UiRenderStats& stats) {
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["draw calls"] =
        static_cast<double>(stats.drawCalls);  // one per command on the null renderer
    state.counters["glyphs"] = stats.glyphs;
}

void BM_PokerTableMidDeal(benchmark::State& state) {
    Table table;
    Kit::UI::UiRenderStats stats;
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        if (frames % 40 == 0) {
            state.PauseTiming();
            table.Deal();
            stats = Bench::UiFrame(table.driver);  // the deal's first frame builds its cards
            state.ResumeTiming();
        }
        const int64_t before = Bench::AllocationCount();
        stats = Bench::UiFrame(table.driver);
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    Report(state, allocations, frames, stats);
}
BENCHMARK(BM_PokerTableMidDeal)->Unit(benchmark::kMicrosecond);

void BM_PokerTableWaitingOnATurn(benchmark::State& state) {
    Table table;
    Kit::UI::UiRenderStats stats;
    for (int i = 0; i < 30; ++i) stats = Bench::UiFrame(table.driver);
    int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const int64_t before = Bench::AllocationCount();
        stats = Bench::UiFrame(table.driver);
        allocations += Bench::AllocationCount() - before;
        ++frames;
    }
    Report(state, allocations, frames, stats);
}
BENCHMARK(BM_PokerTableWaitingOnATurn)->Unit(benchmark::kMicrosecond);

}  // namespace
