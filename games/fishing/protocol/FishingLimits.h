#pragma once
// FishingLimits: what one answer of the fishing table may carry before anything is built from it.
// Every list the server sends becomes scene objects, downloads or loops a frame, and every seat
// and cannon value becomes a station or a charge; an answer beyond these is refused whole and
// handled as the failed answer it stands in for (the enter, sit or tick failure), never shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "games/fishing/protocol/FishingRecords.h"

namespace Games::Fishing {

class FishingLimits {
public:
    // Stations round the sea: each has one of eight colours.
    static constexpr size_t Seats = 8;
    // Fish in one answer, and fish the sea shows at once. A crowded table (a fish tide, a boss with
    // its escort) holds well under a hundred; three hundred leaves room for a busy server while the
    // sea's frame stays within a few milliseconds (each fish costs the same, about 10 us here).
    static constexpr size_t Fish = 300;
    // Kinds of fish a table describes, and art entries of an answer or of the art list.
    static constexpr size_t FishTypes = 256, Art = 512;
    // Shot results, table events: more than a table sends in the six seconds a tick may take.
    static constexpr size_t Shots = 256, Events = 256;
    // Every other list: cannon values, tiers, combos, weapons, colours, freezes, net centres,
    // item results.
    static constexpr size_t Small = 64;

    // Why an answer is refused, or nothing when it fits. The sit and tick answers are read against
    // the table the session entered.
    static std::optional<std::string> Refusal(const EnterResponse& r);
    static std::optional<std::string> Refusal(const SitResponse& r, const ConfigDto& table);
    static std::optional<std::string> Refusal(const TickResponse& r, const ConfigDto& table);
    static std::optional<std::string> Refusal(const ArtList& list);

    // The stations a table has: one when it names no seat positions.
    static int32_t SeatCount(const ConfigDto& table);
    // The highest cannon value the table allows.
    static int32_t CannonCeiling(const ConfigDto& table);
};

}  // namespace Games::Fishing
