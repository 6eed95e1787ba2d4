#pragma once
// The English display texts of symbols, sides and Lucky results, and the cabinet's four-digit code
// of an outcome. Callers translate the texts where they show them.

#include <optional>
#include <string>

#include "games/fruitmachine/rules/FruitOutcome.h"
#include "games/fruitmachine/rules/FruitTypes.h"

namespace Games::FruitMachine {

class FruitNames {
public:
    // "APPLE" … "77", "BAR"; "LUCKY" for any other value.
    static std::string Symbol(FruitSymbol symbol);
    static std::string Side(SideBet side);
    // "" for NotLucky.
    static std::string Bonus(LuckyKind kind);
    // The code a bonus always shows ("6666" …); none for the others, NoBonus included.
    static std::optional<std::string> BonusCode(LuckyKind kind);
    // The bonus's code, else a code computed from the result that never looks like a bonus's.
    static std::string DisplayCode(const FruitOutcome* outcome);
    static std::string DisplayCode(const FruitOutcome& outcome) { return DisplayCode(&outcome); }
};

}  // namespace Games::FruitMachine
