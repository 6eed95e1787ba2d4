#pragma once
// Draws the outcome of a local round. The draws come in a fixed order (stop, Lucky result, bonus
// tiles or train, side number, side multiplier), so a seeded source replays the same outcome.

#include <cstdint>
#include <vector>

#include "games/fruitmachine/rules/FruitOutcome.h"
#include "games/fruitmachine/rules/FruitRandom.h"
#include "games/fruitmachine/rules/FruitRuleset.h"

namespace Games::FruitMachine {

class FruitOutcomeGenerator {
public:
    // A local outcome: no pays of its own, the table's apply.
    static FruitOutcome Generate(const FruitRuleset& rules, IFruitRandom& random);
    // An index drawn by weight, one draw; std::logic_error "Every weight is zero." when they sum to 0 or
    // less.
    static int32_t Weighted(const std::vector<int32_t>& weights, IFruitRandom& random);
    // One Big tile of the symbol, one draw.
    static int32_t PickBig(const FruitRuleset& rules, FruitSymbol symbol, IFruitRandom& random);
    // The Fire Train's tiles, tail to front; a train over the Big Bar survives one draw in 8.
    static std::vector<int32_t> DrawTrain(const FruitRuleset& rules, IFruitRandom& random);
    // The front tile of one unbroken run of different tiles; -1 for anything else (a full ring too).
    static int32_t TrainFront(const std::vector<int32_t>& tiles);
};

}  // namespace Games::FruitMachine
