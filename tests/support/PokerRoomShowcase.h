#pragma once
// PokerRoomShowcase: a furnished room for checking the 3D table headless (screenshots, the
// benchmark): players seated round the rail on chairs, stacks and bets in chips, a pot, and a
// table number. It seats figures directly, without the table state.
#include <vector>

#include "games/poker/room/PokerChips.h"
#include "games/poker/room/PokerPersonRig.h"
#include "games/poker/room/PokerWorld.h"

namespace Games::Poker {

struct PokerRoomShowcase {
    struct Player {
        PokerPersonRig* rig = nullptr;
        PokerChips::Pile* stack = nullptr;
        PokerChips::Pile* bet = nullptr;
        Kit::Vector3 betAt;
    };
    PokerWorld* world = nullptr;
    std::vector<Player> players;

    // Seats `count` players (at most six) and puts out their chips.
    static PokerRoomShowcase Furnish(PokerWorld& world, int count);
};

}  // namespace Games::Poker
