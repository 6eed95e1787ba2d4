// Building the 3D poker room (table mesh, generated textures, reflection cube map, people) and
// one room frame with ten chip heaps and two seated figures on the null renderer: CPU cost and
// draw calls. Goals: a build under 150 ms, a frame under 2 ms of CPU.
#include <benchmark/benchmark.h>

#include "games/poker/room/PokerRoomShowcase.h"
#include "games/poker/room/PokerRoomTextures.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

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
        PokerRoomTextures::Reset();  // every build draws its own pictures again
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPokerRoom)->Unit(benchmark::kMillisecond);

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
