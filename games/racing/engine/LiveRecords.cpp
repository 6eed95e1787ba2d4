/*
 * Reads and writes the live-round records as JSON. The record types are mapped by listing their
 * fields, while LiveFlags has its own pair of functions that treat it as a bare JSON array.
 * LiveRaceResult and LiveHistory carry such a list in their dragons field, so these two functions
 * also run as part of larger records.
 */
#include "games/racing/engine/LiveRecords.h"

namespace Games::HorseRacing {

// Reads into a temporary list first, so a failed read leaves out as it was. A good read replaces
// the old values: [true,null,false] gives true, false, false.
bool KitJsonRead(Kit::Json::Detail::Reader& in, LiveFlags& out) {
    std::vector<std::optional<bool>> flags;  // a null element reads as false
    if (!Kit::Json::Detail::ReadAny(in, flags)) return false;
    out.values.clear();
    for (const auto& flag : flags) out.values.push_back(flag.value_or(false));
    return true;
}

void KitJsonWrite(Kit::Json::Detail::Writer& out, const LiveFlags& value) {
    Kit::Json::Detail::Append(out, "[");
    for (size_t i = 0; i < value.values.size(); ++i) {
        if (i > 0) Kit::Json::Detail::Append(out, ",");
        // The cast makes sure WriteAny gets a plain bool and not a vector<bool> proxy.
        Kit::Json::Detail::WriteAny(out, static_cast<bool>(value.values[i]));
    }
    Kit::Json::Detail::Append(out, "]");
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
