#pragma once
// FishingHud: which HUD layout a table uses. The operator's layout from the table configuration when
// it is usable (a seat entry and a screen with an exit key), else the built-in one made from the seat
// positions; plus the named key colours. Pure functions; the screen places and paints from them.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "games/fishing/protocol/FishingRecords.h"
#include "kit/math/Color.h"

namespace Games::Fishing {

class FishingHud {
public:
    // The eight key colour names, in order, and their colours.
    static constexpr const char* Named[] = {"red",  "cyan", "purple", "green",
                                            "gold", "blue", "pink",   "white"};
    static constexpr Kit::Color32 NamedColours[] = {
        {224, 38, 43, 255},  {25, 198, 230, 255}, {155, 69, 224, 255}, {47, 191, 74, 255},
        {242, 181, 31, 255}, {47, 107, 224, 255}, {239, 95, 179, 255}, {232, 238, 245, 255}};

    // Half the width another seat's cannon is drawn at (0.9 of the built-in 330): a seat's built-in
    // keys stay clear of it.
    static constexpr float NeighbourCannon = 150;

    static bool Valid(const std::optional<HudDto>& hud);
    // The layout to use for a configuration (none: the built-in layout of no seats).
    static HudDto Of(const ConfigDto* config);
    static HudDto Of(const std::optional<ConfigDto>& config) { return Of(config ? &*config : nullptr); }
    // The built-in layout: one seat entry per seat position, in seat order.
    static HudDto Defaults(std::span<const SeatPosDto> seats);
    // The seat entry at index, or nullptr.
    static const HudSeatDto* Seat(const HudDto* hud, int index);
    static HudKeyDto Key(float x, float y, float w, float h, std::string colour, bool icon, std::string shape,
                         std::string anchor);
    // Exact and case-sensitive.
    static bool IsNamed(std::string_view colour);
    // A named colour, else "#" and 3, 4, 6 or 8 hex digits, else (also for an empty text) fallback.
    static Kit::Color32 ColourOf(std::string_view colour, Kit::Color32 fallback);
};

}  // namespace Games::Fishing
