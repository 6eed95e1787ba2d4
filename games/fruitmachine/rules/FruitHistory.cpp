/*
 * Keeps a capped list of settled rounds per account as JSON in the key-value store and turns it
 * into activity entries. Add loads the whole list, puts the new round in front and writes
 * everything back under the same key. Activity reads that list for the signed-in profile and uses
 * ResultName for the result text; Register hands it to the activity log as a callback.
 */
#include "games/fruitmachine/rules/FruitHistory.h"

#include <algorithm>

#include "games/fruitmachine/rules/FruitNames.h"
#include "kit/core/Time.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;
using Korvessa::Services::GameActivityEntry;
using Korvessa::Services::IKeyValueStore;
using Korvessa::Services::PlatformServices;

std::string FruitHistory::Key(const std::optional<std::string>& account) {
    return "fruit.history." + account.value_or("none");
}

std::vector<FruitHistoryEntry> FruitHistory::Load(IKeyValueStore& store,
                                                  const std::optional<std::string>& account) {
    const std::string key = Key(account);
    if (!store.HasKey(key)) return {};
    // Text that cannot be parsed counts as an empty list, so callers need no error path.
    auto saved = Kit::Json::Read<FruitHistoryList>(store.GetString(key, ""));
    return saved ? std::move(saved->items) : std::vector<FruitHistoryEntry>{};
}

bool FruitHistory::Add(IKeyValueStore& store, const std::optional<std::string>& account,
                       const FruitRound& round) {
    std::vector<FruitHistoryEntry> items = Load(store, account);
    // A repeated id answers true without writing, because the round is already on record.
    if (std::any_of(items.begin(), items.end(), [&](const FruitHistoryEntry& e) { return e.id == round.id; }))
        return true;
    const FruitOutcome outcome = round.hasOutcome ? round.outcome : FruitOutcome{};
    FruitHistoryEntry entry;
    entry.id = round.id;
    entry.timeTicks = round.settledTicks > 0 ? round.settledTicks : Kit::Time::UtcNowTicks();
    entry.slots = round.slots;
    entry.sides = round.sides;
    entry.stake = round.stake;
    entry.award = round.award;
    entry.stop = outcome.stop;
    entry.lucky = outcome.lucky;
    entry.sideBig = outcome.sideBig;
    entry.sideOdd = outcome.sideOdd;
    entry.sideNumber = outcome.sideNumber;
    entry.sideMultiplier = outcome.sideMultiplier;
    items.insert(items.begin(), std::move(entry));
    // The new entry is at the front, so a 51st entry pushes out the one at the back, which is the
    // oldest.
    if (items.size() > MaxEntries) items.resize(MaxEntries);
    return store.SetStrings({{Key(account), Kit::Json::Write(FruitHistoryList{std::move(items)})}});
}

std::string FruitHistory::ResultName(const FruitRuleset& rules, const FruitHistoryEntry& entry) {
    if (entry.Lucky() != LuckyKind::NotLucky) return FruitNames::Bonus(entry.Lucky());
    // The range check must come before the cast: a negative stop would become a huge index.
    if (entry.stop < 0 || entry.stop >= FruitRuleset::TrackLength) return "-";
    const FruitTile& tile = rules.Track()[static_cast<size_t>(entry.stop)];
    return Loc::T(FruitNames::Symbol(tile.Symbol)) + " x" + std::to_string(tile.Multiplier);
}

std::vector<GameActivityEntry> FruitHistory::Activity() {
    const auto* profile = PlatformServices::Auth().Current();
    if (!profile) return {};
    std::vector<GameActivityEntry> entries;
    for (const FruitHistoryEntry& e : Load(PlatformServices::Store(), profile->Id())) {
        // The comparison is strict: a stake of 10 with an award of 10 passes false, an award of 30
        // passes true.
        entries.emplace_back(GameId, "Fruit Machine", Loc::T("BET {0}", Kit::Text::N0(e.stake)),
                             ResultName(FruitRuleset::ReferenceDemo(), e), e.stake < e.award, e.stake,
                             e.award, e.timeTicks, e.id);
    }
    return entries;
}

void FruitHistory::Register() {
    // The callback runs Activity anew on each call, so it follows whichever profile is signed in
    // at that moment.
    Korvessa::Services::GameActivityLog::Register(
        GameId, [] { return std::optional<std::vector<GameActivityEntry>>(Activity()); });
}

}  // namespace Games::FruitMachine
