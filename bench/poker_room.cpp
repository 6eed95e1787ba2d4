// Building the 3D poker room (table mesh, generated textures, reflection cube map, people) and
// one room frame with ten chip heaps and two seated figures on the null renderer: CPU cost and
// draw calls. Goals: a build under 150 ms, a frame under 2 ms of CPU.
#include <benchmark/benchmark.h>

#include "games/poker/room/PokerRoomTextures.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"
#include "tests/support/PokerRoomShowcase.h"

namespace {

using namespace Games::Poker;

void BM_BuildPokerRoom(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
    for (auto _ : state) {
        auto& screen = Kit::SceneObject::Create("Screen");
        PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
        state.PauseTiming();
        Kit::SceneObject::DestroyImmediate(screen);
        if (state.range(0) == 0) PokerRoomTextures::Reset();  // 0: every build draws the room's art again
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPokerRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawRoomArt(benchmark::State& state) {
    const char* paths[] = {"Table/felt_top", "Table/felt_gray", "Table/wood",
                           "Ui/shadow_blob", "Room/room",       "Cards/back"};
    for (auto _ : state) benchmark::DoNotOptimize(PokerRoomTextures::Draw(paths[state.range(0)]));
}
BENCHMARK(BM_DrawRoomArt)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_LeatherAndCubemap(benchmark::State& state) {
    const auto room = PokerRoomTextures::Draw("Room/room");
    for (auto _ : state) {
        benchmark::DoNotOptimize(PokerRoomTextures::LeatherGrain(256));
        benchmark::DoNotOptimize(PokerRoomTextures::RoomCubemap(128, room.get()));
    }
}
BENCHMARK(BM_LeatherAndCubemap)->Unit(benchmark::kMillisecond);

void BM_PokerRoomFrameNull(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Testing::Driver driver;
    auto& screen = Kit::SceneObject::Create("Screen");
    auto* world = PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
    auto show = PokerRoomShowcase::Furnish(*world, 2);
    for (int i = 0; i < 6; ++i)
        PokerChips::SetTarget(
            world->Chips()->NewPile({0.1f * static_cast<float>(i), 0.76f, 0}, {1, 0, 0}, false),
            250 + 75 * i);
    driver.Step(10);
    for (auto _ : state) {
        driver.Step(1);
        Kit::Gfx::Graphics::RenderFrame();
    }
    state.counters["draw_calls"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["heaps"] = static_cast<double>(world->Chips()->Piles().size());
}
BENCHMARK(BM_PokerRoomFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
