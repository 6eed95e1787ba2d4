#pragma once
// The PK10 bet kinds of the live races: which bet wins against a finishing order of ten runners,
// at what odds and for what payout, and the texts that describe bets and results.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "games/racing/engine/LiveRecords.h"

namespace Games::HorseRacing {

class Pk10 {
public:
    static constexpr std::array<std::string_view, 4> PlaceKinds = {"big", "small", "odd", "even"};
    static constexpr std::array<std::string_view, 4> SumFlagKinds = {"sumBig", "sumSmall", "sumOdd",
                                                                     "sumEven"};
    static constexpr int32_t SumBigFrom = 12;
    static constexpr std::array<std::string_view, 10> PlaceKeys = {"1ST", "2ND", "3RD", "4TH", "5TH",
                                                                   "6TH", "7TH", "8TH", "9TH", "10TH"};

    static bool IsPk10(const LiveBet& bet);
    // order: runner numbers, winner first. Malformed selections read as 0 and never win.
    static bool Won(std::string_view kind, std::string_view selection, const std::vector<int32_t>& order);
    // 0 for kinds these rules do not price.
    static float OddsFor(std::string_view kind, std::string_view selection, const LiveOdds& odds);
    // floor(stake × odds + 1e-9) when won, else 0 (also 0 when the product leaves the 64-bit range).
    static int64_t Pays(const LiveBet& bet, const std::vector<int32_t>& order, const LiveOdds& odds);
    static int32_t SumOf(const std::vector<int32_t>& order);
    // The runner at place (1 to 5) beats the runner at place 11 - place.
    static bool Dragon(const std::vector<int32_t>& order, int32_t place);
    // The runner a bet names: "number" bets' N of "P-N", "runner" bets' selection; else 0.
    static int32_t NumberOf(const LiveBet& bet);

    // Texts (translated when shown).
    static std::string PlaceName(int32_t place);
    static std::string SumText(int32_t sum, bool big, bool odd);
    static std::string DragonsText(const LiveFlags& dragons);
    static std::string Describe(const LiveBet& bet);

    // A selection read as a decimal integer; 0 when it does not read.
    static int32_t ReadNumber(std::string_view text);
};

}  // namespace Games::HorseRacing
