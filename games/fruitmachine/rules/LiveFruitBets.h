#pragma once
// Places and takes back the player's bets on the shared live rounds. Each bet carries a new bet
// key; a network error re-sends the very same body once, so the server places it at most once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/LiveFruitRecords.h"

namespace Games::FruitMachine {

class LiveFruitBets {
public:
    // ok with the round after the change, or not ok with a message for the player.
    using Done =
        std::function<void(bool ok, std::optional<std::string> message, std::optional<LiveFruitRound> round)>;

    static constexpr const char* NotUnderstood = "The server's answer was not understood. Please try again.";

    // Posts the 8 slot and 3 side amounts to "/api/live/fruit-machine/bet" with a new bet key.
    static void Place(int64_t roundId, const FruitBets& bets, Done done);
    // One signed-in post of the body; a network error with mayRetry sends the same text once more.
    static void Send(const std::string& json, Done done, bool mayRetry);
    // Posts {"roundId":N} to "/api/live/fruit-machine/cancel"; never re-sent.
    static void Cancel(int64_t roundId, Done done);
    // "f" and the first 24 of a new GUID's 32 lower-case hex digits.
    static std::string NewBetKey();
};

}  // namespace Games::FruitMachine
