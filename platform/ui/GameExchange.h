#pragma once
// GameExchange: with a server, the fruit machine is played on chips: the player changes coins
// into the game's points at the operator's rate when the game opens, and the home screen changes
// them back when the player returns. On screen the chips are called points.
//
// Money: only a readable success closes the sheet and applies the answer's points. A refusal
// (4xx) moved nothing and leaves the sheet as it was; an answer whose outcome is unknown (no
// answer, a time-out, a 5xx, an unreadable success) is never shown as done: the wallet is pulled
// and the sheet takes the server's figures before it can send again.

#include <cstdint>
#include <string>

#include "kit/json/Json.h"
#include "kit/ui/Element.h"

namespace Korvessa::UI {

class ScreenHeader;

class GameExchange {
public:
    // The body of POST "/api/chips/in".
    struct Request {
        int32_t coins = 0;
        std::string game;
    };

    static constexpr int MaxDigits = 12;
    static constexpr const char* SheetName = "exchange";

    // "fruit-machine" with a server and an exchange rate above 0.
    static bool Applies(const std::string& gameId);
    // The game's screen binds: chips mode on, the header's EXCHANGE button, and the sheet at once
    // when the player has coins but no points in the game yet. header may be null.
    static void Enter(Kit::UI::Element* host, const std::string& gameId, ScreenHeader* header,
                      const std::string& buttonClass);
    // The home screen binds: a game still open gives its points back as coins.
    static void Leave();
    // Opens the sheet after asking the server for the game's chips (nothing on a failure).
    static void Open(Kit::UI::Element* host, const std::string& gameId);
};
KIT_JSON_DECLARE(GameExchange::Request);

}  // namespace Korvessa::UI
