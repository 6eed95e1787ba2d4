/*
 * Gathers a race's outcome for display, joining the configuration's chosen runner and stake with
 * the result's finish order. One pass over that order builds the rows and finds the player's place
 * on the way; the balance is stored as passed in.
 */
#include "games/racing/engine/RaceResultsSummary.h"

namespace Games::HorseRacing {

RaceResultsSummary::RaceResultsSummary(const RaceConfiguration& configuration, const HorseRaceResult& result,
                                       int64_t balance)
    : winner_(result.Winner()),
      playerHorse_(configuration.SelectedHorse()),
      stake_(configuration.Stake()),
      balance_(balance),
      seed_(result.Seed()) {
    const double winningTime = result.WinningTime();
    rows_.reserve(result.FinishOrder().size());
    for (const auto& finish : result.FinishOrder()) {
        // Runners are matched by number, not by name or label.
        const bool isPlayer = finish.Horse.Number() == playerHorse_.Number();
        // The gap is 0 for the winner; against a winning 60.0, a finish at 60.25 gives 0.25.
        rows_.push_back({finish.Position, finish.Horse.Number(), finish.Horse.Name(), finish.Horse.Label(),
                         finish.FinishTime, finish.FinishTime - winningTime, isPlayer});
        if (isPlayer) playerPosition_ = finish.Position;
    }
}

// The value is widened before negation because the lowest int32_t has no positive counterpart.
std::string RaceResultsSummary::Ordinal(int32_t position) {
    // The last digits of negative numbers read as their magnitude's.
    const int64_t magnitude = position < 0 ? -static_cast<int64_t>(position) : position;
    const int64_t lastTwo = magnitude % 100;
    const char* suffix = "th";
    // 11 to 13 keep "th" in every hundred: 112 leaves 12 and skips the switch, while 121 leaves 21
    // and gets "st".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (magnitude % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(position) + suffix;
}

}  // namespace Games::HorseRacing
