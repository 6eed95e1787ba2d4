// A durable preference write (on disk before it returns), and a read for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchFolder.h"
#include "kit/store/Preferences.h"

namespace {

using Bench::BenchFolder;

// The argument sets the length of the fixed part of the value. The counter appended to it makes
// each write differ from the one before: with 16, the first value is 16 letters and "0", 17
// characters.
void BM_SetString(benchmark::State& state) {
    BenchFolder folder;
    const std::string value(static_cast<size_t>(state.range(0)), 'v');
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Kit::Store::Preferences::SetString("wallet.srv-1.history", value + std::to_string(i++)));
}
BENCHMARK(BM_SetString)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_SetLong(benchmark::State& state) {
    BenchFolder folder;
    int64_t i = 0;
    // The rising counter gives the same key a new number on each pass, so no call repeats the
    // value just stored.
    for (auto _ : state) benchmark::DoNotOptimize(Kit::Store::Preferences::SetLong("rounds.seen", i++));
}
BENCHMARK(BM_SetLong)->Unit(benchmark::kMicrosecond);

void BM_SetStringsTen(benchmark::State& state) {
    BenchFolder folder;
    std::vector<std::pair<std::string, std::string>> values;
    for (int k = 0; k < 10; ++k)
        values.emplace_back("fruit.pending." + std::to_string(k), std::string(64, 'p'));
    int64_t i = 0;
    for (auto _ : state) {
        // New values each time: an unchanged value is not written again (nothing to sync).
        for (auto& [key, value] : values) value.replace(0, 20, std::to_string(1000000000000 + i++));
        benchmark::DoNotOptimize(Kit::Store::Preferences::SetStrings(values));
    }
}
BENCHMARK(BM_SetStringsTen)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    BenchFolder folder;
    // Stored once before the loop, so the timed reads look up a key that has a value.
    Kit::Store::Preferences::SetString("auth.lastName", "player-one");
    for (auto _ : state) benchmark::DoNotOptimize(Kit::Store::Preferences::GetString("auth.lastName"));
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

}  // namespace
