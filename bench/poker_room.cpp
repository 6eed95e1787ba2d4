// Building the 3D poker room (table mesh, generated textures, reflection cube map, people) and
// one room frame with ten chip heaps and two seated figures on the null renderer: CPU cost and
// draw calls. Goals: a first build under 100 ms, or, as the app opens it, its preparation steps
// (one a frame before the scene is built) and then the build each under 100 ms and together less
// than the build alone; a frame under 2 ms of CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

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
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_BuildPokerRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// As the app opens the room: every preparation step and then the build, each timed alone (CPU);
// the time reported is the longest of these slices, the frame the player would wait for.
void BM_BuildPokerRoomStaged(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    if (const auto library = PokerPeopleLibrary::Load(PokerWorld::PeoplePath); !library || !library->chair) {
        state.SkipWithError("no packaged people library: the steps would prepare nothing");
        return;
    }
    double longestStep = 0, build = 0, total = 0;
    for (auto _ : state) {
        PokerRoomTextures::Reset();
        const auto steps = PokerWorld::PreparationSteps();
        double longest = 0, sum = 0;
        for (const auto& step : steps) {
            const double at = cpu();
            step();
            const double took = cpu() - at;
            longest = std::max(longest, took);
            sum += took;
        }
        auto& screen = Kit::SceneObject::Create("Screen");
        const double at = cpu();
        PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
        const double built = cpu() - at;
        Kit::SceneObject::DestroyImmediate(screen);
        longestStep = std::max(longestStep, longest);
        build = built;
        total = sum + built;
        state.SetIterationTime(std::max(longest, built) / 1000);
    }
    state.counters["longest_step_ms"] = longestStep;
    state.counters["build_ms"] = build;
    state.counters["steps_and_build_ms"] = total;
    state.counters["goal_ms"] = 100;  // for the longest slice
}
BENCHMARK(BM_BuildPokerRoomStaged)->UseManualTime()->Unit(benchmark::kMillisecond);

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
