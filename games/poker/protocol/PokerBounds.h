#pragma once
// PokerBounds: the most a table answer may hold. Every count the server sends is checked against
// these before anything is built from it; an answer beyond them is refused as unreadable.

#include <cstddef>
#include <optional>
#include <string>

#include "games/poker/protocol/PokerRecords.h"

namespace Games::Poker {

class PokerBounds {
public:
    // A table has 2 to 10 seats (the seat layout's range).
    static constexpr int MinSeats = 2, MaxSeats = 10;
    static constexpr size_t Board = 5, Hole = 2;
    // A showdown's best five; an insurance offer's outs are at most the deck less the cards seen.
    static constexpr size_t Best = 5, Outs = 52;
    // Events in one state: a busy hand makes a few dozen; the screen replays only the last seconds.
    static constexpr size_t Events = 256;
    static constexpr size_t Stakes = 64, Sounds = 64, LayoutItems = 64, LookPlayers = 64;
    // History rows: one sheet of recent hands.
    static constexpr size_t HistoryRows = 200;

    // What in the answer is beyond its bound ("table.seats 100000"), or nothing when it fits.
    static std::optional<std::string> Beyond(const LobbyDto& lobby);
    static std::optional<std::string> Beyond(const StateDto& state);
    static std::optional<std::string> Beyond(const HistoryDto& history);
};

}  // namespace Games::Poker
