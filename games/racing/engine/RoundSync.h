#pragma once
// Confirms local rounds with a game server: asks it to start a round (it may answer with the
// seed), reports each settled round, applies the server's balance, and keeps reports that did not
// reach the server in the stored queue "sync.pending" until their player signs in again.
// Without a configured server nothing is sent.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceSettlement.h"
#include "platform/services/ApiRecords.h"

namespace Games::HorseRacing {

// The stored queue: each item is the JSON text of a RoundSyncEntry.
struct RoundSyncPending {
    std::vector<std::string> items;
};
KIT_JSON_DECLARE(RoundSyncPending);

struct RoundSyncEntry {
    std::optional<std::string> account;  // the profile id of the player who settled the round
    std::string body;                    // the settle request's JSON text
};
KIT_JSON_DECLARE(RoundSyncEntry);

class RoundSync {
public:
    static constexpr const char* PendingKey = "sync.pending";
    static constexpr const char* NotUnderstood = "The server's answer was not understood. Please try again.";

    using StartDone = std::function<void(bool ok, std::optional<std::string> message, uint64_t seed)>;
    using Answered = std::function<void(const Korvessa::Services::ApiRoundResult& answer)>;

    // Subscribes Flush to the backend's signed-in event (once the program has loaded).
    static void Hook();
    // Without a server: done(true, none, 0) at once. seed 0 means none.
    static void Start(const RaceConfiguration& configuration, StartDone done, bool mayRetry = true);
    // Sends the settle report of a settled round; `answered` gets the server's answer.
    static void Report(const std::optional<RaceConfiguration>& configuration,
                       const RaceSettlementRecordPtr& record, Answered answered);
    // Sends the signed-in player's queued reports again; other players' stay queued.
    static void Flush();

    static void Reset();

private:
    static void Send(const std::string& json, const std::optional<std::string>& account, Answered answered);
    static void Queue(const std::string& json, const std::optional<std::string>& account);
    static RoundSyncPending Load();
    static void Save(const RoundSyncPending& pending);
};

}  // namespace Games::HorseRacing
