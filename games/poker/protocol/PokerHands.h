#pragma once
// PokerHands: the best hold'em hand category a set of cards makes, for the hint under the
// player's own cards. A category only: no kickers, no comparison, no winner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Games::Poker {

class PokerHands {
public:
    static constexpr const char* Ranks = "23456789TJQKA";
    static const std::vector<std::string>& Names();

    // One of the ten names, or nothing when fewer than two cards could be read. Entries that are
    // not two characters long are skipped; suits compare as the characters the server sends.
    static std::optional<std::string> Describe(const std::vector<std::string>* hole,
                                               const std::vector<std::string>* board);
    // The top rank of the highest straight in a 13-bit rank mask (3 for the five-high), or -1.
    static int StraightHigh(uint32_t mask);
};

}  // namespace Games::Poker
