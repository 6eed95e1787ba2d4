#pragma once
// Settles local race rounds against the device wallet. Every wallet movement of a round carries a
// request id of its own, so a repeat (another screen, another run of the app) is a replay at the
// wallet and nothing is paid twice.

#include <string>
#include <string_view>

namespace Games::HorseRacing {

class LocalRaceSettlementService {
public:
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
};

}  // namespace Games::HorseRacing
