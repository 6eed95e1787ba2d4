// Reading a 100 kB JSON answer (a list of round records, as the server sends) into records.
#include <benchmark/benchmark.h>

#include <string>

#include "kit/json/Json.h"

namespace {

struct BenchBet {
    int32_t pick = 0;
    int64_t amount = 0;
    int64_t payout = 0;
};
KIT_JSON_RECORD(BenchBet, pick, amount, payout)

struct BenchRound {
    std::string id;
    std::string gameId;
    int64_t startedAt = 0;
    int32_t seed = 0;
    bool settled = false;
    double odds = 0;
    std::optional<std::string> note;
    std::vector<int32_t> order;
    std::vector<BenchBet> bets;
};
KIT_JSON_RECORD(BenchRound, id, gameId, startedAt, seed, settled, odds, note, order, bets)

struct BenchRoundList {
    std::vector<BenchRound> rounds;
    int64_t total = 0;
};
KIT_JSON_RECORD(BenchRoundList, rounds, total)

std::string MakeAnswer(std::size_t minBytes) {
    BenchRoundList list;
    // Writes the whole list again before each round to measure it. That grows costly with size,
    // but callers run it outside their timed loops.
    for (int i = 0; Kit::Json::Write(list).size() < minBytes; ++i) {
        BenchRound r;
        r.id = "r-" + std::to_string(100000 + i);
        r.gameId = "horse-racing";
        r.startedAt = 1798000000000 + i * 60000LL;
        r.seed = 12345 + i;
        // The values vary so that the reader meets different cases: every third round is
        // unsettled, the odds go from 2.5 to 8.5, and only odd rounds carry a note.
        r.settled = i % 3 != 0;
        r.odds = 2.5 + i % 7;
        if (i % 2) r.note = "resumed";
        r.order = {3, 1, 4, 6, 5, 2};
        r.bets = {{1, 100, 250}, {4, 50, 0}};
        list.rounds.push_back(r);
        list.total = i + 1;
    }
    return Kit::Json::Write(list);
}

void BM_ReadRoundList100kB(benchmark::State& state) {
    const std::string text = MakeAnswer(100 * 1024);
    for (auto _ : state) {
        auto list = Kit::Json::Read<BenchRoundList>(text);
        benchmark::DoNotOptimize(list);
    }
    // Lets the library report throughput in bytes per second: the text's size times the number of
    // reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadRoundList100kB)->Unit(benchmark::kMicrosecond);

void BM_WriteRoundList100kB(benchmark::State& state) {
    // Reading the generated text back gives the writer the same records that the read benchmark
    // parses, and it is done once, before timing starts.
    const auto list = Kit::Json::Read<BenchRoundList>(MakeAnswer(100 * 1024));
    for (auto _ : state) {
        auto text = Kit::Json::Write(*list);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteRoundList100kB)->Unit(benchmark::kMicrosecond);

}  // namespace
