// The fishing table screen on the null renderer, seated at a six-seat table (with a recording sea
// in place of the sea scene): one frame's CPU cost (the session's step, the HUD's animation,
// style, layout and the draw list), and one idle layout pass as the 250 ms job runs it.
// Frames step 1/60 s, so the tick goes out once a second (no server answers it) and the layout job
// runs every 250 ms. Counters: allocations per frame, per frame that neither sends nor answers a
// tick, and UI batches.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchFolder.h"
#include "bench/FreshStatics.h"
#include "bench/UiFrame.h"
#include "games/fishing/screen/FishingScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "tests/games/fishing/table/TableFakes.h"

namespace {

using namespace Games::Fishing;

struct Table {
    Bench::FreshStatics fresh;
    Bench::BenchFolder folder;
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
    FishingScreen* screen = nullptr;

    Table() {
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        FishingScreen::SetSeaFactory([](Kit::SceneObject&, FishingAudio*) {
            return std::make_unique<FishingTableTest::RecordingSea>();
        });
        FishingScreen::Register();
        ui.UseDevice("desktop");
        ui.BindScene(FishingScreen::Scene);
        screen = Kit::SceneObject::FindFirstComponent<FishingScreen>();
        driver.RunFor(0.3);
        EnterResponse r;
        r.sessionId = "bench";
        r.balance = 1'000'000;
        r.config.world = {1600, 900, {}};
        r.config.cannonMin = 1;
        r.config.cannonMax = 1000;
        r.config.autoFire = true;
        r.config.weapons = {{.id = "lock", .enabled = true, .free = true},
                            {.id = "freezeBomb", .enabled = true, .shopPrice = 300},
                            {.id = "energy", .enabled = true, .shopPrice = 200}};
        TableDto table;
        table.no = 2;
        table.seat = 0;
        for (int i = 0; i < 6; ++i) {
            SeatInfoDto seat;
            seat.seat = i;
            table.seats.push_back(seat);
        }
        r.table = table;
        screen->Session()->Begin(r, 0);
        driver.RunFor(1.0);
    }
};

void BM_FishingTableSeatedFrame(benchmark::State& state) {
    Table table;
    Kit::UI::UiRenderStats stats;
    // Warmed: the draw list and the frame's buffers have grown, and the seated hint has gone.
    for (int i = 0; i < 240; ++i) stats = Bench::UiFrame(table.driver);
    const TableSession& session = *table.screen->Session();
    int64_t allocations = 0, frames = 0, quietAllocations = 0, quietFrames = 0;
    for (auto _ : state) {
        const bool inFlight = session.InFlight();
        const double sent = session.LastTickSent();
        const int64_t before = Bench::AllocationCount();
        stats = Bench::UiFrame(table.driver);
        const int64_t made = Bench::AllocationCount() - before;
        allocations += made;
        // A frame that sends the second's tick or takes its answer builds a request or reads one.
        if (session.InFlight() == inFlight && session.LastTickSent() == sent) {
            quietAllocations += made;
            ++quietFrames;
        }
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["allocs/quiet frame"] = double(quietAllocations) / double(quietFrames ? quietFrames : 1);
    state.counters["batches"] = static_cast<double>(stats.drawCalls);
}
BENCHMARK(BM_FishingTableSeatedFrame)->Unit(benchmark::kMicrosecond);

void BM_FishingTableIdleLayout(benchmark::State& state) {
    Table table;
    for (auto _ : state) {
        table.screen->ApplyLayout();
        Kit::UI::Panels::UpdateAll();
    }
}
BENCHMARK(BM_FishingTableIdleLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
