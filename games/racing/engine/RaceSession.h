#pragma once
// The round being played, handed from the lobby to the race screen, the presenter and the
// results screen (each a scene of its own): configuration, seed, simulated race and settlement.
// Process-wide; forgotten when the process loads, never stored.

#include <memory>
#include <optional>

#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceResult.h"
#include "games/racing/engine/RaceSeed.h"
#include "games/racing/engine/RaceSettlement.h"

namespace Games::HorseRacing {

class RaceSession {
public:
    static const std::optional<RaceConfiguration>& Current();
    // 0 after Clear.
    static RaceSeed Seed();
    // The simulated race of Current, once the presenter has run it.
    static const std::shared_ptr<const HorseRaceResult>& Result();
    // The settlement of Current, once paid.
    static const RaceSettlementRecordPtr& Settlement();

    // A round with a seed drawn at random (no seed from the server).
    static void Begin(const RaceConfiguration& configuration);
    // Starts a round: drops any result and settlement, even for the configuration already held.
    static void Begin(const RaceConfiguration& configuration, RaceSeed seed);
    // std::invalid_argument "result" / "settlement" when none.
    static void SetResult(std::shared_ptr<const HorseRaceResult> result);
    static void SetSettlement(RaceSettlementRecordPtr settlement);
    static void Clear();
};

// Why an offline round did not start.
enum class StartBlocker : int32_t {
    None = 0,
    NoHorse = 1,
    NoStake = 2,
    InsufficientFunds = 3,
    WalletRejected = 4,
    AlreadyStarted = 5,
    NotSaved = 6,  // the device store refused the round, so nothing was staked
};

struct RaceStartResult {
    bool Success = false;
    StartBlocker Blocker = StartBlocker::None;
    std::optional<RaceConfiguration> Configuration;
    // The seed the round was kept with, for RaceSession::Begin when no server gives one.
    RaceSeed Seed;

    static RaceStartResult Started(RaceConfiguration configuration, RaceSeed seed) {
        return {true, StartBlocker::None, std::move(configuration), seed};
    }
    static RaceStartResult Blocked(StartBlocker blocker) {
        return {false, blocker, std::nullopt, RaceSeed()};
    }
};

}  // namespace Games::HorseRacing
