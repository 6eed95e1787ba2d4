#pragma once
// The player's fruit-machine bet record on the device (the 50 newest rounds per account), and its
// provider for the platform's activity log.

#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitRound.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "platform/services/GameActivityEntry.h"
#include "platform/services/KeyValueStore.h"

namespace Games::FruitMachine {

class FruitHistory {
public:
    static constexpr size_t MaxEntries = 50;
    static constexpr const char* GameId = "fruit-machine";

    // "fruit.history." + the account, or "none".
    static std::string Key(const std::optional<std::string>& account);
    // Newest first; empty when nothing (readable) is stored.
    static std::vector<FruitHistoryEntry> Load(Korvessa::Services::IKeyValueStore& store,
                                               const std::optional<std::string>& account);
    // Records a settled round once (a known id changes nothing); false when the store refused.
    static bool Add(Korvessa::Services::IKeyValueStore& store, const std::optional<std::string>& account,
                    const FruitRound& round);
    // The bonus's name, else the stop tile's translated symbol and multiplier ("APPLE x3"), "-" off the
    // track.
    static std::string ResultName(const FruitRuleset& rules, const FruitHistoryEntry& entry);
    // The signed-in player's records as the lobby shows them; empty without an account.
    static std::vector<Korvessa::Services::GameActivityEntry> Activity();
    // Publishes Activity to the activity log as "fruit-machine" (once, at start-up).
    static void Register();
};

}  // namespace Games::FruitMachine
