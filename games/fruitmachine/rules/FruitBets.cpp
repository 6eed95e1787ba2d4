/*
 * Keeps one player's board as plain amounts, where additions are capped at the rules' limit per
 * slot or side and subtractions stop at zero. Add and AddSide both go through AddTo, so slots and
 * sides share one limit rule. From builds a board from lists and passes each amount it takes
 * through Valid, which throws instead of capping.
 */
#include "games/fruitmachine/rules/FruitBets.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "games/fruitmachine/rules/FruitRuleset.h"

namespace Games::FruitMachine {

int64_t FruitBets::Total() const {
    int64_t total = 0;
    for (const int32_t amount : slots_) total += amount;
    for (const int32_t amount : sides_) total += amount;
    return total;
}

template <size_t N>
int32_t FruitBets::AddTo(std::array<int32_t, N>& values, size_t index, int64_t amount,
                         const FruitRuleset& rules) {
    if (amount <= 0) return 0;
    // With a limit of 100 and 95 already placed, room is 5, so adding 10 places 5 and answers 5.
    const int64_t room = static_cast<int64_t>(rules.MaxBetPerSlot()) - values[index];
    if (room <= 0) return 0;
    const auto added = static_cast<int32_t>(std::min(amount, room));
    values[index] += added;
    return added;
}

// The template body lives in this file, so the two array sizes in use must be instantiated here;
// another size would fail to link.
template int32_t FruitBets::AddTo<8>(std::array<int32_t, 8>&, size_t, int64_t, const FruitRuleset&);
template int32_t FruitBets::AddTo<3>(std::array<int32_t, 3>&, size_t, int64_t, const FruitRuleset&);

int32_t FruitBets::Add(BetSlot slot, int64_t amount, const FruitRuleset& rules) {
    return AddTo(slots_, static_cast<size_t>(slot), amount, rules);
}

int32_t FruitBets::AddSide(SideBet side, int64_t amount, const FruitRuleset& rules) {
    return AddTo(sides_, static_cast<size_t>(side), amount, rules);
}

void FruitBets::Remove(const FruitBets* other) {
    if (!other) return;
    // Each place is reduced separately: taking 30 from a slot holding 10 leaves 0, and the other
    // 20 is not taken elsewhere.
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i] = std::max(0, slots_[i] - other->slots_[i]);
    for (size_t i = 0; i < sides_.size(); ++i) sides_[i] = std::max(0, sides_[i] - other->sides_[i]);
}

void FruitBets::Clear() {
    slots_.fill(0);
    sides_.fill(0);
}

int32_t FruitBets::Valid(int64_t value, const FruitRuleset* rules) {
    if (value < 0) throw std::invalid_argument("A bet cannot be negative.");
    if (rules && value > rules->MaxBetPerSlot())
        throw std::invalid_argument("A bet is above the limit of " + std::to_string(rules->MaxBetPerSlot()) +
                                    ".");
    return static_cast<int32_t>(value);
}

FruitBets FruitBets::From(const std::vector<int32_t>& slots, const std::vector<int32_t>& sides,
                          const FruitRuleset* rules) {
    FruitBets bets;
    for (size_t i = 0; i < bets.slots_.size() && i < slots.size(); ++i)
        bets.slots_[i] = Valid(slots[i], rules);
    for (size_t i = 0; i < bets.sides_.size() && i < sides.size(); ++i)
        bets.sides_[i] = Valid(sides[i], rules);
    return bets;
}

}  // namespace Games::FruitMachine
