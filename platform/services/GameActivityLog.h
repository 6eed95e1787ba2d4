#pragma once
// GameActivityLog: every game's played rounds in one list, newest first, with totals. The games
// publish their local records through providers registered at start-up ("fruit-machine", "races");
// with server data (ServerRounds) the server's rounds are the reference and only local rounds the
// server does not list yet, at most RecentSeconds old, are added. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/GameActivityEntry.h"

namespace Korvessa::Services {

class GameActivityLog {
public:
    using Provider = std::function<std::optional<std::vector<GameActivityEntry>>()>;

    // Local rounds the server does not list are shown this long after they were played.
    static constexpr int64_t RecentSeconds = 120;

    // Adds or replaces the provider of the key. std::invalid_argument "A provider key is required."
    // for an empty key, "provider" for an empty provider.
    static void Register(const std::string& key, Provider provider);
    static void Clear();
    // Every round to show, newest first (the providers are asked anew on every call).
    static std::vector<GameActivityEntry> All();
    // Totals of one game (or of all when gameId is none), of the last seven days when lastWeek.
    static ActivityTotals Totals(std::optional<std::string_view> gameId, bool lastWeek);

    // Process-start state: no providers.
    static void Reset() { Clear(); }
};

}  // namespace Korvessa::Services
