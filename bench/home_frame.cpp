// The home lobby on the null renderer: one frame's CPU cost (scheduler, style, layout, paint and
// the draw list) with every tab built and a full records list, and the cost of switching tabs.
// Counters: allocations per frame (0 once warmed when nothing changes) and draw calls.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchFolder.h"
#include "bench/FreshStatics.h"
#include "bench/UiFrame.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/PlatformScenes.h"

namespace {

using Korvessa::UI::HomeScreen;

// Member order matters: `ui` is built on `driver`, and members are destroyed in reverse, so the
// driver outlives it. `screen` is a plain pointer to a component of the bound scene and owns
// nothing.
struct Home {
    Bench::FreshStatics fresh;
    Bench::BenchFolder folder;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    HomeScreen* screen = nullptr;

    Home() {
        // Ties the UI scheduler to the kit's frame time, converted to milliseconds, so that timed
        // UI work follows the frames the driver steps.
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        // Set before the sign-in and before the scene is bound, so that what they store goes to
        // memory.
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::UI::PlatformScenes::Register();
        Korvessa::UI::PlatformScenes::RegisterHome(Korvessa::Services::GameRegistry::Load());
        std::vector<Korvessa::Services::GameActivityEntry> rounds;
        const int64_t now = Kit::Time::UtcNowTicks();
        // Sixty records, alternating between two games, newest first. The offset is computed in 64
        // bits because 600,000,000 times the index passes the range of int from the fourth step
        // on.
        for (int i = 0; i < 60; ++i)
            rounds.emplace_back(i % 2 ? "dog-racing" : "horse-racing", i % 2 ? "Dog Racing" : "Horse Racing",
                                "#" + std::to_string(i % 10 + 1), i % 6 + 1, 100, i % 3 ? 0 : 250,
                                now - int64_t(i) * 600'000'000, std::nullopt);
        // The lambda holds its own copy of the records, since the local vector is gone once the
        // constructor returns, and each call hands out a fresh copy.
        Korvessa::Services::GameActivityLog::Register("bench", [rounds] {
            return std::optional<std::vector<Korvessa::Services::GameActivityEntry>>(rounds);
        });
        Korvessa::Services::PlatformServices::Auth().SignInAsGuest();
        ui.UseDevice("desktop");
        ui.BindScene("Home");
        screen =
            Kit::SceneObject::Find(Korvessa::UI::PlatformScenes::ScreenObject)->GetComponent<HomeScreen>();
        // Visits each tab long enough for it to be built, and ends on home, the tab whose frames
        // are measured and the one the tab switch starts from.
        for (const char* tab : {"history", "profile", "home"}) {
            screen->ShowTab(tab);
            driver.RunFor(0.5);
        }
        driver.RunFor(1.0);
    }
};

void BM_HomeFrameNothingChanged(benchmark::State& state) {
    Home home;
    Kit::UI::UiRenderStats stats;
    // Ten frames off the clock let the draw list's buffers grow before the allocation count is
    // taken.
    for (int i = 0; i < 10; ++i) stats = Bench::UiFrame(home.driver);
    const int64_t before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        stats = Bench::UiFrame(home.driver);
        ++frames;
    }
    // Averaged over all timed frames, so a rare allocation shows as a small fraction. The fallback
    // to 1 avoids dividing by zero when no frame ran.
    state.counters["allocs/frame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
    state.counters["batches"] = static_cast<double>(stats.drawCalls);
    state.counters["triangles"] = stats.triangles;
    state.counters["glyphs"] = stats.glyphs;
}
BENCHMARK(BM_HomeFrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_HomeTabSwitch(benchmark::State& state) {
    Home home;
    // Home stands between the other two so that every step is a real change, including the wrap
    // from the last entry to the first. Three of the tabs' names make four switches, two of them
    // to home.
    const char* tabs[] = {"history", "home", "profile", "home"};
    int i = 0;
    Kit::UI::UiRenderStats stats;
    for (auto _ : state) {
        // The switch and the one frame after it are timed together, so the cost of restyling and
        // laying out the new tab is included.
        home.screen->ShowTab(tabs[i++ % 4]);
        stats = Bench::UiFrame(home.driver);
    }
}
BENCHMARK(BM_HomeTabSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
