#pragma once
// PokerApi: every request of the poker table, signed in, under "/api/poker/". Each call returns
// at once; done runs later on the main loop with the result and, for calls with an answer record,
// the record when the call was good and its body readable. Nothing is retried.

#include <functional>
#include <optional>
#include <string>

#include "games/poker/protocol/PokerRecords.h"
#include "platform/services/BackendResult.h"

namespace Games::Poker {

using Korvessa::Services::BackendResult;

template <typename T>
using PokerReply = std::function<void(const BackendResult&, std::optional<T>)>;
using PokerDone = std::function<void(const BackendResult&)>;

class PokerApi {
public:
    static constexpr const char* Root = "/api/poker/";

    static void Lobby(PokerReply<LobbyDto> done);
    static void Join(const std::string& stake, int64_t buyIn, PokerReply<JoinDto> done);
    // The first request of a table (since 0) is answered at once; later ones wait for news.
    static void State(int32_t since, bool wait, PokerReply<StateDto> done);
    static void Act(int32_t hand, const std::string& type, int64_t amount, PokerDone done);
    static void Leave(PokerDone done);
    static void SitOut(bool on, PokerDone done);
    static void TopUp(int64_t coins, PokerReply<TopUpDto> done);
    static void Insure(int64_t premium, PokerDone done);
    static void Emoji(int32_t id, PokerDone done);
    static void History(PokerReply<HistoryDto> done);
    static void Stats(PokerReply<StatsDto> done);

    // The state request's path for a since and wait.
    static std::string StatePath(int32_t since, bool wait);
    // The leave answer says the player stands up only after the current hand.
    static bool LeavesAfterHand(const BackendResult& result);
};

}  // namespace Games::Poker
