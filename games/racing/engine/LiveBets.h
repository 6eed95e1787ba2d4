#pragma once
// Places and cancels the player's live bets. Every bet carries a bet key that makes a re-send
// harmless at the server: a network error re-sends the same body once, and every bet whose outcome
// stayed unknown is sent again with its key when the player places the same picks in the same
// round, until a bet of a later round or a confirmed cancel closes it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/LiveRecords.h"

namespace Games::HorseRacing {

class LiveBets {
public:
    using BetDone =
        std::function<void(bool ok, std::optional<std::string> message, std::optional<LiveRound> round)>;
    using CancelDone = std::function<void(bool ok, std::optional<std::string> message,
                                          std::optional<LiveRound> round, int64_t refunded)>;

    static constexpr const char* NotUnderstood = "The server's answer was not understood. Please try again.";

    // Posts the bets to "/api/live/{game}/bet" with a new bet key ("b" and 24 hex digits), or
    // with the key of the same picks' earlier send in this round whose outcome stayed unknown.
    static void Place(const std::string& gameId, int64_t roundId, const std::vector<LiveBetItem>& bets,
                      BetDone done);
    // One signed-in post of the body; a network error with mayRetry sends the same text again once.
    static void Send(const std::string& gameId, const std::string& json, BetDone done, bool mayRetry);
    // Posts {"roundId"} to "/api/live/{game}/cancel", without retry.
    static void Cancel(const std::string& gameId, int64_t roundId, CancelDone done);

    // "b" followed by the first 24 of a new GUID's 32 lower-case hex digits.
    static std::string NewBetKey();
    static void Reset();
};

}  // namespace Games::HorseRacing
