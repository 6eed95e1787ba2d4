// One whole frame of the dog race scene on the null renderer, as the player sees it: the HUD
// screen, the presenter with ten procedural greyhounds in the night stadium at the highest
// quality, the crowd, the paw dust, the race sound and a dog camera (broadcast, chase or low
// track), then the 3D and UI draw lists. Counters: allocations per frame once warmed (the goal is
// none), 3D and UI draw calls; the audio mixing runs on its own thread and is left out.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/AllocationCounter.h"
#include "games/dogracing/engine/DogRoster.h"
#include "games/dogracing/presentation/DogRacePresenter.h"
#include "games/dogracing/screens/DogRacingSceneSetup.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/audio/AudioSystem.h"
#include "kit/core/Scenes.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/UiRenderer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using namespace Games::DogRacing;
using namespace Games::HorseRacing;

void BM_DogRaceSceneFrame(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    {
        Kit::UI::Scheduler::SetClock([] { return Kit::Time::UnscaledTime() * 1000.0; });
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error);
        PresentationQuality::Override(PresentationLevel::High);
        Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
        Kit::Testing::Driver driver;
        Kit::Testing::UiDriver ui(driver);
        ui.SetScreenSize(1280, 720);
        Kit::Scenes::Register("Home", [] {});
        DogRacingSceneSetup::Register();
        const auto field = DogRoster::GetField();
        RaceSession::Begin(RaceConfiguration("bench", field, field[3], 100, std::nullopt, "dog-racing"),
                           RaceSeed(uint64_t{20261227}));
        ui.BindScene("DogRacing_Race");
        DogRacePresenter* presenter = DogRacePresenter::Find();
        if (!presenter || !presenter->CameraRig()) {
            state.SkipWithError("no dog race presenter");
            return;
        }
        presenter->CameraRig()->SetMode(static_cast<RaceCameraKind>(state.range(0)));
        // Into the running race, then slowly enough that 1500 frames stay in it.
        ui.RunUntil([&] { return presenter->Director()->Lifecycle().PlaybackTime() > 8; }, 60);
        presenter->SetPlaybackSpeed(0.1f);
        ui.RunFor(1);
        int64_t allocations = 0, frames = 0;
        for (auto _ : state) {
            const int64_t before = Bench::AllocationCount();
            driver.Step(1);
            allocations += Bench::AllocationCount() - before;
            ++frames;
            state.PauseTiming();
            Kit::Audio::AudioSystem::Pump();
            state.ResumeTiming();
        }
        state.counters["allocations/frame"] = frames ? static_cast<double>(allocations) / frames : 0;
        state.counters["draws_3d"] = Kit::Gfx::Graphics::Stats().drawCalls;
        state.counters["shadow_draws"] = Kit::Gfx::Graphics::Stats().shadowDraws;
        state.counters["draws_ui"] = Kit::UI::UiRenderer::Stats().drawCalls;
        state.counters["triangles_3d"] = static_cast<double>(Kit::Gfx::Graphics::Stats().triangles);
        state.counters["race_time"] = presenter->Director()->Lifecycle().PlaybackTime();
    }
    Kit::StaticResets::RunAll();
}
BENCHMARK(BM_DogRaceSceneFrame)
    ->ArgName("camera")
    ->Arg(static_cast<int>(RaceCameraKind::MainRace))
    ->Arg(static_cast<int>(RaceCameraKind::HorseFollow))
    ->Arg(static_cast<int>(RaceCameraKind::Trackside))
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
