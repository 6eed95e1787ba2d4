// Loc::T runs for every text a screen shows: catalogue hits, misses with the currency wording,
// templates, in both languages, with the language read from the (in-memory) store each time.
#include <benchmark/benchmark.h>

#include <memory>

#include "kit/core/StaticResets.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"

namespace {

using Korvessa::Core::Language;
using Korvessa::Core::Loc;

void Setup(Language language) {
    Kit::StaticResets::RunAll();
    Korvessa::Services::PlatformServices::Override(
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
    Loc::Set(language);
}

void BM_CatalogueHit(benchmark::State& state) {
    Setup(static_cast<Language>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Loc::T("CHOOSE YOUR HORSE"));
}
BENCHMARK(BM_CatalogueHit)->Arg(0)->Arg(1);

void BM_MissWithPointWords(benchmark::State& state) {
    Setup(static_cast<Language>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Loc::T("Hello, you have 12 points left"));
}
BENCHMARK(BM_MissWithPointWords)->Arg(0)->Arg(1);

void BM_MissPlain(benchmark::State& state) {
    Setup(static_cast<Language>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Loc::T("Golden Thunder"));
}
BENCHMARK(BM_MissPlain)->Arg(0)->Arg(1);

void BM_Template(benchmark::State& state) {
    Setup(static_cast<Language>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Loc::T("{0} of {1} bets won.", 2, 5));
}
BENCHMARK(BM_Template)->Arg(0)->Arg(1);

}  // namespace
