/*
 * Seats figures at fixed fractions of the table's perimeter, gives each a stack and a bet in
 * chips, then fills the pot and sets the table number. The table mesh turns each fraction into a
 * point and a normal, from which chair, facing and piles are placed. The result keeps a plain
 * pointer to the caller's world.
 */
#include "tests/support/PokerRoomShowcase.h"

#include <algorithm>

#include "games/poker/room/PokerTableMesh.h"

namespace Games::Poker {

using Kit::Vector3;

PokerRoomShowcase PokerRoomShowcase::Furnish(PokerWorld& world, int count) {
    PokerRoomShowcase show;
    show.world = &world;
    // Perimeter fractions round the near side and the two ends (the dealer has the far side).
    const float seats[] = {0.04f, 0.17f, 0.29f, 0.41f, 0.79f, 0.91f};
    const auto cast = world.Cast();
    const int64_t stacks[] = {12345, 4800, 26000, 2500, 9100, 150000};
    const int64_t bets[] = {200, 0, 600, 100, 0, 1000};
    // The arrays hold six entries, hence the cap; a count of zero or less seats nobody but still
    // sets the pot.
    for (int i = 0; i < std::min(count, 6); ++i) {
        const float along = seats[i];
        const Vector3 n = PokerTableMesh::Normal(along, 0);
        const Vector3 rim = PokerTableMesh::Point(along, 0);
        const Vector3 chair = rim + n * 0.4f;
        const Vector3 edge = PokerTableMesh::Point(along, 0.095f) + Vector3{0, 0.835f, 0};
        world.Chair(chair, n * -1.0f);
        Player p;
        // Cast entry 0 is never seated. A cast of four gives entries 1, 2, 3, 1, 2, 3; with fewer
        // than two, rig stays null.
        if (cast.size() > 1)
            p.rig = world.Person(cast[1 + static_cast<size_t>(i) % (cast.size() - 1)], chair, n * -1.0f, edge,
                                 false);
        const Vector3 right = Vector3::Cross(Vector3::Up(), n * -1.0f).Normalized();
        const Vector3 stackAt = PokerTableMesh::Point(along, 0.3f) + Vector3{0, 0.76f, 0} + right * 0.12f;
        p.stack = world.Chips()->NewPile(stackAt, right, true);
        PokerChips::SetTarget(p.stack, stacks[i]);
        p.betAt = PokerTableMesh::Point(along, 0.45f) + Vector3{0, 0.76f, 0};
        p.bet = world.Chips()->NewPile(p.betAt, right, false);
        PokerChips::SetTarget(p.bet, bets[i]);
        show.players.push_back(p);
    }
    PokerChips::SetTarget(world.Pot(), 3850);
    world.SetTableNumber("07", "#ff3b30");
    return show;
}

}  // namespace Games::Poker
