#pragma once
// Checks that an outcome is possible under a rule table and works out what bets win on it.

#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitAward.h"
#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitOutcome.h"
#include "games/fruitmachine/rules/FruitRuleset.h"

namespace Games::FruitMachine {

class FruitRules {
public:
    // None when the outcome can happen under the rules, else the first reason (for logs, not players).
    static std::optional<std::string> Validate(const FruitRuleset& rules, const FruitOutcome* outcome);
    static std::optional<std::string> Validate(const FruitRuleset& rules, const FruitOutcome& outcome) {
        return Validate(rules, &outcome);
    }
    static std::optional<std::string> ExpectOneBigEach(const FruitRuleset& rules,
                                                       const std::vector<int32_t>& tiles,
                                                       const std::vector<FruitSymbol>& symbols);
    // The award under the rules with the outcome's own pays laid over them. std::invalid_argument
    // "Impossible fruit machine outcome: <reason>" for an outcome Validate refuses; std::overflow_error
    // when the lines pass 64 bits.
    static FruitAward Evaluate(const FruitRuleset& rules, const FruitBets& bets, const FruitOutcome& outcome);
};

}  // namespace Games::FruitMachine
