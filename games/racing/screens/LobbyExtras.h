#pragma once
// The racing lobbies' tiles: what each paid place would pay for a stake, and the player's record
// (races, wins, last result and net) from the activity log. Shared by horse and dog racing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/ui/Element.h"

namespace Games::HorseRacing {

class LobbyExtras {
public:
    // "IF YOU FINISH" and one row per paid place (1st to 3rd): place, multiplier, payout or "-".
    static void BuildPayouts(Kit::UI::Element* host, std::string_view gameId, std::optional<int64_t> stake);
    // The stat tiles; with a server they are filled again whenever the server's rounds change,
    // for as long as the host stays on its panel.
    static void BuildStats(Kit::UI::Element* host, std::string_view gameId);
    static void FillStats(Kit::UI::Element* host, std::string_view gameId);
};

class LobbyMedals {
public:
    // One medal per paid place, four at most (the fourth styled as the third).
    static void Build(Kit::UI::Element* host, std::string_view gameId);
};

}  // namespace Games::HorseRacing
