/*
 * Measures a decoded server answer against fixed list sizes and against the table's own seats and
 * cannon values, and gives back the first reason to refuse it, or nothing. Each Refusal runs its
 * answer through one Checks object and uses Caught, Player and SeatList for the parts that answers
 * share. An enter answer is judged by the configuration it carries itself; sit and tick answers
 * need that of the table already entered.
 */
#include "games/fishing/protocol/FishingLimits.h"

#include <algorithm>

namespace Games::Fishing {

namespace {

using Refused = std::optional<std::string>;

// The first refusal of a list of checks.
class Checks {
public:
    Checks& Count(const char* what, size_t n, size_t most) {
        // A list of exactly `most` entries passes: 300 fish fit, 301 give "301 fish (at most
        // 300)". Once a reason is held, later checks still run but change nothing.
        if (!_why && n > most)
            _why = std::to_string(n) + " " + what + " (at most " + std::to_string(most) + ")";
        return *this;
    }
    // The caller builds the text of why before the call, so it is made even when the check passes.
    Checks& Require(bool ok, const std::string& why) {
        if (!_why && !ok) _why = why;
        return *this;
    }
    Refused Result() const { return _why; }

private:
    Refused _why;
};

void Caught(Checks& c, const std::vector<CaughtDto>& caught) {
    c.Count("catches", caught.size(), FishingLimits::Fish);
    // The limit holds for the number of groups and again for each group's ids, not for their sum.
    for (const CaughtDto& group : caught) c.Count("caught fish", group.fish.size(), FishingLimits::Fish);
}

// A seat list is read against the table's stations; a taken seat's cannon value must be one the
// table allows (0: not told), and no balance is below zero.
void SeatList(Checks& c, const std::vector<SeatInfoDto>& seats, const ConfigDto& table) {
    const int32_t count = FishingLimits::SeatCount(table);
    const int32_t ceiling = FishingLimits::CannonCeiling(table);
    c.Count("seats", seats.size(), FishingLimits::Seats);
    for (const SeatInfoDto& s : seats) {
        c.Require(s.seat >= 0 && s.seat < count,
                  "seat " + std::to_string(s.seat) + " of a table of " + std::to_string(count));
        // With cannonMax 0 and cannonValues {1, 5, 10} the ceiling is 10: 0 and 10 pass, -1 and 11
        // are refused. Only the range is tested, so 7 passes too.
        c.Require(s.cannon >= 0 && s.cannon <= ceiling, "a cannon value of " + std::to_string(s.cannon));
        c.Require(s.balance >= 0, "a seat balance below zero");
    }
}

// -1 is a player who only watches, so a table of 4 accepts -1 to 3.
void Player(Checks& c, int32_t seat, const ConfigDto& table) {
    c.Require(seat >= -1 && seat < FishingLimits::SeatCount(table),
              "the player at seat " + std::to_string(seat) + " of a table of " +
                  std::to_string(FishingLimits::SeatCount(table)));
}

}  // namespace

int32_t FishingLimits::SeatCount(const ConfigDto& table) {
    // No positions give 1, 4 give 4 and 12 would give 8; taking the minimum first keeps the cast
    // within int32_t.
    return table.seats.empty() ? 1 : static_cast<int32_t>(std::min(table.seats.size(), Seats));
}

int32_t FishingLimits::CannonCeiling(const ConfigDto& table) {
    if (table.cannonMax > 0) return table.cannonMax;
    // Must come before max_element, which returns end() for an empty list, and end() must not be
    // dereferenced.
    if (table.cannonValues.empty()) return 1;
    return *std::max_element(table.cannonValues.begin(), table.cannonValues.end());
}

std::optional<std::string> FishingLimits::Refusal(const EnterResponse& r) {
    Checks c;
    const ConfigDto& t = r.config;
    c.Count("seat positions", t.seats.size(), Seats)
        .Count("cannon values", t.cannonValues.size(), Small)
        .Count("tiers", t.tiers.size(), Small)
        .Count("fish kinds", t.fish.size(), FishTypes)
        .Count("combos", t.combos.size(), Small)
        .Count("weapons", t.weapons.size(), Small)
        .Count("cannon colours", t.cannonLook ? t.cannonLook->colours.size() : 0, Seats)
        .Count("seat layouts", t.hud ? t.hud->seats.size() : 0, Seats)
        .Count("fish", r.fish.size(), Fish)
        .Count("art entries", r.art.size(), Art)
        .Count("freezes", r.freezes.size(), Small);
    // Each shot costs its cannon value: a value below 1 would pay the player for firing.
    for (int32_t v : t.cannonValues) c.Require(v >= 1, "a cannon value of " + std::to_string(v));
    c.Require(r.balance >= 0, "a balance below zero");
    if (r.table) {
        Player(c, r.table->seat, t);
        SeatList(c, r.table->seats, t);
    }
    return c.Result();
}

std::optional<std::string> FishingLimits::Refusal(const SitResponse& r, const ConfigDto& table) {
    Checks c;
    // Unlike in Player, -1 is refused here: a sit answer has to name a real station.
    c.Require(r.seat >= 0 && r.seat < SeatCount(table),
              "a seat " + std::to_string(r.seat) + " of a table of " + std::to_string(SeatCount(table)));
    SeatList(c, r.seats, table);
    return c.Result();
}

std::optional<std::string> FishingLimits::Refusal(const TickResponse& r, const ConfigDto& table) {
    Checks c;
    c.Count("shot results", r.shots.size(), Shots)
        .Count("item results", r.uses.size(), Small)
        .Count("purchases", r.bought.size(), Small)
        .Count("fish", r.fish.size(), Fish)
        .Count("freezes", r.freezes.size(), Small)
        .Count("events", r.events.size(), Events);
    for (const ShotRes& s : r.shots) {
        c.Count("net centres", s.centers.size(), Small).Count("hits", s.hits.size(), Fish);
        Caught(c, s.caught);
    }
    for (const UseRes& u : r.uses) Caught(c, u.caught);
    for (const TableEventDto& e : r.events) {
        c.Count("net centres", e.centers.size(), Small);
        Caught(c, e.caught);
    }
    c.Require(r.balance >= 0, "a balance below zero");
    // The seat is read only with a seat list.
    if (!r.seats.empty()) {
        Player(c, r.seat, table);
        SeatList(c, r.seats, table);
    }
    return c.Result();
}

std::optional<std::string> FishingLimits::Refusal(const ArtList& list) {
    Checks c;
    c.Count("art entries", list.art.size(), Art);
    return c.Result();
}

}  // namespace Games::Fishing
