#pragma once
// ServerRounds: the signed-in player's settled rounds and per-game totals from the server
// ("/api/rounds/mine"). Held in memory for one account; never shown to another. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "kit/core/Event.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/GameActivityEntry.h"

namespace Korvessa::Services {

class ServerRounds {
public:
    static constexpr int Limit = 60;

    // A list is held and belongs to the signed-in account.
    static bool HasData();
    // The held entries (server order) when HasData, else empty.
    static const std::vector<GameActivityEntry>& Entries();
    // The held week (lastWeek) or all-time totals when HasData, else empty.
    static const std::vector<ApiGameTotals>& TotalsFor(bool lastWeek);
    // Fetches the signed-in player's rounds; done (may be empty) runs when finished, also after a
    // failure, and at once without a server or a signed-in account.
    static void Refresh(std::function<void()> done = nullptr);
    // One server round as an activity entry.
    static GameActivityEntry ToEntry(const ApiRound& round);
    // Drops the held list.
    static void Forget();
    // The held list or totals changed.
    static Kit::Event<>& Changed();

    // Process-start state: nothing held, no subscribers.
    static void Reset();
};

}  // namespace Korvessa::Services
