/*
 * Turns a series of weighted and uniform draws into a complete outcome. Generate draws the stop
 * first, and only a Lucky stop leads to the further draws for a Lucky kind and its tiles or train;
 * the side figures are drawn last in either case. All chance comes from the caller's random
 * source, so adding, dropping or reordering a draw changes what a given seed replays. TrainFront
 * draws nothing: it examines a finished list of tiles.
 */
#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"

#include <algorithm>
#include <stdexcept>

namespace Games::FruitMachine {

namespace {

constexpr int32_t Track = FruitRuleset::TrackLength;
// Past this many redraws a train stands whatever it covers.
constexpr int32_t MaxTrainDraws = 200;

bool Holds(const std::vector<int32_t>& tiles, int32_t tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

}  // namespace

// Walks the weights, taking each off the drawn number until it falls inside one. With weights 2,
// 0, 3 the total is 5; a draw of 3 becomes 1 after the first, passes the zero and lands on index
// 2. A zero weight is never chosen.
int32_t FruitOutcomeGenerator::Weighted(const std::vector<int32_t>& weights, IFruitRandom& random) {
    int64_t total = 0;
    for (const int32_t weight : weights) total += weight;
    if (total <= 0) throw std::logic_error("Every weight is zero.");
    int64_t r = random.Next(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int32_t>(i);
        r -= weights[i];
    }
    // Reached only if the random source returns a number outside its promised range.
    return static_cast<int32_t>(weights.size()) - 1;
}

int32_t FruitOutcomeGenerator::PickBig(const FruitRuleset& rules, FruitSymbol symbol, IFruitRandom& random) {
    // A symbol without a Big tile would ask for a draw below 0, which SeededFruitRandom refuses
    // with an exception.
    const std::vector<int32_t> tiles = rules.BigTilesOf(symbol);
    return tiles[static_cast<size_t>(random.Next(static_cast<int64_t>(tiles.size())))];
}

std::vector<int32_t> FruitOutcomeGenerator::DrawTrain(const FruitRuleset& rules, IFruitRandom& random) {
    std::vector<int32_t> fronts(Track, 0);
    bool any = false;
    for (int32_t t = 0; t < Track; ++t) {
        // A Lucky tile keeps weight 0 as a front, because FruitRules::Validate refuses a train
        // whose front car stands there.
        if (rules.IsLuckyTile(t)) continue;
        fronts[static_cast<size_t>(t)] = rules.StopWeights()[static_cast<size_t>(t)];
        any = any || fronts[static_cast<size_t>(t)] > 0;
    }
    // With no weight outside the Lucky tiles, Weighted would throw, so every other tile gets an
    // equal chance.
    if (!any)
        for (int32_t t = 0; t < Track; ++t) fronts[static_cast<size_t>(t)] = rules.IsLuckyTile(t) ? 0 : 1;

    // Stays -1 when the track has no Big Bar; no train holds -1, so the first one drawn then
    // stands.
    int32_t bar = -1;
    for (const FruitTile& tile : rules.Track())
        if (tile.Symbol == FruitSymbol::Bar && tile.Size == TileSize::Big) bar = tile.Index;

    std::vector<int32_t> train;
    for (int32_t drawn = 1;; ++drawn) {
        const int32_t span = rules.FireTrainMaxLights() - rules.FireTrainMinLights() + 1;
        const auto count = rules.FireTrainMinLights() + static_cast<int32_t>(random.Next(span));
        const int32_t front = Weighted(fronts, random);
        train.clear();
        // Counts back from the front and wraps below tile 0: front 1 with 4 lights gives 22, 23,
        // 0, 1.
        for (int32_t j = count - 1; j >= 0; --j) train.push_back(((front - j) % Track + Track) % Track);
        if (!Holds(train, bar)) break;
        // The draw comes before the limit test, so it is used up even on the last allowed try. A
        // rejected train is redrawn whole, with a new count and front.
        if (random.Next(8) == 0 || drawn >= MaxTrainDraws) break;
    }
    return train;
}

// The order of the list does not matter: a front is a tile whose next tile is not in the list. In
// 22, 23, 0, 1 only tile 1 qualifies, while a full ring has no front and two separate runs have
// two.
int32_t FruitOutcomeGenerator::TrainFront(const std::vector<int32_t>& tiles) {
    int32_t front = -1;
    int32_t fronts = 0;
    for (const int32_t t : tiles) {
        if (!Holds(tiles, ((t + 1) % Track + Track) % Track)) {
            front = t;
            ++fronts;
        }
    }
    if (fronts != 1) return -1;
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (tiles[i] == tiles[j]) return -1;
    // Steps back from the front and expects every wrapped position in the list. This also rejects
    // a number off the track: a lone 25 wraps to 1, which is not held.
    for (size_t j = 0; j < tiles.size(); ++j)
        if (!Holds(tiles, ((front - static_cast<int32_t>(j)) % Track + Track) % Track)) return -1;
    return front;
}

FruitOutcome FruitOutcomeGenerator::Generate(const FruitRuleset& rules, IFruitRandom& random) {
    FruitOutcome outcome;
    outcome.stop = Weighted(rules.StopWeights(), random);
    if (rules.IsLuckyTile(outcome.stop)) {
        std::vector<int32_t> weights;
        // The weights keep the order of LuckyWeights, so the drawn index leads back to the
        // matching kind.
        for (const auto& entry : rules.LuckyWeights()) weights.push_back(entry.second);
        const LuckyKind kind = rules.LuckyWeights()[static_cast<size_t>(Weighted(weights, random))].first;
        outcome.lucky = LuckyKindName(kind);
        switch (kind) {
            case LuckyKind::BigThree:
                for (const FruitSymbol s : {FruitSymbol::Watermelon, FruitSymbol::Seven, FruitSymbol::Star})
                    outcome.bonusTiles.push_back(PickBig(rules, s, random));
                break;
            case LuckyKind::SmallThree:
                for (const FruitSymbol s : {FruitSymbol::Orange, FruitSymbol::Bell, FruitSymbol::Lemon})
                    outcome.bonusTiles.push_back(PickBig(rules, s, random));
                break;
            case LuckyKind::SmallFour:
                // Every big apple lights, so this kind takes no draw for its tiles.
                outcome.bonusTiles = rules.BigTilesOf(FruitSymbol::Apple);
                break;
            case LuckyKind::FireTrain:
                outcome.trainStops = DrawTrain(rules, random);
                break;
            case LuckyKind::AllWin:
                for (int32_t slot = 0; slot < FruitRuleset::SlotCount; ++slot)
                    outcome.bonusTiles.push_back(PickBig(rules, FruitRuleset::SymbolOf(slot), random));
                break;
            default:
                break;
        }
    }
    outcome.sideNumber = static_cast<int32_t>(random.Next(FruitRuleset::SideNumbers)) + 1;
    // A 7 leaves this false although it is not Small either; Side() recognises the tie by the
    // number.
    outcome.sideBig = outcome.sideNumber > FruitRuleset::TieNumber;
    outcome.sideOdd = outcome.sideNumber % 2 == 1;
    outcome.sideMultiplier = Weighted(rules.SideMultiplierWeights(), random) + 1;
    return outcome;
}

}  // namespace Games::FruitMachine
