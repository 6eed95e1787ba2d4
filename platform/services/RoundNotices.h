#pragma once
// RoundNotices: finds the rounds the server settled while the player was away ("/api/rounds/resume")
// and queues each one once per device; the seen round ids are kept in the key-value store (the
// newest Remember of them, oldest first, as a JSON array), shared by every account on the device.
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Event.h"
#include "platform/services/GameActivityEntry.h"

namespace Korvessa::Services {

class RoundNotices {
public:
    static constexpr const char* SeenKey = "rounds.seen";
    static constexpr std::size_t Remember = 60;

    // Asks the server for the signed-in player's settled rounds and queues those not seen yet.
    static void Fetch();
    static bool HasWaiting();
    // The waiting entries in the order found; the queue is emptied.
    static std::vector<GameActivityEntry> Take();
    // Adds the id to the seen list (nothing for an empty id or one already there).
    static void MarkSeen(std::string_view roundId);
    static bool IsSeen(std::string_view roundId);
    // New waiting entries were queued.
    static Kit::Event<>& Changed();

    // Process-start state: nothing waiting, no subscribers. The seen list stays in the store.
    static void Reset();
};

}  // namespace Korvessa::Services
