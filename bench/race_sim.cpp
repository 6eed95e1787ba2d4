// Race simulation cost: one ten-runner horse race, one dog race, and a thousand races in a row
// (as a server replaying a round's history would), each from its seed. "realtime" is simulated
// race seconds per second of CPU: the goal is 400,000 (a 50 s race in 125 us).
#include <benchmark/benchmark.h>

#include <string>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RaceDirector.h"

namespace {

using namespace Games::HorseRacing;

RaceConfiguration Field(const char* gameId) {
    static const char* const names[] = {"Thunder", "Lightning", "Storm", "Blaze",  "Comet",
                                        "Shadow",  "Rocket",    "Flash", "Spirit", "Arrow"};
    std::vector<HorseDefinition> field;
    for (int i = 0; i < 10; ++i) field.emplace_back(i + 1, names[i]);
    return RaceConfiguration(std::string("bench"), field, field.front(), 10, std::nullopt,
                             std::string(gameId));
}

// Seeds in turn on one field; the counter is simulated race seconds per CPU second.
void Races(benchmark::State& state, const char* gameId) {
    const auto config = Field(gameId);
    uint64_t seed = 0;
    double raced = 0;
    for (auto _ : state) {
        const auto result = HorseRaceSimulator::Simulate(config, RaceSeed(seed++));
        raced += result.Duration();
        benchmark::DoNotOptimize(result);
    }
    state.counters["realtime"] = benchmark::Counter(raced, benchmark::Counter::kIsRate);
    state.counters["realtime_goal"] = 400000;
}
BENCHMARK_CAPTURE(Races, HorseRace, "horse-racing")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Races, DogRace, "dog-racing")->Unit(benchmark::kMicrosecond);

void ThousandHorseRaces(benchmark::State& state) {
    const auto config = Field("horse-racing");
    for (auto _ : state) {
        for (uint64_t seed = 0; seed < 1000; ++seed) {
            benchmark::DoNotOptimize(HorseRaceSimulator::Simulate(config, RaceSeed(seed)));
        }
    }
}
BENCHMARK(ThousandHorseRaces)->Unit(benchmark::kMillisecond);

// One playback frame: a bisection and one pass over the runners.
void PlaybackEvaluate(benchmark::State& state) {
    const auto director = RaceDirector::Create(Field("horse-racing"), RaceSeed(0));
    const auto& playback = director->Playback();
    PlaybackFrame frame = playback.CreateFrame();
    double t = 0;
    for (auto _ : state) {
        playback.Evaluate(t, frame);
        benchmark::DoNotOptimize(frame.Horses.data());
        t += 0.0167;
        if (t > 55) t = 0;
    }
}
BENCHMARK(PlaybackEvaluate);

}  // namespace
