#pragma once
// The records of the shared live rounds ("/api/live/fruit-machine"): the polled state, its rounds
// and the player's bets in them, and the bet and cancel requests and answers. Field names are the
// JSON keys; fields the app does not read are kept as part of the format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitOutcome.h"
#include "games/fruitmachine/rules/FruitPays.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/json/Json.h"

namespace Games::FruitMachine {

struct LiveFruitBet {
    std::string kind;
    std::string selection;  // a LiveFruitSelection as JSON text
    int64_t stake = 0;
    int64_t payout = 0;
};
KIT_JSON_DECLARE(LiveFruitBet);

struct LiveFruitSelection {
    std::vector<int32_t> bets;   // by BetSlot
    std::vector<int32_t> sides;  // by SideBet
};
KIT_JSON_DECLARE(LiveFruitSelection);

struct LiveFruitRound {
    int64_t id = 0;
    int32_t seq = 0;
    std::string status;  // "running" while drawn and shown, "settled" when paid
    int64_t opensAt = 0;
    int64_t closesAt = 0;
    int64_t startsAt = 0;  // every device starts the show then
    int64_t endsAt = 0;
    std::optional<FruitOutcome> outcome;
    std::vector<LiveFruitBet> mine;
    int64_t myStake = 0;
    int64_t myPayout = 0;

    bool Drawn() const { return status == "running" || status == "settled"; }
    bool Settled() const { return status == "settled"; }
    // The player's bets in the round, summed; a selection that cannot be read, holds a negative
    // amount or would pass the rules' bet limit is skipped with a warning.
    FruitBets MyBets(const FruitRuleset& rules = FruitRuleset::ReferenceDemo()) const;
};
KIT_JSON_DECLARE(LiveFruitRound);

struct LiveFruitState {
    int64_t serverTime = 0;
    int64_t balance = -1;  // -1: the answer carries none
    bool enabled = false;
    int32_t timerSeconds = 0;
    std::vector<int64_t> quickStakes;
    int64_t maxBet = 0;  // 0 or less: no limit
    std::optional<FruitPays> pays;
    std::optional<LiveFruitRound> open;
    std::optional<LiveFruitRound> running;
    std::optional<LiveFruitRound> last;
};
KIT_JSON_DECLARE(LiveFruitState);

struct LiveFruitBetRequest {
    int64_t roundId = 0;
    std::string betKey;
    std::vector<int32_t> bets;
    std::vector<int32_t> sides;
};
KIT_JSON_DECLARE(LiveFruitBetRequest);

struct LiveFruitCancelRequest {
    int64_t roundId = 0;
};
KIT_JSON_DECLARE(LiveFruitCancelRequest);

struct LiveFruitBetAnswer {
    int64_t serverTime = 0;
    std::optional<LiveFruitRound> round;
    int64_t balance = -1;  // -1: the answer carries none
};
KIT_JSON_DECLARE(LiveFruitBetAnswer);

}  // namespace Games::FruitMachine
