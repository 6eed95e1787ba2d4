/*
 * Merges round records from registered providers with those held by ServerRounds. Local asks every
 * provider, All joins, filters and sorts the entries, and Totals adds them up. Both All and Totals
 * ask ServerRounds::HasData first: with server data the server's figures form the base and local
 * rounds only fill the gap; without it the local rounds are everything. Local and server rounds
 * are matched by round id.
 */
#include "platform/services/GameActivityLog.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "platform/services/ServerRounds.h"

namespace Korvessa::Services {

namespace {

std::map<std::string, GameActivityLog::Provider>& Providers() {
    static std::map<std::string, GameActivityLog::Provider> providers;
    return providers;
}

constexpr int64_t TicksPerSecond = 10'000'000;

// Server figures are summed without ever overflowing: a sum that would pass the range stays at its end.
template <typename T>
void Add(T& total, T value) {
    // The builtin leaves the wrapped sum in total when it overflows, so it must be overwritten: an
    // int32 total of 2,147,483,640 plus 10 ends at 2,147,483,647.
    if (__builtin_add_overflow(total, value, &total))
        total = value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

void Count(ActivityTotals& totals, const GameActivityEntry& entry) {
    Add<int32_t>(totals.Rounds, 1);
    if (entry.IsWin()) Add<int32_t>(totals.Wins, 1);
    // Position 0 means no position and must not count. Podium does not depend on the win flag, so
    // one round can raise both figures.
    if (entry.Position() >= 1 && entry.Position() <= 3) Add<int32_t>(totals.Podium, 1);
    Add(totals.Payout, entry.Payout());
    Add(totals.Net, entry.Profit());
}

bool Matches(const std::optional<std::string_view>& gameId, std::string_view entryGame) {
    return !gameId || *gameId == entryGame;
}

std::vector<GameActivityEntry> Local() {
    std::vector<GameActivityEntry> entries;
    for (const auto& [key, provider] : Providers()) {
        std::optional<std::vector<GameActivityEntry>> list = provider();
        if (list) entries.insert(entries.end(), list->begin(), list->end());
    }
    return entries;
}

}  // namespace

KIT_STATIC_RESET(GameActivityLog::Reset);

void GameActivityLog::Register(const std::string& key, Provider provider) {
    if (key.empty()) throw std::invalid_argument("A provider key is required.");
    if (!provider) throw std::invalid_argument("provider");
    Providers()[key] = std::move(provider);
}

void GameActivityLog::Clear() { Providers().clear(); }

std::vector<GameActivityEntry> GameActivityLog::All() {
    std::vector<GameActivityEntry> local = Local();
    std::vector<GameActivityEntry> result;
    if (ServerRounds::HasData()) {
        const auto& server = ServerRounds::Entries();
        result = server;
        std::set<std::string> listed;
        for (const GameActivityEntry& entry : server)
            if (entry.RoundId()) listed.insert(*entry.RoundId());
        // 120 s are 1,200,000,000 ticks. A local round without an id is left out below, because
        // nothing could tell whether the server lists it already.
        const int64_t recentFrom = Kit::Time::UtcNowTicks() - RecentSeconds * TicksPerSecond;
        for (GameActivityEntry& entry : local)
            if (entry.RoundId() && !listed.contains(*entry.RoundId()) && entry.TimeUtc() >= recentFrom)
                result.push_back(std::move(entry));
    } else {
        result = std::move(local);
    }
    // Stable, so rounds with the same time keep the order they were joined in: server before
    // local, and local ones by provider key.
    std::stable_sort(
        result.begin(), result.end(),
        [](const GameActivityEntry& a, const GameActivityEntry& b) { return a.TimeUtc() > b.TimeUtc(); });
    return result;
}

ActivityTotals GameActivityLog::Totals(std::optional<std::string_view> gameId, bool lastWeek) {
    ActivityTotals totals;
    if (ServerRounds::HasData()) {
        for (const ApiGameTotals& t : ServerRounds::TotalsFor(lastWeek)) {
            if (!Matches(gameId, t.gameId)) continue;
            Add(totals.Rounds, t.rounds);
            Add(totals.Wins, t.wins);
            Add(totals.Podium, t.podium);
            Add(totals.Payout, t.payout);
            Add(totals.Net, t.net);
        }
        // All returns the server's entries too; this set filters them out again, so that only
        // local rounds are added to the server's totals. Those are at most 120 s old and so belong
        // in the weekly figures as well.
        std::set<std::string> listed;
        for (const GameActivityEntry& entry : ServerRounds::Entries())
            if (entry.RoundId()) listed.insert(*entry.RoundId());
        // All() already keeps only the recent local rounds the server does not list.
        for (const GameActivityEntry& entry : All())
            if (entry.RoundId() && !listed.contains(*entry.RoundId()) && Matches(gameId, entry.GameId()))
                Count(totals, entry);
        return totals;
    }
    // Seven days are 604,800 s or 6,048,000,000,000 ticks. Without the week limit, the lowest
    // int64 lets every time pass.
    const int64_t from = lastWeek ? Kit::Time::UtcNowTicks() - 7 * 24 * 3600 * TicksPerSecond
                                  : std::numeric_limits<int64_t>::min();
    for (const GameActivityEntry& entry : Local())
        if (Matches(gameId, entry.GameId()) && entry.TimeUtc() >= from) Count(totals, entry);
    return totals;
}

}  // namespace Korvessa::Services
