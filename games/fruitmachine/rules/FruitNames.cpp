/*
 * Maps enum values to fixed English texts through switches whose default branch catches unexpected
 * values, so no lookup fails. The four-digit code is looked up by Lucky kind first and computed
 * from the stop and side figures only when that kind has no fixed code. No state is kept, so equal
 * outcomes give equal texts.
 */
#include "games/fruitmachine/rules/FruitNames.h"

#include <cstdio>

namespace Games::FruitMachine {

std::string FruitNames::Symbol(FruitSymbol symbol) {
    switch (symbol) {
        case FruitSymbol::Apple:
            return "APPLE";
        case FruitSymbol::Orange:
            return "ORANGE";
        case FruitSymbol::Lemon:
            return "LEMON";
        case FruitSymbol::Bell:
            return "BELL";
        case FruitSymbol::Watermelon:
            return "WATERMELON";
        case FruitSymbol::Star:
            return "STAR";
        case FruitSymbol::Seven:
            return "77";
        case FruitSymbol::Bar:
            return "BAR";
        default:
            return "LUCKY";
    }
}

std::string FruitNames::Side(SideBet side) {
    switch (side) {
        case SideBet::Big:
            return "BIG";
        case SideBet::Small:
            return "SMALL";
        default:
            return "TIE";
    }
}

std::string FruitNames::Bonus(LuckyKind kind) {
    switch (kind) {
        case LuckyKind::NoBonus:
            return "LUCKY";
        case LuckyKind::BigThree:
            return "BIG TRIPLE";
        case LuckyKind::SmallThree:
            return "SMALL TRIPLE";
        case LuckyKind::SmallFour:
            return "SMALL FOUR BLESSING";
        case LuckyKind::FireTrain:
            return "TRAIN BONUS";
        case LuckyKind::AllWin:
            return "GRAND JACKPOT";
        default:
            return "";
    }
}

// DisplayCode repeats these five codes as its skip list; a code added or changed here must change
// there too, or a computed code could pass for a bonus.
std::optional<std::string> FruitNames::BonusCode(LuckyKind kind) {
    switch (kind) {
        case LuckyKind::BigThree:
            return "6666";
        case LuckyKind::SmallThree:
            return "3333";
        case LuckyKind::SmallFour:
            return "2222";
        case LuckyKind::FireTrain:
            return "9999";
        case LuckyKind::AllWin:
            return "5000";
        default:
            return std::nullopt;
    }
}

std::string FruitNames::DisplayCode(const FruitOutcome* outcome) {
    if (!outcome) return "0000";
    const LuckyKind kind = outcome->Lucky();
    if (auto code = BonusCode(kind)) return *code;
    // 64-bit with a floor modulo, so a server's odd numbers cannot overflow or go negative.
    int64_t n = 379LL * outcome->stop + 53LL * outcome->sideNumber + 7LL * outcome->sideMultiplier + 379;
    if (kind == LuckyKind::NoBonus) n += 4111;
    for (;;) {
        // A NotLucky outcome with stop 5, side number 3 and multiplier 2 gives 1895 + 159 + 14 +
        // 379 = 2447. Adding 10000 before the second modulo lifts a negative remainder into range.
        n = ((n % 10000) + 10000) % 10000;
        if (n != 2222 && n != 3333 && n != 5000 && n != 6666 && n != 9999) break;
        // From 9999 this step reaches 10000, which the next pass wraps to 0: the text is then
        // 0000, as for a null outcome.
        n += 1;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(n));
    return text;
}

}  // namespace Games::FruitMachine
