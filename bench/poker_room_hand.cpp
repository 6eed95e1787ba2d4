// A frame of a ten-seat 3D poker table mid-hand on the null renderer: ten seated people, chips on
// every seat's stack and bet and in the pot, two face-down cards at every seat and a full board.
// Goals: under 4 ms of CPU, at most 250 draw calls at ten seats, no allocation per frame once dealt.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

namespace {

using namespace Games::Poker;

void BM_PokerRoomHandFrameNull(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Testing::Driver driver;
    auto& screen = Kit::SceneObject::Create("Screen");
    auto* world = PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
    world->SetSeats(10);
    const int64_t parts = state.range(0);
    for (int slot = 0; slot < 10; ++slot) {
        if (parts & 1) world->SetPerson(slot, 1 + slot);
        if (parts & 2) world->SetChips(slot, 1500 + 275 * slot, 100 + 50 * slot);
        if (parts & 4) world->SetCards(slot, 2);
    }
    if (parts & 2) world->SetPot(4800);
    const std::vector<std::string> board{"Ah", "Kd", "7c", "2s", "9h"};
    world->SetBoard(&board, 5);
    driver.Step(30);
    int64_t frames = 0;
    const int64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        driver.Step(1);
        Kit::Gfx::Graphics::RenderFrame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["draw_calls_goal"] = 250;
    state.counters["allocs_goal"] = 0;
    Kit::SceneObject::DestroyImmediate(screen);  // before the static teardown at exit
}
// 7: everything; 1 people only, 2 chips only, 4 cards only.
BENCHMARK(BM_PokerRoomHandFrameNull)->Arg(7)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
