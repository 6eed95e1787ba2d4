/*
 * Ties the stored round and history records to their JSON keys and computes a history entry's net
 * result.
 */
#include "games/fruitmachine/rules/FruitRound.h"

#include <cstdint>

namespace Games::FruitMachine {

KIT_JSON_RECORD(FruitRound, id, account, slots, sides, stake, outcome, hasOutcome, award, charged, settled,
                online, live, startedTicks, settledTicks)
KIT_JSON_RECORD(FruitPendingList, items)
KIT_JSON_RECORD(FruitHistoryEntry, id, timeTicks, slots, sides, stake, award, stop, lucky, sideBig, sideOdd,
                sideNumber, sideMultiplier)
KIT_JSON_RECORD(FruitHistoryList, items)

int64_t FruitHistoryEntry::Net() const {
    int64_t net = 0;
    if (!__builtin_sub_overflow(award, stake, &net)) return net;
    // Only an overflow gets here, and the larger operand tells its direction: an award of
    // INT64_MAX with a stake of -1 gives INT64_MAX.
    return award > stake ? INT64_MAX : INT64_MIN;
}

}  // namespace Games::FruitMachine
