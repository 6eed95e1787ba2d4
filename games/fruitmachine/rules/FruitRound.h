#pragma once
// The stored records of the fruit machine: one round (pending until paid), and one entry of the
// player's bet record. Field names are the JSON keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitOutcome.h"
#include "kit/json/Json.h"

namespace Games::FruitMachine {

struct FruitRound {
    std::string id;                      // "fm-" + 20 hex digits, or "live-" + the server's id
    std::optional<std::string> account;  // the account at the start
    std::vector<int32_t> slots;          // by BetSlot
    std::vector<int32_t> sides;          // by SideBet
    int64_t stake = 0;
    FruitOutcome outcome;
    bool hasOutcome = false;
    int64_t award = 0;
    bool charged = false;  // the stake was taken (a live round's by the server)
    bool settled = false;  // paid and recorded
    bool online = false;   // never written true; such a saved round is dropped unpaid
    bool live = false;
    int64_t startedTicks = 0;  // UTC ticks
    int64_t settledTicks = 0;

    FruitBets Bets() const { return FruitBets::From(slots, sides, nullptr); }
    bool IsLocal() const { return !live && !online; }

    bool operator==(const FruitRound&) const = default;
};
KIT_JSON_DECLARE(FruitRound);

struct FruitPendingList {
    std::vector<FruitRound> items;
};
KIT_JSON_DECLARE(FruitPendingList);

struct FruitHistoryEntry {
    std::string id;
    int64_t timeTicks = 0;  // UTC ticks
    std::vector<int32_t> slots;
    std::vector<int32_t> sides;
    int64_t stake = 0;
    int64_t award = 0;
    int32_t stop = 0;
    std::string lucky = "NotLucky";
    bool sideBig = false;
    bool sideOdd = false;
    int32_t sideNumber = 0;
    int32_t sideMultiplier = 1;

    // award − stake, saturating (stored figures are not trusted to fit).
    int64_t Net() const;
    int64_t TimeUtc() const { return timeTicks; }
    LuckyKind Lucky() const { return ParseLuckyKind(lucky).value_or(LuckyKind::NotLucky); }

    bool operator==(const FruitHistoryEntry&) const = default;
};
KIT_JSON_DECLARE(FruitHistoryEntry);

struct FruitHistoryList {
    std::vector<FruitHistoryEntry> items;  // newest first
};
KIT_JSON_DECLARE(FruitHistoryList);

}  // namespace Games::FruitMachine
