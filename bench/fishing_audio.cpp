// The fishing table's sound: synthesising every clip and the sea ambience (about 386,000 samples),
// which the table screen does in one go on the main loop when it binds. Goal: under 25 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "games/fishing/protocol/FishingAudio.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using Games::Fishing::FishingAudio;
using Games::Fishing::FishSound;

void BM_FishingAudioBuild(benchmark::State& state) {
    Kit::StaticResets::RunAll();
    Korvessa::Services::PlatformServices::Override(
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
    int64_t samples = 0;
    for (auto _ : state) {
        Kit::SceneObject& screen = Kit::SceneObject::Create("FishingScreen");
        FishingAudio& audio = screen.AddComponent<FishingAudio>();
        audio.Build();
        state.PauseTiming();
        samples = audio.AmbienceClip()->Samples();
        for (int s = 0; s <= static_cast<int>(FishSound::Bubble); ++s)
            for (const auto& clip : audio.Clips(static_cast<FishSound>(s))) samples += clip->Samples();
        Kit::StaticResets::RunAll();
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_FishingAudioBuild)->Unit(benchmark::kMillisecond);

}  // namespace
