#pragma once
// Publishes the settled local races of both racing games to the platform's activity log, so that
// the home lobby's records list them beside the server's rounds.

#include <vector>

#include "games/racing/engine/RaceSettlement.h"
#include "platform/services/GameActivityEntry.h"

namespace Games::HorseRacing {

class RaceActivityBridge {
public:
    static constexpr const char* ProviderKey = "races";

    // Registers Entries as the "races" provider (just before the first scene loads).
    static void Register();
    // One entry per record of RaceEconomy::History, newest first; each carries its own game id.
    static std::vector<Korvessa::Services::GameActivityEntry> Entries();
    static Korvessa::Services::GameActivityEntry ToEntry(const RaceSettlementRecord& record);
};

}  // namespace Games::HorseRacing
