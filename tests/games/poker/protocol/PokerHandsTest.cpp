// The hand-category hint: the listed cases, and a seeded cross-check against a plain evaluator
// that tries every five-card choice of random 2- to 7-card sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "games/poker/protocol/CardCode.h"
#include "games/poker/protocol/PokerHands.h"

namespace {

using Games::Poker::CardCode;
using Games::Poker::PokerHands;
using Cards = std::vector<std::string>;

std::string Describe(const Cards& hole, const Cards& board = {}) {
    return PokerHands::Describe(&hole, &board).value_or("<none>");
}

TEST(PokerHandsTest, NamesTheListedCases) {
    struct Case {
        Cards hole, board;
        const char* name;
    };
    // Several rows hold a tempting wrong answer. 2h to 6h with Kh is a straight flush, though the
    // five highest hearts are not in sequence; K K K 5 5 5 uses the second three as a pair; three
    // pairs count as two; and Q K A 2 3 does not wrap round. "10d" is no card because a ten is
    // written T.
    const std::vector<Case> cases = {
        {{"Ah", "Ad"}, {}, "One pair"},
        {{"Ah", "Kd"}, {}, "High card"},
        {{"Ah", ""}, {}, "<none>"},
        {{"Ah", "10d"}, {}, "<none>"},
        {{"Ah", "2d"}, {"3c", "4s", "5h"}, "Straight"},
        {{"Ah", "2h"}, {"3h", "4h", "5h"}, "Straight flush"},
        {{"Th", "Jh"}, {"Qh", "Kh", "Ah"}, "Royal flush"},
        {{"9h", "Th"}, {"Jh", "Qh", "Kh"}, "Straight flush"},
        {{"2h", "7h"}, {"9h", "Jh", "Kh", "Tc", "Qd"}, "Flush"},
        {{"2h", "3h"}, {"4h", "5h", "6h", "Kh"}, "Straight flush"},
        {{"Kh", "Kd"}, {"Kc", "5s", "5h", "5d", "2c"}, "Full house"},
        {{"Kh", "Kd"}, {"5c", "5s", "2h", "2d", "9c"}, "Two pair"},
        {{"Kh", "Kd"}, {"Kc", "Ks", "5h", "5d", "5c"}, "Four of a kind"},
        {{"Qh", "Kd"}, {"Ac", "2s", "3h"}, "High card"},
        {{"7h", "2d"}, {"9c", "9s", "Kh"}, "One pair"},
        {{"xh", "yd"}, {}, "High card"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.hole, c.board), c.name) << c.hole[0] << c.hole[1];
    EXPECT_FALSE(PokerHands::Describe(nullptr, nullptr));
    const Cards pair{"9s", "9c"};
    // The hole cards may be missing altogether; a pair on the board is still named.
    EXPECT_EQ(PokerHands::Describe(nullptr, &pair).value_or(""), "One pair");
}

TEST(PokerHandsTest, SuitsAreCharactersWhateverTheirByteLength) {
    struct Case {
        Cards hole, board;
        const char* name;
    };
    // Each suit sign takes three bytes in UTF-8, so a code's length must be counted in characters.
    // The suit may be any character, as AX and Ab show.
    const Case cases[] = {
        {{"A♠", "K♠"}, {"Q♠", "J♠", "T♠"}, "Royal flush"},
        {{"2♥", "9♥"}, {"4♥", "K♥", "7♥", "3♣"}, "Flush"},
        {{"A♠", "A♥"}, {}, "One pair"},
        {{"A♠", "AX"}, {"Ab"}, "Three of a kind"},
        {{"9♦", "9♦♦"}, {"T"}, "<none>"},  // three characters and one are no cards
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.hole, c.board), c.name) << c.hole[0] << c.hole[1];
}

// The best category of any five of the cards (all of them when fewer than five).
int PlainCategory(const Cards& cards) {
    // The position in Ranks is the rank, 0 for the two up to 12 for the ace. It indexes counts
    // directly, so the card's rank must be one found in Ranks.
    auto rank = [](const std::string& c) {
        return static_cast<int>(std::string(PokerHands::Ranks).find(c[0]));
    };
    auto score = [&](const std::vector<const std::string*>& five) {
        std::array<int, 13> counts{};
        for (auto* c : five) ++counts[rank(*c)];
        std::vector<int> groups;
        for (int n : counts)
            if (n) groups.push_back(n);
        // Largest group first, so a full house reads 3, 2 and two pair reads 2, 2, 1.
        std::sort(groups.rbegin(), groups.rend());
        // Fewer than five cards can make no straight or flush, so only the groups count.
        if (five.size() < 5) {
            if (groups[0] == 4) return 7;
            if (groups[0] == 3) return groups.size() > 1 && groups[1] >= 2 ? 6 : 3;
            if (groups[0] == 2) return groups.size() > 1 && groups[1] == 2 ? 2 : 1;
            return 0;
        }
        const bool flush =
            std::all_of(five.begin(), five.end(), [&](auto* c) { return (*c)[1] == (*five[0])[1]; });
        // Top rank of a straight, or -1 when there is none.
        int high = -1;
        if (groups.size() == 5) {
            std::vector<int> r;
            for (auto* c : five) r.push_back(rank(*c));
            std::sort(r.begin(), r.end());
            if (r[4] - r[0] == 4) high = r[4];
            // A 2 3 4 5 sorts to 0 1 2 3 12 and misses the span test. The five is its top card, so
            // in one suit it scores 8 and not the royal flush's 9.
            if (r == std::vector<int>{0, 1, 2, 3, 12}) high = 3;
        }
        if (flush && high == 12) return 9;
        if (flush && high >= 0) return 8;
        if (groups[0] == 4) return 7;
        if (groups[0] == 3 && groups[1] == 2) return 6;
        if (flush) return 5;
        if (high >= 0) return 4;
        if (groups[0] == 3) return 3;
        if (groups[0] == 2 && groups[1] == 2) return 2;
        if (groups[0] == 2) return 1;
        return 0;
    };
    if (cards.size() <= 5) {
        std::vector<const std::string*> all;
        for (auto& c : cards) all.push_back(&c);
        return score(all);
    }
    int best = 0;
    std::vector<bool> pick(cards.size(), false);
    // prev_permutation steps downwards, so it must start from the highest order, with the five
    // picks in front. It then visits each choice once: 6 for six cards, 21 for seven.
    std::fill(pick.begin(), pick.begin() + 5, true);
    do {
        std::vector<const std::string*> five;
        for (size_t i = 0; i < cards.size(); ++i)
            if (pick[i]) five.push_back(&cards[i]);
        best = std::max(best, score(five));
    } while (std::prev_permutation(pick.begin(), pick.end()));
    return best;
}

TEST(PokerHandsTest, AgreesWithAPlainEvaluatorOnRandomSets) {
    Cards deck;
    for (char r : std::string(PokerHands::Ranks))
        for (char s : std::string("cdhs")) deck.push_back({r, s});
    // The standard fixes mt19937's output for a seed, and taking it modulo i + 1 avoids
    // library-specific distributions, so a failing round can be repeated.
    std::mt19937 rng(20261227);
    for (int round = 0; round < 3000; ++round) {
        for (size_t i = deck.size() - 1; i > 0; --i) std::swap(deck[i], deck[rng() % (i + 1)]);
        // Runs through 2 to 7 cards, 500 rounds of each size.
        const size_t n = 2 + round % 6;
        const Cards hole(deck.begin(), deck.begin() + 2), board(deck.begin() + 2, deck.begin() + n);
        Cards all(deck.begin(), deck.begin() + n);
        ASSERT_EQ(Describe(hole, board), PokerHands::Names()[PlainCategory(all)]) << round;
    }
}

TEST(CardCodeTest, OnlyTwoCharacterCodesOfRankAndSuitArePictures) {
    for (const char* good : {"Ah", "2c", "Td", "Ks"}) {
        EXPECT_TRUE(CardCode::Valid(good)) << good;
        EXPECT_EQ(CardCode::PicturePath(good).value_or(""), std::string("Cards/") + good);
    }
    // The code becomes part of a path, so slashes and dots must be refused. Unlike the hand names,
    // a picture needs one of the known suits, hence "Ax" fails.
    for (const char* bad : {"Ahh", "1h", "Ax", "../", "ah", "A", "A/"}) {
        EXPECT_FALSE(CardCode::Valid(bad)) << bad;
        EXPECT_FALSE(CardCode::PicturePath(bad)) << bad;
    }
    // An empty code stands for a face-down card and shows the back.
    EXPECT_EQ(CardCode::PicturePath("").value_or(""), "Cards/back");
}

}  // namespace
