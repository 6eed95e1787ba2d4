#pragma once
// A settled local round: its finishers, the record of what was staked and paid, and the outcome
// of a settlement attempt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceSeed.h"
#include "platform/services/IWalletService.h"

namespace Games::HorseRacing {

// One finisher of a settled race.
struct SettledFinish {
    int32_t Position = 0;  // 1 = winner
    int32_t HorseNumber = 0;
    std::string HorseName;
    double FinishTime = 0;  // seconds from the start

    // "#3 Storm".
    std::string Label() const { return "#" + std::to_string(HorseNumber) + " " + HorseName; }
    bool operator==(const SettledFinish&) const = default;
};

class RaceSettlementRecord {
public:
    // std::invalid_argument "raceId" or "finishOrder" when missing, and "A race needs at least one
    // finisher." for an empty finish order. No time: now (UTC ticks); no or empty game: horse racing.
    RaceSettlementRecord(std::optional<std::string> raceId, RaceSeed seed, int32_t selectedHorseNumber,
                         std::string selectedHorseName, int64_t stake, int32_t position, int64_t payout,
                         int64_t startingBalance, int64_t endingBalance,
                         std::optional<std::vector<SettledFinish>> finishOrder,
                         std::optional<int64_t> settledAtUtcTicks = std::nullopt,
                         std::optional<std::string> gameId = std::nullopt);

    const std::string& RaceId() const { return raceId_; }
    RaceSeed Seed() const { return seed_; }
    int32_t HorseCount() const { return static_cast<int32_t>(finishOrder_.size()); }
    int32_t SelectedHorseNumber() const { return selectedHorseNumber_; }
    const std::string& SelectedHorseName() const { return selectedHorseName_; }
    int64_t Stake() const { return stake_; }
    int32_t Position() const { return position_; }
    int64_t Payout() const { return payout_; }
    int64_t StartingBalance() const { return startingBalance_; }
    int64_t EndingBalance() const { return endingBalance_; }
    const std::vector<SettledFinish>& FinishOrder() const { return finishOrder_; }
    // UTC ticks (100 ns since 0001-01-01).
    int64_t SettledAtUtc() const { return settledAtUtc_; }
    const std::string& GameId() const { return gameId_; }

    // Payout − stake, saturating at the 64-bit limits.
    int64_t NetChange() const;
    bool PlayerWon() const { return position_ == 1; }
    const SettledFinish& Winner() const { return finishOrder_.front(); }
    std::string SelectedHorseLabel() const {
        return "#" + std::to_string(selectedHorseNumber_) + " " + selectedHorseName_;
    }

private:
    std::string raceId_;
    RaceSeed seed_;
    int32_t selectedHorseNumber_;
    std::string selectedHorseName_;
    int64_t stake_;
    int32_t position_;
    int64_t payout_;
    int64_t startingBalance_;
    int64_t endingBalance_;
    std::vector<SettledFinish> finishOrder_;
    int64_t settledAtUtc_;
    std::string gameId_;
};

using RaceSettlementRecordPtr = std::shared_ptr<const RaceSettlementRecord>;

enum class SettlementError : int32_t {
    None = 0,
    NoRace = 1,
    InvalidStake = 2,
    UnknownHorse = 3,
    WalletRejected = 4
};

struct SettlementResult {
    bool Success = false;
    SettlementError Error = SettlementError::None;
    Korvessa::Services::WalletError WalletError = Korvessa::Services::WalletError::None;
    RaceSettlementRecordPtr Record;  // the settled round on success
    bool AlreadySettled = false;

    static SettlementResult Ok(RaceSettlementRecordPtr record, bool alreadySettled) {
        return {true, SettlementError::None, Korvessa::Services::WalletError::None, std::move(record),
                alreadySettled};
    }
    static SettlementResult Fail(SettlementError error, Korvessa::Services::WalletError walletError =
                                                            Korvessa::Services::WalletError::None) {
        return {false, error, walletError, nullptr, false};
    }
};

// The name of a settlement error, as callers log it.
const char* ToString(SettlementError error);

}  // namespace Games::HorseRacing
