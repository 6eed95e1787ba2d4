// The money on the room's table: the seats' stack and bet piles and the pot, kept at the table
// state's amounts, and the chip flights between them that show bets, the sweep into the pot,
// returned bets and the payout to winners; plus the people's reactions to actions.
#include <algorithm>

#include "games/poker/room/PokerWorld.h"

namespace Games::Poker {

void PokerWorld::SetPot(int64_t amount) {
    if (pot_) PokerChips::SetTarget(pot_, std::max<int64_t>(amount, 0));
}

int64_t PokerWorld::PotShown() const { return pot_ ? pot_->Shown : 0; }

}  // namespace Games::Poker
