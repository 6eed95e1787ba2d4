/*
 * Binds the live-round records to JSON and adds up the player's own bets of a round. MyBets parses
 * the JSON text inside each bet and sums the amounts per slot and side in 64 bits, taking a bet
 * whole or not at all.
 */
#include "games/fruitmachine/rules/LiveFruitRecords.h"

#include <array>

#include "kit/core/Log.h"

namespace Games::FruitMachine {

// The names listed are the JSON keys, so renaming a field changes the format.
KIT_JSON_RECORD(LiveFruitBet, kind, selection, stake, payout)
KIT_JSON_RECORD(LiveFruitSelection, bets, sides)
KIT_JSON_RECORD(LiveFruitRound, id, seq, status, opensAt, closesAt, startsAt, endsAt, outcome, mine, myStake,
                myPayout)
KIT_JSON_RECORD(LiveFruitState, serverTime, balance, enabled, timerSeconds, quickStakes, maxBet, pays, open,
                running, last)
KIT_JSON_RECORD(LiveFruitBetRequest, roundId, betKey, bets, sides)
KIT_JSON_RECORD(LiveFruitCancelRequest, roundId)
KIT_JSON_RECORD(LiveFruitBetAnswer, serverTime, round, balance)

namespace {

// Adds the first n values onto the sums when every one fits; false (nothing added) otherwise.
template <size_t N>
bool AddAll(std::array<int64_t, N>& sums, const std::vector<int32_t>& values, int64_t limit) {
    // Works on a copy so that a refusal halfway leaves the sums untouched. With a limit of 1000,
    // 600 plus 500 is refused and the sum stays 600. Missing values count as 0 and surplus ones
    // are ignored.
    std::array<int64_t, N> next = sums;
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        if (values[i] < 0) return false;
        next[i] += values[i];
        if (next[i] > limit) return false;
    }
    sums = next;
    return true;
}

}  // namespace

FruitBets LiveFruitRound::MyBets(const FruitRuleset& rules) const {
    std::array<int64_t, 8> slots{};
    std::array<int64_t, 3> sides{};
    for (const LiveFruitBet& bet : mine) {
        const auto selection = Kit::Json::Read<LiveFruitSelection>(bet.selection);
        if (!selection) {
            // An empty selection is passed over silently; the warning is for text that fails to
            // parse.
            if (!bet.selection.empty())
                Kit::Log::Warning("LiveFruitRound: a bet of round " + std::to_string(id) +
                                  " could not be read");
            continue;
        }
        // The slots may be added before the sides are refused, so they are put back to keep half a
        // bet out of the totals.
        std::array<int64_t, 8> slotsBefore = slots;
        if (!AddAll(slots, selection->bets, rules.MaxBetPerSlot()) ||
            !AddAll(sides, selection->sides, rules.MaxBetPerSlot())) {
            slots = slotsBefore;
            Kit::Log::Warning("LiveFruitRound: a bet of round " + std::to_string(id) +
                              " is negative or above the limit, so it is left out");
        }
    }
    std::vector<int32_t> slotValues, sideValues;
    // The narrowing loses nothing, as AddAll keeps sums between 0 and the 32-bit bet limit.
    for (const int64_t v : slots) slotValues.push_back(static_cast<int32_t>(v));
    for (const int64_t v : sides) sideValues.push_back(static_cast<int32_t>(v));
    return FruitBets::From(slotValues, sideValues, nullptr);
}

}  // namespace Games::FruitMachine
