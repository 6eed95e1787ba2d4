/*
 * Computes what a stake pays at a finishing position, in whole numbers, and formats the same
 * fractions for display. The constructor filters the entries once, so Payout and Describe can
 * divide by the stored denominators without checking them. Doubles are used for the displayed
 * multiplier and not for the amount paid.
 */
#include "platform/services/GameRules.h"

#include <stdexcept>

#include "kit/text/NumberFormat.h"

namespace Korvessa::Services {

GameRules::GameRules(std::string id, std::string name, bool enabled, std::string message,
                     std::vector<int64_t> stakes, const std::vector<PayoutEntry>& payouts)
    : id_(std::move(id)),
      name_(std::move(name)),
      enabled_(enabled),
      message_(std::move(message)),
      stakes_(std::move(stakes)) {
    // An entry that fails this test is passed over, so it does not remove an earlier valid one for
    // the same position.
    for (const auto& [position, numerator, denominator] : payouts)
        if (numerator > 0 && denominator > 0) payouts_[position] = {numerator, denominator};
}

GameRules::Fraction GameRules::MultiplierFor(int32_t position) const {
    const auto it = payouts_.find(position);
    return it == payouts_.end() ? Fraction{0, 1} : it->second;
}

int64_t GameRules::Payout(int64_t stake, int32_t position) const {
    const auto [numerator, denominator] = MultiplierFor(position);
    if (numerator <= 0) return 0;
    int64_t product = 0;
    // Multiplying before dividing loses the least: a stake of 5 at 3/2 gives 15 / 2 = 7, while
    // dividing first would give 2 * 3 = 6.
    if (__builtin_mul_overflow(stake, numerator, &product))
        throw std::overflow_error("The payout of this stake does not fit in 64 bits.");
    return product / denominator;
}

std::vector<std::pair<std::string, std::string>> GameRules::Describe() const {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(payouts_.size());
    for (const auto& [position, fraction] : payouts_)
        rows.emplace_back(Ordinal(position), "x" + Trim(static_cast<double>(fraction.first) /
                                                        static_cast<double>(fraction.second)));
    return rows;
}

std::string GameRules::Ordinal(int32_t n) {
    // Negative places do not occur; take the suffix from the magnitude so they read sensibly anyway.
    const int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
    const char* suffix = "th";
    const int64_t lastTwo = magnitude % 100;
    // 112 leaves 12 and keeps "th"; 122 leaves 22, whose last digit 2 gives "122nd".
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
    return Kit::Text::Decimal(n) + suffix;
}

std::string GameRules::Trim(double value) { return Kit::Text::FormatNumber(value, "0.###"); }

}  // namespace Korvessa::Services
