/*
 * Checks the list lengths and seat numbers of a decoded answer and names the first one out of
 * range. The three Beyond overloads walk a lobby, a state or a history answer; small helpers do
 * the comparing, and each returns either nothing or a short text such as "board 7". The first text
 * found ends the walk and goes back to the caller unchanged. In the state check the order matters,
 * because the table's own seat count is verified first and then serves as the limit for other
 * values.
 */
#include "games/poker/protocol/PokerBounds.h"

#include <vector>

namespace Games::Poker {

namespace {

using Why = std::optional<std::string>;

// A size equal to the limit still fits: 5 board cards against a limit of 5 give nothing, while 6
// give "board 6".
Why Count(const char* what, size_t n, size_t most) {
    if (n <= most) return std::nullopt;
    return std::string(what) + " " + std::to_string(n);
}

Why SeatCount(const char* what, int64_t seats) {
    if (seats >= PokerBounds::MinSeats && seats <= PokerBounds::MaxSeats) return std::nullopt;
    return std::string(what) + " " + std::to_string(seats);
}

// Returns the first failure in argument order, or nothing when all passed. The arguments are
// evaluated before the call, so this does not short-circuit: a check that is valid only after
// another has passed needs an if of its own.
template <typename... W>
Why First(W... why) {
    Why out;
    ((out = out ? out : why), ...);
    return out;
}

Why Pots(const std::vector<PotDto>& pots) {
    // A pot per seat at most (the main pot and one side pot for each all-in but the last).
    if (Why w = Count("pots", pots.size(), PokerBounds::MaxSeats)) return w;
    // The outer list is already known to be short here, so this loop runs at most ten times.
    for (const PotDto& p : pots)
        if (Why w = Count("pot winners", p.winners.size(), PokerBounds::MaxSeats)) return w;
    return std::nullopt;
}

Why Shown(const std::vector<ShownDto>& shown) {
    if (Why w = Count("shown hands", shown.size(), PokerBounds::MaxSeats)) return w;
    for (const ShownDto& s : shown)
        if (Why w = First(Count("shown hole", s.hole.size(), PokerBounds::Hole),
                          Count("shown best", s.best.size(), PokerBounds::Best)))
            return w;
    return std::nullopt;
}

Why Result(const ResultDto& r) {
    return First(Count("result board", r.board.size(), PokerBounds::Board), Pots(r.pots), Shown(r.shown),
                 Count("result stacks", r.stacks.size(), PokerBounds::MaxSeats));
}

// Pots and shown hands go through the same helpers as a result's, so both places keep the same
// limits.
Why Event(const EventDto& e) {
    return First(Count("event seats", e.seats.size(), PokerBounds::MaxSeats),
                 Count("event blinds", e.blinds.size(), PokerBounds::MaxSeats),
                 Count("event cards", e.cards.size(), PokerBounds::Board),
                 Count("event board", e.board.size(), PokerBounds::Board), Pots(e.pots), Shown(e.shown),
                 Count("event stacks", e.stacks.size(), PokerBounds::MaxSeats));
}

}  // namespace

std::optional<std::string> PokerBounds::Beyond(const LobbyDto& lobby) {
    if (Why w =
            First(Count("stakes", lobby.stakes.size(), Stakes), Count("sounds", lobby.sounds.size(), Sounds)))
        return w;
    for (const StakeDto& s : lobby.stakes)
        if (Why w = SeatCount("stake seats", s.seats)) return w;
    return std::nullopt;
}

std::optional<std::string> PokerBounds::Beyond(const StateDto& s) {
    if (!s.seated) return std::nullopt;  // the screen goes back to the lobby and builds nothing from it
    const TableInfoDto& t = s.table;
    // This has to pass before the next check: a negative seat count cast to size_t would become a
    // huge limit, and the seat list would then pass at nearly any length.
    if (Why w = SeatCount("table.seats", t.seats)) return w;
    if (Why w =
            First(Count("seats", s.seats.size(), static_cast<size_t>(t.seats)),
                  Count("table sounds", t.sounds.size(), Sounds), Count("events", s.events.size(), Events)))
        return w;
    if (t.layout)
        if (Why w = Count("layout items", t.layout->items.size(), LayoutItems)) return w;
    if (t.look)
        if (Why w = Count("look players", t.look->players.size(), LookPlayers)) return w;
    if (s.hand)
        if (Why w = Count("board", s.hand->board.size(), Board)) return w;
    for (const SeatDto& seat : s.seats)
        if (seat.hole)
            if (Why w = Count("hole", seat.hole->size(), Hole)) return w;
    // Seats count from 0, so at a table of 6 the values 0 to 5 pass and 6 gives "me.seat 6".
    if (s.me && (s.me->seat < 0 || s.me->seat >= t.seats)) return "me.seat " + std::to_string(s.me->seat);
    if (s.result)
        if (Why w = Result(*s.result)) return w;
    if (s.insurance)
        if (Why w = Count("insurance cards", s.insurance->cards.size(), Outs)) return w;
    for (const EventDto& e : s.events)
        if (Why w = Event(e)) return w;
    return std::nullopt;
}

std::optional<std::string> PokerBounds::Beyond(const HistoryDto& history) {
    if (Why w = Count("history rows", history.hands.size(), HistoryRows)) return w;
    for (const HistoryRowDto& row : history.hands)
        if (Why w = First(Count("history hole", row.hole.size(), Hole),
                          Count("history board", row.board.size(), Board)))
            return w;
    return std::nullopt;
}

}  // namespace Games::Poker
