#include "games/racing/engine/RaceEconomy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RaceGames.h"
#include "games/racing/engine/RoundSync.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"
#include "platform/services/Backend.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RoundNotices.h"

namespace Games::HorseRacing {

// A round kept until it is settled, as stored under UnsettledKey.
struct KeptRunner {
    int32_t number = 0;
    std::string name;
};
KIT_JSON_DECLARE(KeptRunner);
KIT_JSON_RECORD(KeptRunner, number, name)

struct KeptRound {
    std::optional<std::string> account;
    std::string raceId;
    std::string gameId;
    std::string seed;                     // the round's seed, decimal
    std::optional<std::string> raceSeed;  // the seed the simulator ran, once it has
    int64_t stake = 0;
    std::optional<int64_t> startingBalance;
    KeptRunner selected;
    std::vector<KeptRunner> horses;
};
KIT_JSON_DECLARE(KeptRound);
KIT_JSON_RECORD(KeptRound, account, raceId, gameId, seed, raceSeed, stake, startingBalance, selected, horses)

struct KeptRounds {
    std::vector<KeptRound> rounds;
};
KIT_JSON_DECLARE(KeptRounds);
KIT_JSON_RECORD(KeptRounds, rounds)

// The race ids of the latest rounds settled here, newest last, as stored under SettledKey.
struct SettledRounds {
    std::vector<std::string> raceIds;
};
KIT_JSON_DECLARE(SettledRounds);
KIT_JSON_RECORD(SettledRounds, raceIds)

namespace {

using namespace Korvessa::Services;

struct State {
    Kit::Subscription signedIn;
    std::shared_ptr<IRaceHistory> history;
    std::shared_ptr<IRaceSettlementService> settlement;
    IWalletService* settlementWallet = nullptr;  // the wallet the made service settles against
    bool overridden = false;
    Kit::Event<RaceSettlementRecordPtr> corrected;
};

State& S() {
    static State state;
    return state;
}

std::optional<std::string> CurrentAccount() {
    const PlayerProfile* profile = PlatformServices::Auth().Current();
    return profile ? std::optional<std::string>(profile->Id()) : std::nullopt;
}

KeptRounds LoadKept() {
    const std::string text = PlatformServices::Store().GetString(RaceEconomy::UnsettledKey, "");
    return text.empty() ? KeptRounds{} : Kit::Json::Read<KeptRounds>(text).value_or(KeptRounds{});
}

// True once stored (or already so: nothing is written then).
bool SaveKept(const KeptRounds& kept) {
    IKeyValueStore& store = PlatformServices::Store();
    if (kept.rounds.empty()) {
        if (!store.HasKey(RaceEconomy::UnsettledKey)) return true;
        store.Delete(RaceEconomy::UnsettledKey);
        return !store.HasKey(RaceEconomy::UnsettledKey);
    }
    const std::string text = Kit::Json::Write(kept);
    if (store.GetString(RaceEconomy::UnsettledKey, "") == text) return true;
    return store.SetStrings({{RaceEconomy::UnsettledKey, text}});
}

bool InLedger(const std::string& requestId) {
    for (const auto& transaction : PlatformServices::Wallet().History()) {
        if (transaction.RequestId() == requestId) return true;
    }
    return false;
}

bool StakeDebited(const std::string& gameId, const std::string& raceId) {
    return InLedger(LocalRaceSettlementService::StakeRequestId(gameId, raceId));
}

// As many as the wallet's ledger holds: an older round's stake has left the ledger, and a round without
// its stake there is never kept, settled or refunded here.
constexpr std::size_t SettledKept = LocalWalletService::MaxHistoryEntries;

SettledRounds LoadSettled() {
    const std::string text = PlatformServices::Store().GetString(RaceEconomy::SettledKey, "");
    return text.empty() ? SettledRounds{} : Kit::Json::Read<SettledRounds>(text).value_or(SettledRounds{});
}

// A lost round moves no points at its settlement, so only this record tells it from an unfinished one.
void RecordSettled(const std::string& raceId) {
    SettledRounds settled = LoadSettled();
    if (std::find(settled.raceIds.begin(), settled.raceIds.end(), raceId) != settled.raceIds.end()) return;
    settled.raceIds.push_back(raceId);
    if (settled.raceIds.size() > SettledKept)
        settled.raceIds.erase(settled.raceIds.begin(),
                              settled.raceIds.end() - static_cast<std::ptrdiff_t>(SettledKept));
    PlatformServices::Store().SetString(RaceEconomy::SettledKey, Kit::Json::Write(settled));
}

// Settled here before: recorded so, or its payout or a refund of its stake is in the ledger.
bool AlreadySettled(const std::string& gameId, const std::string& raceId) {
    const auto settled = LoadSettled().raceIds;
    return std::find(settled.begin(), settled.end(), raceId) != settled.end() ||
           InLedger(LocalRaceSettlementService::PayoutRequestId(gameId, raceId)) ||
           InLedger(LocalRaceSettlementService::RefundRequestId(raceId));
}

KeptRound ToKept(const RaceConfiguration& configuration, RaceSeed seed) {
    KeptRound round;
    round.account = CurrentAccount();
    round.raceId = configuration.RaceId();
    round.gameId = configuration.GameId();
    round.seed = std::to_string(seed.Value());
    round.stake = configuration.Stake();
    round.startingBalance = configuration.StartingBalance();
    round.selected = {configuration.SelectedHorse().Number(), configuration.SelectedHorse().Name()};
    for (const auto& horse : configuration.Horses()) round.horses.push_back({horse.Number(), horse.Name()});
    return round;
}

bool Keep(KeptRound round) {
    KeptRounds kept = LoadKept();
    for (const auto& earlier : kept.rounds) {
        // Begun again on the same seed: the race it already ran is still the one to replay.
        if (earlier.raceId == round.raceId && earlier.seed == round.seed) round.raceSeed = earlier.raceSeed;
    }
    const auto at = std::find_if(kept.rounds.begin(), kept.rounds.end(),
                                 [&](const KeptRound& r) { return r.raceId == round.raceId; });
    if (at != kept.rounds.end())
        *at = std::move(round);
    else
        kept.rounds.push_back(std::move(round));
    return SaveKept(kept);
}

}  // namespace

IRaceHistory& RaceEconomy::History() {
    auto& s = S();
    if (!s.history) s.history = std::make_shared<InMemoryRaceHistory>();
    return *s.history;
}

IRaceSettlementService& RaceEconomy::Settlement() {
    auto& s = S();
    IWalletService* wallet = &PlatformServices::Wallet();
    // A service made here follows the platform wallet if that is ever replaced.
    if (!s.settlement || (!s.overridden && s.settlementWallet != wallet)) {
        s.settlement = std::make_shared<LocalRaceSettlementService>(wallet, &History());
        s.settlementWallet = wallet;
        s.overridden = false;
    }
    return *s.settlement;
}

void RaceEconomy::Override(std::shared_ptr<IRaceSettlementService> settlement,
                           std::shared_ptr<IRaceHistory> history) {
    auto& s = S();
    if (history) s.history = std::move(history);
    if (settlement) {
        s.settlement = std::move(settlement);
        s.overridden = true;
    }
}

void RaceEconomy::Reset() {
    auto& s = S();
    s.history.reset();
    s.settlement.reset();
    s.settlementWallet = nullptr;
    s.overridden = false;
    s.corrected.Clear();
    s.signedIn.Reset();
}

void RaceEconomy::Hook() {
    S().signedIn = Backend::SignedIn().Subscribe([] { SettleUnfinished(); });
}

KIT_STATIC_RESET(RaceEconomy::Reset);

Kit::Event<RaceSettlementRecordPtr>& RaceEconomy::SettlementCorrected() { return S().corrected; }

SettlementResult RaceEconomy::EnsureSettled() {
    if (const auto& settled = RaceSession::Settlement()) return SettlementResult::Ok(settled, true);
    const auto& current = RaceSession::Current();
    const auto& result = RaceSession::Result();
    if (!current || !result) return SettlementResult::Fail(SettlementError::NoRace);
    const RaceConfiguration configuration = *current;
    // A round whose stake this wallet never took (a live round, staked at the server) is not ours to pay.
    if (!StakeDebited(configuration.GameId(), configuration.RaceId()))
        return SettlementResult::Fail(SettlementError::NoRace);
    const SettlementResult settlement = Settlement().Settle(&configuration, result.get());
    if (settlement.Success) {
        RaceSession::SetSettlement(settlement.Record);
        RecordSettled(configuration.RaceId());  // before the kept round goes, so no crash between refunds it
        RaceEconomy::ForgetKept(configuration.RaceId());
        RoundNotices::MarkSeen(configuration.RaceId());
        PlatformServices::Store().Checkpoint();
        RoundSync::Report(configuration, settlement.Record,
                          [configuration](const ApiRoundResult& answer) { Confirm(configuration, answer); });
    }
    return settlement;
}

void RaceEconomy::Confirm(const std::optional<RaceConfiguration>& configuration,
                          const ApiRoundResult& answer) {
    const auto& settled = RaceSession::Settlement();
    if (!answer.round || !configuration || !settled || settled->RaceId() != configuration->RaceId()) return;
    const int32_t position = answer.round->position;
    const int64_t payout = answer.round->payout;
    if (position <= 0 || (position == settled->Position() && payout == settled->Payout())) return;

    std::vector<SettledFinish> finishes;
    for (const auto& f : answer.finishOrder) {
        finishes.push_back({f.position, f.number, f.name, static_cast<double>(f.time)});
    }
    if (finishes.empty()) finishes = settled->FinishOrder();
    auto corrected = std::make_shared<const RaceSettlementRecord>(
        settled->RaceId(), settled->Seed(), settled->SelectedHorseNumber(), settled->SelectedHorseName(),
        settled->Stake(), position, payout, settled->StartingBalance(),
        answer.balance.value_or(settled->EndingBalance()), std::move(finishes), settled->SettledAtUtc(),
        settled->GameId());
    const RaceSettlementRecordPtr device = settled;  // kept for the message; the session's changes next
    RaceSession::SetSettlement(corrected);
    Kit::Log::Warning("RaceEconomy: the server settled race " + device->RaceId() + " as place " +
                      std::to_string(position) + " paying " + std::to_string(payout) + " (this device had " +
                      std::to_string(device->Position()) + " / " + std::to_string(device->Payout()) + ").");
    S().corrected.Raise(corrected);
}

bool RaceEconomy::KeepStarting(const RaceConfiguration& configuration, RaceSeed seed) {
    return Keep(ToKept(configuration, seed));
}

void RaceEconomy::ForgetKept(const std::string& raceId) {
    KeptRounds kept = LoadKept();
    const auto before = kept.rounds.size();
    std::erase_if(kept.rounds, [&](const KeptRound& r) { return r.raceId == raceId; });
    if (kept.rounds.size() != before) SaveKept(kept);
}

void RaceEconomy::KeepUnsettled(const RaceConfiguration& configuration, RaceSeed seed) {
    // Only a stake this wallet took is owed a settlement; live stakes are the server's. A round begun
    // again after its settlement is owed nothing more.
    if (!StakeDebited(configuration.GameId(), configuration.RaceId()) ||
        AlreadySettled(configuration.GameId(), configuration.RaceId()))
        return;
    Keep(ToKept(configuration, seed));
}

void RaceEconomy::KeepSimulated(const RaceConfiguration& configuration, const HorseRaceResult& result) {
    KeptRounds kept = LoadKept();
    const std::string raceSeed = std::to_string(result.Seed().Value());
    for (auto& round : kept.rounds) {
        if (round.raceId != configuration.RaceId() || round.raceSeed == raceSeed) continue;
        round.raceSeed = raceSeed;
        SaveKept(kept);
        return;
    }
}

namespace {

// The stake of a round that was never run and cannot be replayed goes back to the player.
bool Refund(const KeptRound& round) {
    const auto refund = PlatformServices::Wallet().Credit(
        round.stake, "Refund", LocalRaceSettlementService::RefundRequestId(round.raceId));
    if (!refund.Success) {
        Kit::Log::Warning("RaceEconomy: the stake of unfinished race " + round.raceId +
                          " could not be given back (wallet error " +
                          std::to_string(static_cast<int32_t>(refund.Error)) + ").");
    }
    return refund.Success;
}

}  // namespace

void RaceEconomy::SettleUnfinished() {
    const KeptRounds kept = LoadKept();
    if (kept.rounds.empty()) return;
    const auto account = CurrentAccount();
    const auto& held = RaceSession::Current();
    KeptRounds left;
    for (const auto& round : kept.rounds) {
        // Another player's round waits for its player; the round in play is settled by its screens.
        if (round.account != account || (held && held->RaceId() == round.raceId)) {
            left.rounds.push_back(round);
            continue;
        }
        // Nothing was taken here, or the round was settled and a crash kept its entry: nothing is owed.
        if (!StakeDebited(round.gameId, round.raceId) || AlreadySettled(round.gameId, round.raceId)) continue;
        // Horse racing runs the round's seed as it is; another game's race is known only once run.
        std::optional<RaceSeed> seed;
        if (round.raceSeed) {
            seed = RaceSeed::Parse(*round.raceSeed);
        } else if (round.gameId == RaceGames::HorseRacing) {
            seed = RaceSeed::Parse(round.seed);
        } else {
            if (!Refund(round)) left.rounds.push_back(round);
            continue;
        }
        // A round that cannot be replayed any more still holds a taken stake: it goes back.
        if (!seed) {
            if (!Refund(round)) left.rounds.push_back(round);
            continue;
        }
        bool settled = false;
        try {
            std::vector<HorseDefinition> horses;
            for (const auto& h : round.horses) horses.emplace_back(h.number, h.name);
            const RaceConfiguration configuration(round.raceId, horses,
                                                  HorseDefinition(round.selected.number, round.selected.name),
                                                  round.stake, round.startingBalance, round.gameId);
            const HorseRaceResult result = HorseRaceSimulator::Simulate(configuration, *seed);
            const auto settlement = Settlement().Settle(&configuration, &result);
            if (!settlement.Success) {
                Kit::Log::Warning("RaceEconomy: an unfinished race could not be settled: " +
                                  std::string(ToString(settlement.Error)));
                if (settlement.Error == SettlementError::WalletRejected || !Refund(round))
                    left.rounds.push_back(round);
                continue;
            }
            settled = true;
            RecordSettled(round.raceId);  // a lost round moves nothing: only this tells it was settled
            RoundNotices::MarkSeen(round.raceId);
            RoundSync::Report(configuration, settlement.Record, nullptr);
        } catch (const std::exception& e) {
            Kit::Log::Warning(std::string("RaceEconomy: an unfinished race could not be replayed: ") +
                              e.what());
            if (!settled && !Refund(round)) left.rounds.push_back(round);
        }
    }
    SaveKept(left);
    PlatformServices::Store().Checkpoint();
}

}  // namespace Games::HorseRacing
