/*
 * Finds settled rounds the player has not yet been told about and queues them until a screen takes
 * them. Fetch asks the server, drops rounds that are unsettled or already seen, records the rest
 * as seen and raises Changed; a listener then collects them with Take. The queue lives in memory,
 * while the seen ids live in the key-value store and are not touched by Reset.
 */
#include "platform/services/RoundNotices.h"

#include <algorithm>
#include <optional>

#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"
#include "platform/services/Backend.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerRounds.h"
#include "platform/services/WalletSync.h"

namespace Korvessa::Services {

namespace {

std::vector<GameActivityEntry>& Waiting() {
    static std::vector<GameActivityEntry> waiting;
    return waiting;
}

Kit::Event<>& ChangedEvent() {
    static Kit::Event<> event;
    return event;
}

// A JSON array of the ids, so that any id, "|" and all, reads back as itself. Earlier versions joined
// the ids by "|": that form is still read (split at every "|", empty pieces kept) until the next write.
std::vector<std::string> ReadSeen() {
    const std::string text = PlatformServices::Store().GetString(RoundNotices::SeenKey, "");
    std::vector<std::string> ids;
    if (text.empty()) return ids;
    // Text that starts with "[" but does not parse falls through to the split below. There "a||b"
    // gives "a", an empty piece and "b".
    if (text.front() == '[')
        if (auto stored = Kit::Json::Read<std::vector<std::string>>(text)) return std::move(*stored);
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        ids.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return ids;
}

std::optional<std::string> CurrentAccount() {
    const PlayerProfile* current = PlatformServices::Auth().Current();
    if (!current) return std::nullopt;
    return current->Id();
}

}  // namespace

KIT_STATIC_RESET(RoundNotices::Reset);

void RoundNotices::Reset() {
    ChangedEvent().Clear();
    Waiting().clear();
}

Kit::Event<>& RoundNotices::Changed() { return ChangedEvent(); }

bool RoundNotices::HasWaiting() { return !Waiting().empty(); }

std::vector<GameActivityEntry> RoundNotices::Take() {
    std::vector<GameActivityEntry> taken;
    // The swap empties the queue as it hands it over, so each entry is taken once.
    taken.swap(Waiting());
    return taken;
}

bool RoundNotices::IsSeen(std::string_view roundId) {
    if (roundId.empty()) return false;
    const std::vector<std::string> ids = ReadSeen();
    return std::find(ids.begin(), ids.end(), roundId) != ids.end();
}

void RoundNotices::MarkSeen(std::string_view roundId) {
    if (roundId.empty()) return;
    std::vector<std::string> ids = ReadSeen();
    if (std::find(ids.begin(), ids.end(), roundId) != ids.end()) return;
    ids.emplace_back(roundId);
    // New ids are appended, so the oldest stand at the front and are the ones forgotten.
    if (ids.size() > Remember) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(Remember));
    PlatformServices::Store().SetString(SeenKey, Kit::Json::Write(ids));
}

void RoundNotices::Fetch() {
    const std::optional<std::string> account = CurrentAccount();
    if (!Backend::Enabled() || !account) return;
    Backend::Post("/api/rounds/resume", std::nullopt, [account](const BackendResult& result) {
        const std::optional<ApiResume> resume = result.Ok() ? result.Parse<ApiResume>() : std::nullopt;
        // The player may have signed out or switched accounts while the request ran; this
        // account's rounds and balance must not reach another one.
        if (!resume || CurrentAccount() != account) return;
        bool queued = false;
        for (const ApiRound& round : resume->rounds) {
            // A round without an id could never be marked seen: it would be announced at every fetch.
            if (round.status != "settled" || round.raceId.empty() || IsSeen(round.raceId)) continue;
            // Marked before it is queued, so a round repeated within the same answer is skipped by
            // IsSeen.
            MarkSeen(round.raceId);
            Waiting().push_back(ServerRounds::ToEntry(round));
            queued = true;
        }
        // The balance and round list are brought up to date even when nothing new was queued.
        WalletSync::Pull(nullptr, resume->balance);
        ServerRounds::Refresh(nullptr);
        // Raised once for the whole batch, after every entry is in the queue.
        if (queued) ChangedEvent().Raise();
    });
}

}  // namespace Korvessa::Services
