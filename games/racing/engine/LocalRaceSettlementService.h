#pragma once
// Settles local race rounds against the device wallet: the player's runner is paid by its place
// under the operator's payout rules, once. Every wallet movement of a round carries a request id
// of its own, so a repeat (another screen, another run of the app) is a replay at the wallet and
// nothing is paid twice.

#include <map>
#include <string>
#include <string_view>

#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceHistory.h"
#include "games/racing/engine/RaceResult.h"
#include "games/racing/engine/RaceSettlement.h"
#include "platform/services/IWalletService.h"

namespace Games::HorseRacing {

class IRaceSettlementService {
public:
    virtual ~IRaceSettlementService() = default;
    virtual SettlementResult Settle(const RaceConfiguration* configuration,
                                    const HorseRaceResult* result) = 0;
};

class LocalRaceSettlementService : public IRaceSettlementService {
public:
    // std::invalid_argument "wallet" when none; the history is optional. Neither is owned.
    LocalRaceSettlementService(Korvessa::Services::IWalletService* wallet, IRaceHistory* history);

    SettlementResult Settle(const RaceConfiguration* configuration, const HorseRaceResult* result) override;

    // gameId + ":" + raceId + ":stake"; the one-argument form is horse racing's.
    static std::string StakeRequestId(std::string_view gameId, std::string_view raceId);
    static std::string StakeRequestId(std::string_view raceId) {
        return StakeRequestId("horse-racing", raceId);
    }
    // gameId + ":" + raceId + ":payout".
    static std::string PayoutRequestId(std::string_view gameId, std::string_view raceId);
    static std::string PayoutRequestId(std::string_view raceId) {
        return PayoutRequestId("horse-racing", raceId);
    }
    // "refund:" + raceId, for the stake given back after a refused start.
    static std::string RefundRequestId(std::string_view raceId) { return "refund:" + std::string(raceId); }
    // "Horse Racing payout (1st)"; other games add " - " and the runner's label.
    static std::string PayoutReason(std::string_view gameId, int32_t position, std::string_view runnerLabel);

private:
    Korvessa::Services::IWalletService* wallet_;
    IRaceHistory* history_;
    std::map<std::string, RaceSettlementRecordPtr> settled_;
};

}  // namespace Games::HorseRacing
