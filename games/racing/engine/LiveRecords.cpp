#include "games/racing/engine/LiveRecords.h"

namespace Games::HorseRacing {

bool KitJsonRead(const Kit::Json::Detail::Node& node, LiveFlags& out) {
    using namespace Kit::Json::Detail;
    if (!IsArray(node)) return false;
    out.values.assign(Size(node), false);
    for (size_t i = 0; i < out.values.size(); ++i) {
        bool value = false;
        if (!ReadAny(At(node, i), value)) return false;
        out.values[i] = value;
    }
    return true;
}

void KitJsonWrite(Kit::Json::Detail::OutNode& node, const LiveFlags& value) {
    using namespace Kit::Json::Detail;
    MakeArray(node);
    for (bool flag : value.values) WriteAny(Append(node), flag);
}

KIT_JSON_RECORD(LivePayout, position, num, den)
KIT_JSON_RECORD(LiveFinish, position, number, name, time)
KIT_JSON_RECORD(LiveRaceResult, order, winner, odd, small, tableList, sum, sumBig, sumOdd, dragons)
KIT_JSON_RECORD(LiveBet, kind, selection, stake, payout)
KIT_JSON_RECORD(LiveRound, id, seq, status, opensAt, closesAt, startsAt, endsAt, bets, seed, result, mine,
                myStake, myPayout)
KIT_JSON_RECORD(LiveHistory, seq, winner, odd, small, numbers, sum, sumBig, sumOdd, dragons)
KIT_JSON_RECORD(LiveOdds, number, twoSided, dragonTiger, sumBig, sumSmall, sumOdd, sumEven, sums)
KIT_JSON_RECORD(LiveGameState, serverTime, balance, gameId, name, enabled, timerSeconds, minBet, maxBet,
                quickStakes, payoutList, odds, fieldSize, open, running, last, history)
KIT_JSON_RECORD(LiveBetItem, kind, selection, stake)
KIT_JSON_RECORD(LiveBetRequest, roundId, betKey, bets)
KIT_JSON_RECORD(LiveBetAnswer, serverTime, round, balance, replay)
KIT_JSON_RECORD(LiveCancelRequest, roundId)
KIT_JSON_RECORD(LiveCancelAnswer, serverTime, round, balance, refunded)

}  // namespace Games::HorseRacing
