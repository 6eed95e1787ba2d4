#pragma once
// FruitBets: the amounts of one player's bets, 8 slots by BetSlot and 3 sides by SideBet.

#include <array>
#include <cstdint>
#include <vector>

#include "games/fruitmachine/rules/FruitTypes.h"

namespace Games::FruitMachine {

class FruitRuleset;

class FruitBets {
public:
    int32_t operator[](BetSlot slot) const { return slots_[static_cast<size_t>(slot)]; }
    int32_t Slot(int32_t slot) const { return slots_[static_cast<size_t>(slot)]; }
    int32_t Side(SideBet side) const { return sides_[static_cast<size_t>(side)]; }
    // Every slot and side amount, in 64 bits.
    int64_t Total() const;
    bool IsEmpty() const { return Total() == 0; }

    // Adds up to amount under the bet limit; answers what was added (0 when full or amount ≤ 0).
    int32_t Add(BetSlot slot, int64_t amount, const FruitRuleset& rules);
    int32_t AddSide(SideBet side, int64_t amount, const FruitRuleset& rules);
    // Takes other's amounts off the same slots and sides, never below 0.
    void Remove(const FruitBets* other);
    void Remove(const FruitBets& other) { Remove(&other); }
    void Clear();

    std::vector<int32_t> SlotArray() const { return {slots_.begin(), slots_.end()}; }
    std::vector<int32_t> SideArray() const { return {sides_.begin(), sides_.end()}; }
    FruitBets Clone() const { return From(SlotArray(), SideArray(), nullptr); }

    // The first 8 slots and first 3 sides (missing ones stay 0), each through Valid.
    static FruitBets From(const std::vector<int32_t>& slots, const std::vector<int32_t>& sides,
                          const FruitRuleset* rules);
    // The value; std::invalid_argument "A bet cannot be negative." or, with rules, "A bet is above
    // the limit of <limit>.".
    static int32_t Valid(int64_t value, const FruitRuleset* rules);
    template <size_t N>
    static int32_t AddTo(std::array<int32_t, N>& values, size_t index, int64_t amount,
                         const FruitRuleset& rules);

    bool operator==(const FruitBets&) const = default;

private:
    std::array<int32_t, 8> slots_{};
    std::array<int32_t, 3> sides_{};
};

}  // namespace Games::FruitMachine
