#pragma once
// The live-round records of "/api/live/{game}": the live state, rounds, bets, results, odds, and
// the bet and cancel requests and answers. Field names are the JSON keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceSeed.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// A JSON list of bools (the record mapping has no std::vector<bool>: its elements are proxies).
struct LiveFlags {
    std::vector<bool> values;

    size_t size() const { return values.size(); }
    bool operator[](size_t i) const { return values[i]; }
    bool operator==(const LiveFlags&) const = default;
};
KIT_JSON_DECLARE(LiveFlags);

struct LivePayout {
    int32_t position = 0;
    int64_t num = 0;
    int64_t den = 0;
};
KIT_JSON_DECLARE(LivePayout);

struct LiveFinish {
    int32_t position = 0;
    int32_t number = 0;
    std::string name;
    float time = 0;  // seconds
};
KIT_JSON_DECLARE(LiveFinish);

struct LiveRaceResult {
    std::vector<LiveFinish> order;  // winner first
    int32_t winner = 0;
    bool odd = false;
    bool small = false;
    std::vector<LivePayout> tableList;
    int32_t sum = 0;
    bool sumBig = false;
    bool sumOdd = false;
    LiveFlags dragons;  // place 1 against 10 ... 5 against 6; true = dragon
};
KIT_JSON_DECLARE(LiveRaceResult);

struct LiveBet {
    std::string kind;
    std::string selection;
    int64_t stake = 0;
    int64_t payout = 0;
};
KIT_JSON_DECLARE(LiveBet);

struct LiveRound {
    int64_t id = 0;
    int32_t seq = 0;
    std::string status;  // "betting", "settled", anything else while racing
    int64_t opensAt = 0;
    int64_t closesAt = 0;
    int64_t startsAt = 0;
    int64_t endsAt = 0;
    int32_t bets = 0;
    std::string seed;  // decimal unsigned 64-bit
    std::optional<LiveRaceResult> result;
    std::vector<LiveBet> mine;
    int64_t myStake = 0;
    int64_t myPayout = 0;

    bool Settled() const { return status == "settled"; }
    bool HasMyBets() const { return !mine.empty(); }
    // The seed when it reads as a decimal unsigned 64-bit number, else none.
    std::optional<RaceSeed> Seed() const { return RaceSeed::Parse(seed); }
};
KIT_JSON_DECLARE(LiveRound);

struct LiveHistory {
    int32_t seq = 0;
    int32_t winner = 0;
    bool odd = false;
    bool small = false;
    std::vector<int32_t> numbers;  // the finishing order
    int32_t sum = 0;
    bool sumBig = false;
    bool sumOdd = false;
    LiveFlags dragons;
};
KIT_JSON_DECLARE(LiveHistory);

struct LiveOdds {
    float number = 9.95f;
    float twoSided = 1.98f;
    float dragonTiger = 1.98f;
    float sumBig = 2.18f;
    float sumSmall = 1.78f;
    float sumOdd = 1.78f;
    float sumEven = 2.18f;
    // Totals 3 to 19.
    std::vector<float> sums = {42.5f, 42.5f, 21.5f, 21.5f, 14.5f, 14.5f, 10.5f, 10.5f, 8.5f,
                               10.5f, 10.5f, 14.5f, 14.5f, 21.5f, 21.5f, 42.5f, 42.5f};

    // The odds of a "sum" bet on a total; 0 outside the list.
    float Sum(int32_t total) const {
        if (total < 3 || static_cast<size_t>(total - 3) >= sums.size()) return 0;
        return sums[static_cast<size_t>(total - 3)];
    }
};
KIT_JSON_DECLARE(LiveOdds);

struct LiveGameState {
    int64_t serverTime = 0;
    int64_t balance = -1;  // -1: the answer carries none
    std::string gameId;
    std::string name;
    bool enabled = false;
    int32_t timerSeconds = 0;
    int64_t minBet = 0;
    int64_t maxBet = 0;
    std::vector<int64_t> quickStakes;
    std::vector<LivePayout> payoutList;
    std::optional<LiveOdds> odds;
    int32_t fieldSize = 0;
    std::optional<LiveRound> open;
    std::optional<LiveRound> running;
    std::optional<LiveRound> last;
    std::vector<LiveHistory> history;
};
KIT_JSON_DECLARE(LiveGameState);

struct LiveBetItem {
    std::string kind;
    std::string selection;
    int64_t stake = 0;
};
KIT_JSON_DECLARE(LiveBetItem);

struct LiveBetRequest {
    int64_t roundId = 0;
    std::string betKey;
    std::vector<LiveBetItem> bets;
};
KIT_JSON_DECLARE(LiveBetRequest);

struct LiveBetAnswer {
    int64_t serverTime = 0;
    std::optional<LiveRound> round;
    std::optional<int64_t> balance;  // absent: the answer says nothing about the wallet
    bool replay = false;
};
KIT_JSON_DECLARE(LiveBetAnswer);

struct LiveCancelRequest {
    int64_t roundId = 0;
};
KIT_JSON_DECLARE(LiveCancelRequest);

struct LiveCancelAnswer {
    int64_t serverTime = 0;
    std::optional<LiveRound> round;
    std::optional<int64_t> balance;  // absent: the answer says nothing about the wallet
    int64_t refunded = 0;
};
KIT_JSON_DECLARE(LiveCancelAnswer);

}  // namespace Games::HorseRacing
