/*
 * Turns a finished local race into a wallet credit and a settlement record. Settle checks its
 * input, finds the selected runner's place, asks PayoutRules for the amount, credits the wallet
 * when there is one, and then stores the record in settled_ and in the optional history. The stake
 * itself is not debited here; the balances are worked out on the footing that it has already left
 * the wallet. A failed settlement stores nothing, so the same race can be tried again.
 */
#include "games/racing/engine/LocalRaceSettlementService.h"

#include <limits>
#include <stdexcept>

#include "games/racing/engine/PayoutRules.h"
#include "games/racing/engine/RaceGames.h"
#include "games/racing/engine/RaceResultsSummary.h"

namespace Games::HorseRacing {

using Korvessa::Services::WalletError;

std::string LocalRaceSettlementService::StakeRequestId(std::string_view gameId, std::string_view raceId) {
    return std::string(gameId) + ":" + std::string(raceId) + ":stake";
}

std::string LocalRaceSettlementService::PayoutRequestId(std::string_view gameId, std::string_view raceId) {
    return std::string(gameId) + ":" + std::string(raceId) + ":payout";
}

std::string LocalRaceSettlementService::PayoutReason(std::string_view gameId, int32_t position,
                                                     std::string_view runnerLabel) {
    std::string reason =
        RaceGames::DisplayName(gameId) + " payout (" + RaceResultsSummary::Ordinal(position) + ")";
    // Horse racing leaves the runner out of the reason; the other games append its label.
    if (gameId != RaceGames::HorseRacing) reason += " - " + std::string(runnerLabel);
    return reason;
}

LocalRaceSettlementService::LocalRaceSettlementService(Korvessa::Services::IWalletService* wallet,
                                                       IRaceHistory* history)
    : wallet_(wallet), history_(history) {
    if (!wallet_) throw std::invalid_argument("wallet");
}

// The checks run before any wallet call, and the credit comes before the record, so a refused
// credit leaves no trace in settled_ or the history.
SettlementResult LocalRaceSettlementService::Settle(const RaceConfiguration* configuration,
                                                    const HorseRaceResult* result) {
    if (!configuration || !result) return SettlementResult::Fail(SettlementError::NoRace);
    const int64_t stake = configuration->Stake();
    if (stake <= 0) return SettlementResult::Fail(SettlementError::InvalidStake);
    const std::string& raceId = configuration->RaceId();
    // A race settled earlier by this object returns its first record, marked as already settled,
    // without touching the wallet or the history again. The map lives in memory only, so after a
    // restart the wallet's request id takes over this job.
    if (const auto it = settled_.find(raceId); it != settled_.end())
        return SettlementResult::Ok(it->second, true);

    const HorseDefinition& selected = configuration->SelectedHorse();
    // Zero stands for "not found": the selected runner is matched by number, and a result without
    // it is refused below.
    int32_t position = 0;
    for (const auto& finish : result->FinishOrder()) {
        if (finish.Horse.Number() == selected.Number()) {
            position = finish.Position;
            break;
        }
    }
    if (position == 0) return SettlementResult::Fail(SettlementError::UnknownHorse);

    const std::string& gameId = configuration->GameId();
    int64_t payout;
    try {
        payout = PayoutRules::Calculate(gameId, stake, position);
    } catch (const std::out_of_range&) {
        // The operator's fraction times the stake passes 64 bits: nothing can be paid safely.
        return SettlementResult::Fail(SettlementError::InvalidStake);
    }

    int64_t startingBalance;
    // Without a recorded starting balance it is rebuilt as the present balance plus the stake: 900
    // left after a stake of 100 gives 1000. This has to happen before the credit, or the payout
    // would be counted in.
    if (configuration->StartingBalance()) {
        startingBalance = *configuration->StartingBalance();
    } else if (__builtin_add_overflow(wallet_->Balance(), stake, &startingBalance)) {
        startingBalance = std::numeric_limits<int64_t>::max();
    }

    int64_t endingBalance;
    bool alreadySettled = false;
    // An unpaid place makes no credit. The ending balance is the one noted on the stake's own
    // transaction, so later wallet movements do not distort the record.
    if (payout == 0) {
        const std::string stakeId = StakeRequestId(gameId, raceId);
        std::optional<int64_t> afterStake;
        for (const auto& transaction : wallet_->History()) {  // newest first
            if (transaction.RequestId() == stakeId) {
                afterStake = transaction.BalanceAfter();
                break;
            }
        }
        // When the history no longer holds the stake, the balance is computed instead: 1000 - 100
        // = 900.
        endingBalance = afterStake ? *afterStake : startingBalance - stake;
    } else {
        const auto credit = wallet_->Credit(payout, PayoutReason(gameId, position, selected.Label()),
                                            PayoutRequestId(gameId, raceId));
        if (!credit.Success) return SettlementResult::Fail(SettlementError::WalletRejected, credit.Error);
        endingBalance = credit.Transaction ? credit.Transaction->BalanceAfter() : credit.Balance;
        // A replay means the wallet had already paid this race. The record is still built and
        // stored, and the caller is told through the flag.
        alreadySettled = credit.IsReplay;
    }

    std::vector<SettledFinish> finishes;
    finishes.reserve(result->FinishOrder().size());
    for (const auto& finish : result->FinishOrder()) {
        finishes.push_back({finish.Position, finish.Horse.Number(), finish.Horse.Name(), finish.FinishTime});
    }
    auto record = std::make_shared<const RaceSettlementRecord>(
        raceId, result->Seed(), selected.Number(), selected.Name(), stake, position, payout, startingBalance,
        endingBalance, std::move(finishes), std::nullopt, gameId);
    // The map takes its copy of the shared pointer before the final move hands the local one to
    // the result. All holders share one immutable record.
    settled_.emplace(raceId, record);
    if (history_) history_->Add(record);
    return SettlementResult::Ok(std::move(record), alreadySettled);
}

}  // namespace Games::HorseRacing
