/*
 * Decides and prices bets on a finishing order and builds the texts shown for them. Pays first
 * asks Won, then multiplies the stake by the odds from OddsFor. Selections are strings, read
 * through ReadNumber, where 0 means unreadable, so the range checks after it also turn bad text
 * away. The functions keep no state, and they branch on the same kind names, so a new kind has to
 * be added to each of them that should know it.
 */
#include "games/racing/engine/Pk10.h"

#include <algorithm>
#include <cmath>

#include "kit/text/Parse.h"
#include "kit/text/Utf8.h"
#include "platform/services/Loc.h"

namespace Games::HorseRacing {

namespace {

std::string T(std::string_view english) { return Korvessa::Core::Loc::T(english); }

bool Contains(const auto& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "P-N" split at '-': exactly two parts.
bool SplitNumberSelection(std::string_view selection, std::string_view& place, std::string_view& runner) {
    // A second dash is refused, so "3-7" splits into "3" and "7" but "-1-5" does not split at all.
    // Empty parts do get through: "3-" gives "3" and an empty runner.
    const size_t dash = selection.find('-');
    if (dash == std::string_view::npos || selection.find('-', dash + 1) != std::string_view::npos)
        return false;
    place = selection.substr(0, dash);
    runner = selection.substr(dash + 1);
    return true;
}

// Places count from 1 while the vector counts from 0. A place outside the order gives 0 instead of
// reading past the end.
int32_t At(const std::vector<int32_t>& order, int32_t place) {
    return place >= 1 && static_cast<size_t>(place) <= order.size() ? order[static_cast<size_t>(place - 1)]
                                                                    : 0;
}

std::string Upper(std::string_view text) { return Kit::Text::ToUpperInvariant(text); }

}  // namespace

int32_t Pk10::ReadNumber(std::string_view text) { return Kit::Text::ParseInt32(text).value_or(0); }

bool Pk10::IsPk10(const LiveBet& bet) {
    const std::string_view kind = bet.kind;
    if (kind == "number" || kind == "dragon" || kind == "tiger" || kind == "sum") return true;
    if (Contains(SumFlagKinds, kind)) return true;
    // The words big, small, odd and even count only with a place: "big" on "3" is accepted, "big"
    // with an empty selection is not. Describe shows the latter as the bare word.
    return Contains(PlaceKinds, kind) && !bet.selection.empty();
}

// Adds the numbers of the first two runners; 0 when there are fewer than two.
int32_t Pk10::SumOf(const std::vector<int32_t>& order) {
    if (order.size() < 2) return 0;
    // Runner numbers come from the server: a sum past 32 bits is held at the limit, never wrapped.
    const int64_t sum = int64_t{order[0]} + order[1];
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Compares mirrored places: place 2 is set against place 9. Equal numbers give false, as do a
// place outside 1 to 5 and a short order.
bool Pk10::Dragon(const std::vector<int32_t>& order, int32_t place) {
    if (place < 1 || place > 5 || order.size() < 10) return false;
    return At(order, place) > At(order, 11 - place);
}

bool Pk10::Won(std::string_view kind, std::string_view selection, const std::vector<int32_t>& order) {
    // Fewer than ten runners win nothing, even for sum bets that need only the first two. Without
    // this, a missing sum of 0 would count as small and even.
    if (order.size() < 10) return false;
    if (kind == "number") {
        std::string_view placeText, runnerText;
        if (!SplitNumberSelection(selection, placeText, runnerText)) return false;
        const int32_t place = ReadNumber(placeText);
        if (place < 1 || place > 10) return false;
        // With 7 in third place, "3-7" wins and "3-8" loses.
        return At(order, place) == ReadNumber(runnerText);
    }
    if (Contains(PlaceKinds, kind)) {
        const int32_t place = ReadNumber(selection);
        if (place < 1 || place > 10) return false;
        const int32_t n = At(order, place);
        if (kind == "big") return n > 5;
        if (kind == "small") return n < 6;
        // Comparing with 0 rather than 1 also gets negative odd numbers right, as their remainder
        // is -1.
        if (kind == "odd") return n % 2 != 0;
        return n % 2 == 0;
    }
    if (kind == "dragon" || kind == "tiger") {
        const int32_t place = ReadNumber(selection);
        // This check must stay ahead of the comparison: Dragon returns false for a bad place,
        // which would make a tiger bet on it win.
        if (place < 1 || place > 5) return false;
        return Dragon(order, place) == (kind == "dragon");
    }
    const int32_t sum = SumOf(order);
    if (kind == "sum") {
        const int32_t total = ReadNumber(selection);
        // An unreadable selection reads as 0 and must not match a sum that happens to be 0.
        return total != 0 && sum == total;
    }
    // Big and small meet at the limit without a gap: 12 is big, 11 is small.
    if (kind == "sumBig") return sum >= SumBigFrom;
    if (kind == "sumSmall") return sum < SumBigFrom;
    if (kind == "sumOdd") return sum % 2 != 0;
    if (kind == "sumEven") return sum % 2 == 0;
    return false;
}

float Pk10::OddsFor(std::string_view kind, std::string_view selection, const LiveOdds& odds) {
    if (kind == "number") return odds.number;
    if (Contains(PlaceKinds, kind)) return odds.twoSided;
    if (kind == "dragon" || kind == "tiger") return odds.dragonTiger;
    // An unreadable total reads as 0, which lies below the list and so gets odds of 0.
    if (kind == "sum") return odds.Sum(ReadNumber(selection));
    if (kind == "sumBig") return odds.sumBig;
    if (kind == "sumSmall") return odds.sumSmall;
    if (kind == "sumOdd") return odds.sumOdd;
    if (kind == "sumEven") return odds.sumEven;
    return 0;
}

// A stake of 10 on a winning "sum" of "3" at 42.5 pays 425. A losing bet returns before its odds
// are looked up.
int64_t Pk10::Pays(const LiveBet& bet, const std::vector<int32_t>& order, const LiveOdds& odds) {
    if (!Won(bet.kind, bet.selection, order)) return 0;
    const double value = std::floor(static_cast<double>(bet.stake) *
                                        static_cast<double>(OddsFor(bet.kind, bet.selection, odds)) +
                                    0.000000001);
    // Server stakes and odds are not trusted to stay in range: a payout that does not fit is no payout.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    // NaN never gets here: it fails both comparisons above, and the negation sends it to 0. The
    // upper bound is exclusive because 2^63 itself does not fit, and casting it would be
    // undefined.
    return static_cast<int64_t>(value);
}

int32_t Pk10::NumberOf(const LiveBet& bet) {
    if (bet.kind == "number") {
        std::string_view placeText, runnerText;
        if (!SplitNumberSelection(bet.selection, placeText, runnerText)) return 0;
        return ReadNumber(runnerText);
    }
    if (bet.kind == "runner") return ReadNumber(bet.selection);
    return 0;
}

std::string Pk10::PlaceName(int32_t place) {
    if (place < 1 || place > 10) return "?";
    return T(PlaceKeys[static_cast<size_t>(place - 1)]);
}

// The big and odd flags are shown as passed in, not derived from the sum. In English, 13 with both
// set reads "1ST + 2ND SUM 13  BIG  ODD".
std::string Pk10::SumText(int32_t sum, bool big, bool odd) {
    return T("1ST + 2ND SUM") + " " + std::to_string(sum) + "  " + T(big ? "BIG" : "SMALL") + "  " +
           T(odd ? "ODD" : "EVEN");
}

std::string Pk10::DragonsText(const LiveFlags& dragons) {
    std::string text;
    for (size_t i = 0; i < dragons.size(); ++i) {
        if (i > 0) text += "  ";
        // Index 0 is the pair 1v10 and index 4 is 5v6, matching the order of the dragons list.
        const auto place = static_cast<int64_t>(i);
        text += std::to_string(place + 1) + "v" + std::to_string(10 - place) + " " +
                T(dragons[i] ? "DRAGON" : "TIGER");
    }
    return text;
}

// Builds the text by kind: "big" on "3" becomes "3RD BIG", and "dragon" on "2" becomes "2v9
// DRAGON". Selections are not validated, so a place out of range shows as "?" and an unreadable
// dragon pair as "0v11".
std::string Pk10::Describe(const LiveBet& bet) {
    const std::string_view kind = bet.kind;
    const std::string& selection = bet.selection;
    if (Contains(PlaceKinds, kind)) {
        const std::string word = T(Upper(kind));
        if (selection.empty()) return word;
        return PlaceName(ReadNumber(selection)) + " " + word;
    }
    if (kind == "dragon" || kind == "tiger") {
        const int64_t p = ReadNumber(selection);  // 64 bits: 11 - p cannot overflow
        return std::to_string(p) + "v" + std::to_string(11 - p) + " " + T(Upper(kind));
    }
    if (kind == "sum") return T("SUM") + " " + selection;
    if (kind == "sumBig") return T("SUM") + " " + T("BIG");
    if (kind == "sumSmall") return T("SUM") + " " + T("SMALL");
    if (kind == "sumOdd") return T("SUM") + " " + T("ODD");
    if (kind == "sumEven") return T("SUM") + " " + T("EVEN");
    if (kind == "number") {
        std::string_view placeText, runnerText;
        // Only the place has to be readable; the runner is shown as written. "3-7" becomes "3RD
        // 7", while "x-7" falls through to the raw selection.
        if (SplitNumberSelection(selection, placeText, runnerText) && Kit::Text::ParseInt32(placeText)) {
            return PlaceName(*Kit::Text::ParseInt32(placeText)) + " " + std::string(runnerText);
        }
        return selection;
    }
    if (kind == "runner") return selection;
    if (kind == "forecast" || kind == "tricast") return T(Upper(kind)) + " " + selection;
    // An unknown kind still gets a text: its upper-cased name goes through translation.
    return T(Upper(kind));
}

}  // namespace Games::HorseRacing
