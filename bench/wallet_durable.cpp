// A thousand spends and credits on one account, each durable (balance and ledger written in one
// durable store write before the call returns), with a full 200-entry ledger.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/BenchFolder.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"

namespace {

using Bench::BenchFolder;
using Korvessa::Services::LocalWalletService;

void BM_ThousandSpendsAndCredits(benchmark::State& state) {
    BenchFolder folder;
    auto store = std::make_shared<Korvessa::Services::PreferencesKeyValueStore>();
    const std::string account = "local-bench";
    LocalWalletService wallet(store, [&account] { return &account; });
    for (int i = 0; i < 200; ++i) wallet.Credit(1, "warm-up", "warm-" + std::to_string(i));  // a full ledger
    int64_t round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i, ++round) {
            const std::string id = "horse-racing:" + std::to_string(round);
            benchmark::DoNotOptimize(wallet.TrySpend(10, "Horse racing stake", id + ":stake"));
            benchmark::DoNotOptimize(wallet.Credit(10, "Horse racing payout", id + ":payout"));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandSpendsAndCredits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
