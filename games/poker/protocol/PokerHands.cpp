/*
 * Names the hand category that the hole and board cards make together. The card codes are decoded
 * into ranks and suits, then tallied by rank and grouped by suit, and Describe tests the
 * categories from strongest to weakest, returning at the first match. Straights are found on bit
 * masks with one bit per rank, where bit 0 is the two and bit 12 the ace.
 */
#include "games/poker/protocol/PokerHands.h"

#include <array>
#include <cstring>
#include <map>

#include "kit/text/Utf8.h"

namespace Games::Poker {

namespace {

struct Card {
    int rank;
    char32_t suit;
};

// Gives the index in Ranks, so '2' is 0 and 'A' is 12, or -1 for other characters. Zero is turned
// away first because strchr would find the string's terminator and yield 13, past the end of the
// rank counts.
int RankOf(char32_t c) {
    if (c == 0 || c > 0x7F) return -1;
    const char* at = std::strchr(PokerHands::Ranks, static_cast<char>(c));
    return at ? static_cast<int>(at - PokerHands::Ranks) : -1;
}

void Read(const std::vector<std::string>* list, std::vector<Card>& out) {
    if (!list) return;
    // Two characters, not two bytes: a suit such as "♠" takes three.
    for (const std::string& code : *list)
        if (const std::u32string chars = Kit::Text::Decode(code); chars.size() == 2)
            out.push_back({RankOf(chars[0]), chars[1]});
}

uint32_t Mask(const std::vector<int>& ranks) {
    uint32_t mask = 0;
    for (int r : ranks)
        if (r >= 0) mask |= 1u << r;
    return mask;
}

}  // namespace

const std::vector<std::string>& PokerHands::Names() {
    static const std::vector<std::string> names = {
        "High card", "One pair",   "Two pair",       "Three of a kind", "Straight",
        "Flush",     "Full house", "Four of a kind", "Straight flush",  "Royal flush"};
    return names;
}

// Slides a five-bit window down from the ace: for high 12 the window is 0x1F00, ten to ace.
int PokerHands::StraightHigh(uint32_t mask) {
    for (int high = 12; high >= 4; --high) {
        const uint32_t run = 0x1Fu << (high - 4);
        if ((mask & run) == run) return high;
    }
    // 0x100F is the ace with two to five. It is tried last, so that ace to six is reported as
    // six-high (4) and not as five-high.
    if ((mask & 0x100Fu) == 0x100Fu) return 3;
    return -1;
}

std::optional<std::string> PokerHands::Describe(const std::vector<std::string>* hole,
                                                const std::vector<std::string>* board) {
    std::vector<Card> cards;
    Read(hole, cards);
    Read(board, cards);
    if (cards.size() < 2) return std::nullopt;

    std::array<int, 13> counts{};
    std::map<char32_t, std::vector<int>> suits;  // in order of the suit character
    std::vector<int> all;
    for (const Card& c : cards) {
        if (c.rank < 0) continue;
        ++counts[c.rank];
        suits[c.suit].push_back(c.rank);
        all.push_back(c.rank);
    }
    const std::vector<int>* flush = nullptr;
    for (const auto& [suit, ranks] : suits)
        if (ranks.size() >= 5) flush = &ranks;
    const auto& names = Names();
    if (flush) {
        // Only the flush suit's ranks go into the mask, so a straight completed by another suit
        // does not count as a straight flush.
        const int high = StraightHigh(Mask(*flush));
        if (high == 12) return names[9];
        if (high >= 0) return names[8];
    }
    int fours = 0, threes = 0, pairs = 0;
    for (int n : counts) {
        fours += n == 4;
        threes += n == 3;
        pairs += n == 2;
    }
    if (fours > 0) return names[7];
    // Two threes also make a full house: K K K Q Q Q 2 has threes 2 and pairs 0.
    if (threes > 0 && (pairs > 0 || threes >= 2)) return names[6];
    if (flush) return names[5];
    if (StraightHigh(Mask(all)) >= 0) return names[4];
    if (threes > 0) return names[3];
    if (pairs >= 2) return names[2];
    if (pairs == 1) return names[1];
    return names[0];
}

}  // namespace Games::Poker
