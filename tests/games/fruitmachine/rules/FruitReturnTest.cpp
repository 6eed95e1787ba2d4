// What one point returns on each bet of the reference table: worked out exactly from its weights
// (every stop, Lucky result and train, each with its chance) and met by a long seeded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"
#include "games/fruitmachine/rules/FruitRules.h"

namespace Games::FruitMachine {
namespace {

const FruitRuleset& Reference() { return FruitRuleset::ReferenceDemo(); }

// By BetSlot (Bar … Apple), then BIG, SMALL, TIE.
constexpr std::array<double, 11> Expected = {0.964, 0.973, 0.952, 0.954, 0.945, 0.953,
                                             0.951, 0.957, 0.946, 0.946, 0.923};

// With one point on each of the eight slots and three sides, the amount of a win line equals its
// multiplier, so amounts weighted by chance add up directly to the return per point.
FruitBets OnePointEverywhere() {
    FruitBets bets;
    for (int32_t slot = 0; slot < 8; ++slot) bets.Add(static_cast<BetSlot>(slot), 1, Reference());
    for (int32_t side = 0; side < 3; ++side) bets.AddSide(static_cast<SideBet>(side), 1, Reference());
    return bets;
}

// Adds each line of the award, by the slot or side it pays, times chance.
void Accumulate(const FruitAward& award, double chance, std::array<double, 11>& returns) {
    for (const FruitWinLine& line : award.Lines()) {
        // The side is tested first because a side line also holds a slot value. Sides follow the
        // eight slots, so Big, Small and Tie land at 8, 9 and 10, the order of Expected.
        const size_t index = line.Side ? 8 + static_cast<size_t>(*line.Side) : static_cast<size_t>(line.Slot);
        returns[index] += chance * static_cast<double>(line.Amount);
    }
}

// Summing as double keeps the later divisions of weights from being cut to whole numbers.
double Sum(const std::vector<int32_t>& weights) {
    double total = 0;
    for (const int32_t w : weights) total += w;
    return total;
}

// Walks the tree of possible outcomes, multiplying the chances along each branch, and lets
// Evaluate price every leaf. It builds the outcomes itself instead of calling the generator, so
// the two tests of this suite reach the same figures by separate ways.
TEST(FruitReturnTest, ExactReturnPerPointFromTheWeights) {
    const FruitRuleset& rules = Reference();
    const FruitBets bets = OnePointEverywhere();
    std::array<double, 11> returns{};

    // Every side number and multiplier, for one stop's outcome of chance p.
    auto addSides = [&](FruitOutcome outcome, double p) {
        // Position m in the weights stands for multiplier m + 1, as multipliers start at 1.
        const auto& mults = rules.SideMultiplierWeights();
        for (int32_t n = 1; n <= 13; ++n)
            for (size_t m = 0; m < mults.size(); ++m) {
                outcome.sideNumber = n;
                outcome.sideBig = n > 7;
                outcome.sideMultiplier = static_cast<int32_t>(m) + 1;
                // The 13 numbers are equally likely and the multipliers follow their weights.
                // These shares add up to p over both loops, so a tile line repeated in each
                // combination still counts with chance p in total.
                Accumulate(FruitRules::Evaluate(rules, bets, outcome), p / 13.0 * mults[m] / Sum(mults),
                           returns);
            }
    };
    // Picks one Big tile of each symbol, all choices alike.
    auto eachPick = [&](std::vector<FruitSymbol> symbols, auto&& visit) {
        std::vector<int32_t> tiles;
        // A std::function is used because the lambda has to call itself by name.
        std::function<void(size_t, double)> walk = [&](size_t i, double p) {
            if (i == symbols.size()) return visit(tiles, p);
            const auto big = rules.BigTilesOf(symbols[i]);
            for (const int32_t t : big) {
                tiles.push_back(t);
                // The chance is split evenly among a symbol's Big tiles: the Apple has four, so
                // each would get a quarter. The pop afterwards restores the shared list before the
                // next tile is tried.
                walk(i + 1, p / static_cast<double>(big.size()));
                tiles.pop_back();
            }
        };
        walk(0, 1.0);
    };

    const double stops = Sum(rules.StopWeights());
    double luckyTotal = 0;
    for (const auto& [kind, w] : rules.LuckyWeights()) luckyTotal += w;
    for (int32_t stop = 0; stop < 24; ++stop) {
        const double pStop = rules.StopWeights()[static_cast<size_t>(stop)] / stops;
        FruitOutcome outcome;
        outcome.stop = stop;
        if (!rules.IsLuckyTile(stop)) {
            addSides(outcome, pStop);
            continue;
        }
        for (const auto& [kind, w] : rules.LuckyWeights()) {
            // The chance of the stop times the chance of this result among all Lucky results.
            const double p = pStop * w / luckyTotal;
            outcome.lucky = LuckyKindName(kind);
            // The outcome is reused for each kind, and lists left from the previous one would make
            // it impossible, so Evaluate would throw.
            outcome.bonusTiles.clear();
            outcome.trainStops.clear();
            switch (kind) {
                case LuckyKind::BigThree:
                case LuckyKind::SmallThree:
                case LuckyKind::AllWin: {
                    std::vector<FruitSymbol> symbols =
                        kind == LuckyKind::BigThree
                            ? std::vector<FruitSymbol>{FruitSymbol::Watermelon, FruitSymbol::Seven,
                                                       FruitSymbol::Star}
                        : kind == LuckyKind::SmallThree
                            ? std::vector<FruitSymbol>{FruitSymbol::Orange, FruitSymbol::Bell,
                                                       FruitSymbol::Lemon}
                            : std::vector<FruitSymbol>{};
                    // All Win needs one tile for each bet button, so its symbols come from the
                    // slots.
                    if (kind == LuckyKind::AllWin)
                        for (int32_t slot = 0; slot < 8; ++slot)
                            symbols.push_back(FruitRuleset::SymbolOf(slot));
                    eachPick(symbols, [&](const std::vector<int32_t>& tiles, double q) {
                        outcome.bonusTiles = tiles;
                        addSides(outcome, p * q);
                    });
                    break;
                }
                case LuckyKind::SmallFour:
                    // Small Four lights every big Apple tile, so there is no choice to split the
                    // chance over.
                    outcome.bonusTiles = rules.BigTilesOf(FruitSymbol::Apple);
                    addSides(outcome, p);
                    break;
                case LuckyKind::FireTrain: {
                    // Trains over the Big Bar (tile 3) survive one draw in 8: weigh them so.
                    std::vector<std::pair<std::vector<int32_t>, double>> trains;
                    // Only stops that are not Lucky can be the front car, so their weights alone
                    // make up the whole.
                    double fronts = 0, total = 0;
                    for (int32_t t = 0; t < 24; ++t)
                        if (!rules.IsLuckyTile(t)) fronts += rules.StopWeights()[static_cast<size_t>(t)];
                    for (int32_t count = 3; count <= 8; ++count)
                        for (int32_t front = 0; front < 24; ++front) {
                            if (rules.IsLuckyTile(front)) continue;
                            std::vector<int32_t> train;
                            // Lists the cars from rear to front. For front 0 and count 4 it gives
                            // 21, 22, 23, 0; adding 24 keeps the remainder from going negative.
                            for (int32_t j = count - 1; j >= 0; --j) train.push_back((front - j + 24) % 24);
                            // The front follows the stop weights, and each of the six lengths from
                            // 3 to 8 has the same chance.
                            double q = rules.StopWeights()[static_cast<size_t>(front)] / fronts / 6.0;
                            if (std::find(train.begin(), train.end(), 3) != train.end()) q /= 8.0;
                            trains.emplace_back(train, q);
                            total += q;
                        }
                    // Thinning out the Bar trains leaves total below 1. Dividing by it shares the
                    // lost chance among the remaining trains, which is why all of them are
                    // collected before the first is paid.
                    for (const auto& [train, q] : trains) {
                        outcome.trainStops = train;
                        addSides(outcome, p * q / total);
                    }
                    break;
                }
                // The remaining results light no extra tiles, so only the side bets can pay.
                default:
                    addSides(outcome, p);
                    break;
            }
        }
    }
    // Expected is rounded to three decimals, and 0.0005 is the most that rounding can shift a
    // value.
    for (size_t i = 0; i < Expected.size(); ++i) EXPECT_NEAR(returns[i], Expected[i], 0.0005) << "bet " << i;
}

// Plays the real generator against the same Expected figures, so a draw that strays from the
// weights shows up here. The fixed seed makes each run identical, and a failure can be repeated.
TEST(FruitReturnTest, ALongSeededRunReturnsWhatTheWeightsPromise) {
    const FruitBets bets = OnePointEverywhere();
    SeededFruitRandom random(20240601);
    std::array<double, 11> returns{};
    // The Bar's 120 makes its return the slowest to settle: ten million rounds bring it within 0.01.
    constexpr int Rounds = 10'000'000;
    for (int i = 0; i < Rounds; ++i) {
        const FruitOutcome outcome = FruitOutcomeGenerator::Generate(Reference(), random);
        // Each round counts for 1 / Rounds, which turns the running sums into averages per round.
        Accumulate(FruitRules::Evaluate(Reference(), bets, outcome), 1.0 / Rounds, returns);
    }
    for (size_t i = 0; i < Expected.size(); ++i) EXPECT_NEAR(returns[i], Expected[i], 0.01) << "bet " << i;
}

}  // namespace
}  // namespace Games::FruitMachine
