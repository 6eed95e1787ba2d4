/*
 * Offers the races held in RaceEconomy's history to the activity log. Register hands over a
 * callback rather than a list, so the entries are built from the history each time the log asks
 * for them. With no races the callback gives an empty list, not an empty optional.
 */
#include "games/racing/engine/RaceActivityBridge.h"

#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceGames.h"
#include "platform/services/GameActivityLog.h"

namespace Games::HorseRacing {

using Korvessa::Services::GameActivityEntry;

void RaceActivityBridge::Register() {
    Korvessa::Services::GameActivityLog::Register(
        ProviderKey, [] { return std::optional<std::vector<GameActivityEntry>>(Entries()); });
}

std::vector<GameActivityEntry> RaceActivityBridge::Entries() {
    std::vector<GameActivityEntry> entries;
    for (const auto& record : RaceEconomy::History().Entries()) {
        // The history holds shared pointers, so a null one is skipped before it is dereferenced.
        if (record) entries.push_back(ToEntry(*record));
    }
    return entries;
}

GameActivityEntry RaceActivityBridge::ToEntry(const RaceSettlementRecord& record) {
    return GameActivityEntry(record.GameId(), RaceGames::DisplayName(record.GameId()),
                             record.SelectedHorseLabel(), record.Position(), record.Stake(), record.Payout(),
                             record.SettledAtUtc(), record.RaceId());
}

}  // namespace Games::HorseRacing
