/*
 * Checks a card text and, only once it has passed, joins it to the picture folder; one flag limits
 * the warning for bad texts to a single log line until Reset clears it.
 */
#include "games/poker/protocol/CardCode.h"

#include <cstring>

#include "games/poker/protocol/PokerHands.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

namespace Games::Poker {

namespace {

bool warned = false;

}  // namespace

bool CardCode::Valid(std::string_view code) {
    // strchr also finds the terminating zero of Ranks, so a zero rank character has to be refused
    // first.
    if (code.size() != 2 || code[0] == '\0') return false;
    if (!std::strchr(PokerHands::Ranks, code[0])) return false;
    return code[1] == 'c' || code[1] == 'd' || code[1] == 'h' || code[1] == 's';
}

std::optional<std::string> CardCode::PicturePath(std::string_view face) {
    if (face.empty()) return std::string("Cards/back");
    if (Valid(face)) return "Cards/" + std::string(face);
    if (!warned) {
        warned = true;
        Kit::Log::Warning(
            "PokerScreen: a card the server sent is no card code; it is shown without a picture");
    }
    return std::nullopt;
}

void CardCode::Reset() { warned = false; }

}  // namespace Games::Poker
KIT_STATIC_RESET(Games::Poker::CardCode::Reset)
