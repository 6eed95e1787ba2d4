/*
 * Ties the outcome's fields to their JSON keys and derives the Lucky kind and winning side from
 * the raw values without range checks, so a side number above 13 still reads as Big.
 */
#include "games/fruitmachine/rules/FruitOutcome.h"

namespace Games::FruitMachine {

KIT_JSON_RECORD(FruitOutcome, stop, pays, lucky, bonusTiles, trainStops, sideNumber, sideMultiplier, sideBig,
                sideOdd)

LuckyKind FruitOutcome::Lucky() const { return ParseLuckyKind(lucky).value_or(LuckyKind::NotLucky); }

SideBet FruitOutcome::Side() const {
    if (sideNumber <= 0) return sideBig ? SideBet::Big : SideBet::Small;
    if (sideNumber == 7) return SideBet::Tie;
    return sideNumber < 8 ? SideBet::Small : SideBet::Big;
}

}  // namespace Games::FruitMachine
