// A busy fishing sea on the null renderer: 80 fish, 400 particles, 30 bullets, 10 nets and eight
// stations; one frame's CPU cost (the sea's step and the draw list). Counters: draw calls and
// sprites drawn a frame, and allocations a frame once warmed, for the busy sea and for one where
// nothing is born or dies; each with sprite batches and without. The sea runs on the driver's
// fixed steps, so it is as busy however fast a frame is.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FreshStatics.h"
#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/sea/FishingWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

namespace {

using namespace Games::Fishing;

ConfigDto EightSeats() {
    ConfigDto c;
    c.world = {1600, 900, {800, 840}};
    c.seats = {{400, 860, 0},   {1200, 860, 0}, {1580, 300, -90}, {1580, 600, -90},
               {1200, 40, 180}, {400, 40, 180}, {20, 300, 90},    {20, 600, 90}};
    c.bulletSpeed = 300;
    c.netRadius = 90;
    for (const char* id : {"clownfish", "bluetang", "lionfish", "koi", "tuna", "shark", "whale", "manta"}) {
        FishTypeDto t;
        t.id = id;
        t.radius = 30;
        c.fish.push_back(t);
    }
    return c;
}

struct BusySea {
    Bench::FreshStatics fresh;
    Kit::Testing::Driver driver{1.0 / 60.0};
    FishingWorld* world = nullptr;
    double clock = 0;
    int32_t shot = 0;

    explicit BusySea(bool moving, bool gl = false, int fishCount = 80) {
        gl = gl && Kit::Gfx::GlContext::Create({.width = 1280, .height = 720});
        Kit::Gfx::Graphics::Start(gl ? Kit::Gfx::BackendKind::Gl : Kit::Gfx::BackendKind::Null);
        Kit::Gfx::Graphics::SetScreenSize(1280, 720);
        auto& camera = Kit::SceneObject::Create("Camera").AddComponent<Kit::Gfx::Camera>();
        world = &Kit::SceneObject::Create("Sea").AddComponent<FishingWorld>();
        world->Init(EightSeats(), &camera, nullptr, [this] { return clock; });
        world->SetAmbient(false);
        world->Layout({0, 0, 1280, 720}, {1280, 720}, false, {0, 0, 1280, 720});
        world->SetMySeat(0);
        std::vector<SeatInfoDto> seats;
        for (int i = 0; i < 8; ++i) seats.push_back({i, 100, true, i == 0, "p", 10000 + i});
        world->SetSeats(&seats);
        std::vector<FishDto> fish;
        for (int i = 0; i < fishCount; ++i) {
            FishDto f;
            f.id = i + 1;
            f.type = EightSeats().fish[static_cast<size_t>(i % 8)].id;
            f.mult = 2 + i;
            f.x0 = 100.0f + 17.0f * static_cast<float>(i % 80);
            f.y0 = 120.0f + 8.0f * static_cast<float>(i % 80);
            f.dx = 1;
            f.speed = moving ? 20 : 0;
            f.life = 1 << 30;
            fish.push_back(f);
        }
        world->AddFish(&fish);
        for (int i = 0; i < 400; ++i)
            world->NewParticle(FishingAssets::Fx("spark"), {4.0f * i, 400}, {}, 1e9f, 20, 10, {1, 1, 1, 1},
                               true);
        if (moving) TopUp();
        driver.Step(10);
    }
    // The scene goes before the process ends: left to exit, it would outlive the kit's own statics.
    ~BusySea() { Kit::StaticResets::RunAll(); }

    // Keeps 30 bullets flying and 10 nets open, as a busy table does.
    void TopUp() {
        while (world->Bullets().size() < 30) world->Fire(++shot, {800, 100}, 100, false);
        while (world->Nets().size() < 70 && world->Particles().size() < 800)
            world->OpenNet({800, 400}, 100, nullptr);
    }

    void Frame() {
        clock += 1000.0 / 60.0;
        driver.Step(1);
    }
};

void BM_BusySeaFrame(benchmark::State& state) {
    BusySea sea(true);
    Kit::Gfx::Graphics::SetSpriteBatching(state.range(0) != 0);
    // Warmed: nets have opened and every kind of effect has been born and has died a few times.
    for (int i = 0; i < 1800; ++i) {
        sea.TopUp();
        sea.Frame();
    }
    const int64_t before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        sea.TopUp();
        sea.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
    state.counters["draws"] = Kit::Gfx::Graphics::Stats().drawCalls;
    state.counters["bullets"] = static_cast<double>(sea.world->Bullets().size());
    state.counters["particles"] = static_cast<double>(sea.world->Particles().size());
}
BENCHMARK(BM_BusySeaFrame)->ArgName("batched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SteadySeaFrame(benchmark::State& state) {
    BusySea sea(false);
    Kit::Gfx::Graphics::SetSpriteBatching(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) sea.Frame();
    const int64_t before = Bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        sea.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] = double(Bench::AllocationCount() - before) / double(frames ? frames : 1);
    state.counters["draws"] = Kit::Gfx::Graphics::Stats().drawCalls;
}
BENCHMARK(BM_SteadySeaFrame)->ArgName("batched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A crowded sea up to the most fish it shows: a frame's time over the fish count should stay flat.
void BM_CrowdedSeaFrame(benchmark::State& state) {
    const int fish = static_cast<int>(state.range(0));
    BusySea sea(true, false, fish);
    for (auto _ : state) sea.Frame();
    state.counters["fish"] = static_cast<double>(sea.world->Fish().size());
    state.counters["draws"] = Kit::Gfx::Graphics::Stats().drawCalls;
}
BENCHMARK(BM_CrowdedSeaFrame)->ArgName("fish")->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

// What the draw list costs the GL renderer to hand over (llvmpipe's drawing itself left out).
void BM_SteadySeaSubmitGl(benchmark::State& state) {
    BusySea sea(false, true);
    if (Kit::Gfx::Graphics::Kind() != Kit::Gfx::BackendKind::Gl) {
        state.SkipWithError("no GL context");
        return;
    }
    Kit::Gfx::Graphics::SetSpriteBatching(state.range(0) != 0);
    for (int i = 0; i < 3; ++i) Kit::Gfx::Graphics::RenderFrame();
    glFinish();
    for (auto _ : state) {
        Kit::Gfx::Graphics::RenderFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draws"] = Kit::Gfx::Graphics::Stats().drawCalls;
}
BENCHMARK(BM_SteadySeaSubmitGl)
    ->ArgName("batched")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
