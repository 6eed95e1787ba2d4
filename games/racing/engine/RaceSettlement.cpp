/*
 * Builds the record of a settled round, works out its net change and names settlement errors. The
 * constructor refuses a missing race id and a missing or empty finish order, which lets Winner
 * read the first finisher without a check of its own.
 */
#include "games/racing/engine/RaceSettlement.h"

#include <limits>
#include <stdexcept>

#include "kit/core/Time.h"

namespace Games::HorseRacing {

RaceSettlementRecord::RaceSettlementRecord(std::optional<std::string> raceId, RaceSeed seed,
                                           int32_t selectedHorseNumber, std::string selectedHorseName,
                                           int64_t stake, int32_t position, int64_t payout,
                                           int64_t startingBalance, int64_t endingBalance,
                                           std::optional<std::vector<SettledFinish>> finishOrder,
                                           std::optional<int64_t> settledAtUtcTicks,
                                           std::optional<std::string> gameId)
    : seed_(seed),
      selectedHorseNumber_(selectedHorseNumber),
      selectedHorseName_(std::move(selectedHorseName)),
      stake_(stake),
      position_(position),
      payout_(payout),
      startingBalance_(startingBalance),
      endingBalance_(endingBalance) {
    // All three checks come before the optionals are moved from, and a throw here means no record
    // exists.
    if (!raceId) throw std::invalid_argument("raceId");
    if (!finishOrder) throw std::invalid_argument("finishOrder");
    if (finishOrder->empty()) throw std::invalid_argument("A race needs at least one finisher.");
    raceId_ = std::move(*raceId);
    finishOrder_ = std::move(*finishOrder);
    // Presence is what counts, so a given tick value of 0 is kept and not replaced by the clock.
    settledAtUtc_ = settledAtUtcTicks ? *settledAtUtcTicks : Kit::Time::UtcNowTicks();
    gameId_ = gameId && !gameId->empty() ? std::move(*gameId) : std::string("horse-racing");
}

int64_t RaceSettlementRecord::NetChange() const {
    int64_t net;
    // The subtraction can overflow only when the signs differ, so the sign of the payout tells
    // which limit was passed: a payout of -2 with the largest possible stake gives the minimum.
    if (__builtin_sub_overflow(payout_, stake_, &net)) {
        return payout_ < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return net;
}

const char* ToString(SettlementError error) {
    switch (error) {
        case SettlementError::None:
            return "None";
        case SettlementError::NoRace:
            return "NoRace";
        case SettlementError::InvalidStake:
            return "InvalidStake";
        case SettlementError::UnknownHorse:
            return "UnknownHorse";
        case SettlementError::WalletRejected:
            return "WalletRejected";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

}  // namespace Games::HorseRacing
