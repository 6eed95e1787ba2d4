/*
 * Keeps the last round list the server sent for one account, turned into activity entries and
 * totals. Refresh fetches it, converts the settled rounds through ToEntry, stores the result and
 * raises Changed. The getters serve it while that same account is signed in and give empty lists
 * otherwise, so an account switch hides the data without clearing it.
 */
#include "platform/services/ServerRounds.h"

#include <optional>

#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"

namespace Korvessa::Services {

namespace {

struct State {
    std::optional<std::string> account;
    std::optional<std::string> lastList;
    std::vector<GameActivityEntry> entries;
    std::vector<ApiGameTotals> totals;
    std::vector<ApiGameTotals> week;
};

State& S() {
    static State state;
    return state;
}

Kit::Event<>& ChangedEvent() {
    static Kit::Event<> event;
    return event;
}

// The getters return references, so they need lasting empty lists to refer to when there is no
// data.
const std::vector<GameActivityEntry> noEntries;
const std::vector<ApiGameTotals> noTotals;

std::optional<std::string> CurrentAccount() {
    const PlayerProfile* current = PlatformServices::Auth().Current();
    if (!current) return std::nullopt;
    return current->Id();
}

// 9999-12-31T23:59:59.999Z: later epoch milliseconds do not fit the ticks and count as no time.
constexpr int64_t LastMs = 253402300799999LL;

// A tick is 100 ns, so a millisecond is 10,000 of them: 1,000 ms gives the epoch plus 10,000,000.
// Zero and negative times count as missing.
std::optional<int64_t> TicksOf(int64_t epochMs) {
    if (epochMs <= 0 || epochMs > LastMs) return std::nullopt;
    return Kit::Time::UnixEpochTicks + epochMs * 10'000;
}

}  // namespace

KIT_STATIC_RESET(ServerRounds::Reset);

void ServerRounds::Reset() {
    ChangedEvent().Clear();
    Forget();
}

// Subscribers stay and are not told; Reset drops them as well.
void ServerRounds::Forget() { S() = State{}; }

bool ServerRounds::HasData() {
    const State& s = S();
    return s.account && s.account == CurrentAccount();
}

const std::vector<GameActivityEntry>& ServerRounds::Entries() { return HasData() ? S().entries : noEntries; }

const std::vector<ApiGameTotals>& ServerRounds::TotalsFor(bool lastWeek) {
    if (!HasData()) return noTotals;
    return lastWeek ? S().week : S().totals;
}

Kit::Event<>& ServerRounds::Changed() { return ChangedEvent(); }

GameActivityEntry ServerRounds::ToEntry(const ApiRound& round) {
    // Settling time first, then start, then now: settledAt 0 with startedAt 5,000 uses the start.
    const int64_t time =
        TicksOf(round.settledAt).value_or(TicksOf(round.startedAt).value_or(Kit::Time::UtcNowTicks()));
    std::string gameName = round.gameName.empty() ? round.gameId : round.gameName;
    std::optional<std::string> roundId;
    if (!round.raceId.empty()) roundId = round.raceId;
    // A round with an empty result is described by its pick and position, the others by their
    // stake and result text.
    if (round.result.empty()) {
        std::string subject;
        if (round.pick) {
            const ApiPick& pick = *round.pick;
            // A name already holding '#' is used alone; otherwise number 4 and name "Star" give
            // "#4 Star".
            subject = !pick.name.empty() && pick.name.find('#') != std::string::npos
                          ? pick.name
                          : "#" + std::to_string(pick.number) + " " + pick.name;
        }
        return GameActivityEntry(round.gameId, std::move(gameName), std::move(subject), round.position,
                                 round.stake, round.payout, time, std::move(roundId));
    }
    std::string subject = Korvessa::Core::Loc::T("BET {0}", Kit::Text::N0(round.stake));
    // Getting back exactly the stake is no win: 50 staked and 50 paid gives false.
    return GameActivityEntry(round.gameId, std::move(gameName), std::move(subject), round.result,
                             round.stake < round.payout, round.stake, round.payout, time, std::move(roundId));
}

void ServerRounds::Refresh(std::function<void()> done) {
    const std::optional<std::string> account = CurrentAccount();
    if (!Backend::Enabled() || !account) {
        if (done) done();
        return;
    }
    Backend::Get("/api/rounds/mine?limit=" + std::to_string(Limit),
                 [account, done = std::move(done)](const BackendResult& result) {
                     const std::optional<ApiRoundList> list =
                         result.Ok() ? result.Parse<ApiRoundList>() : std::nullopt;
                     // The account may have changed while the request ran, and the earlier
                     // player's answer must not replace the present one's data. A failed answer
                     // leaves the stored data in place.
                     if (list && CurrentAccount() == account) {
                         // With the account in the text, an identical list for another account
                         // still counts as new; an unchanged text neither rebuilds the entries nor
                         // raises Changed.
                         std::string text = *account + "|" + Kit::Json::Write(*list);
                         State& s = S();
                         if (text != s.lastList) {
                             std::vector<GameActivityEntry> entries;
                             for (const ApiRound& round : list->rounds)
                                 if (round.status == "settled") entries.push_back(ToEntry(round));
                             s.lastList = std::move(text);
                             s.account = account;
                             s.entries = std::move(entries);
                             s.totals = list->totals;
                             s.week = list->week;
                             ChangedEvent().Raise();
                         }
                     }
                     // Runs after a failure too, without saying so.
                     if (done) done();
                 });
}

}  // namespace Korvessa::Services
