#pragma once
// FruitAward: what a set of bets wins on one outcome, line by line. The stake is already spent, so
// Total is the whole amount credited (a line of multiplier 1 gives its bet back).

#include <cstdint>
#include <optional>
#include <vector>

#include "games/fruitmachine/rules/FruitTypes.h"

namespace Games::FruitMachine {

struct FruitWinLine {
    int32_t Tile = -1;  // the lit tile that pays; -1 on the side-bet line
    int32_t Slot = 0;   // the BetSlot paid; 0 on the side-bet line
    std::optional<SideBet> Side;
    int64_t Bet = 0;
    int32_t Multiplier = 0;
    int64_t Amount = 0;

    bool operator==(const FruitWinLine&) const = default;
};

class FruitAward {
public:
    FruitAward() = default;
    FruitAward(std::vector<FruitWinLine> lines, int64_t symbolTotal, int64_t sideTotal)
        : lines_(std::move(lines)), symbolTotal_(symbolTotal), sideTotal_(sideTotal) {}

    // No lines, both totals 0.
    static const FruitAward& Nothing() {
        static const FruitAward nothing;
        return nothing;
    }

    const std::vector<FruitWinLine>& Lines() const { return lines_; }
    int64_t SymbolTotal() const { return symbolTotal_; }
    int64_t SideTotal() const { return sideTotal_; }
    int64_t Total() const { return symbolTotal_ + sideTotal_; }

private:
    std::vector<FruitWinLine> lines_;
    int64_t symbolTotal_ = 0;
    int64_t sideTotal_ = 0;
};

}  // namespace Games::FruitMachine
