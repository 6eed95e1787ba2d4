#pragma once
// GameRules: one game's part of the operator's configuration: its name, whether it is switched on,
// the message shown when it is off, its stakes and its payout fractions by finishing position.
// Immutable; made by RemoteConfig.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Korvessa::Services {

class GameRules {
public:
    // (position, numerator, denominator)
    using PayoutEntry = std::tuple<int32_t, int64_t, int64_t>;
    using Fraction = std::pair<int64_t, int64_t>;

    // Keeps the payout entries whose numerator and denominator are both above 0; a later entry for
    // the same position replaces an earlier one.
    GameRules(std::string id, std::string name, bool enabled, std::string message,
              std::vector<int64_t> stakes, const std::vector<PayoutEntry>& payouts);

    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    bool Enabled() const { return enabled_; }
    const std::string& Message() const { return message_; }
    const std::vector<int64_t>& Stakes() const { return stakes_; }
    const std::map<int32_t, Fraction>& Payouts() const { return payouts_; }

    // The fraction paid at a position; (0, 1) when it pays nothing.
    Fraction MultiplierFor(int32_t position) const;
    // stake × numerator ÷ denominator, truncated toward zero; 0 when the position pays nothing.
    // std::overflow_error when stake × numerator does not fit in 64 bits.
    int64_t Payout(int64_t stake, int32_t position) const;
    // The payout table by position: ("1st", "x2"), ("2nd", "x1.5") ...
    std::vector<std::pair<std::string, std::string>> Describe() const;

    // "1st", "2nd", "3rd", "4th", "11th", "21st" ...
    static std::string Ordinal(int32_t n);
    // Up to three decimals, halves to even, no trailing zeros: 2, 1.5, 0.667, 0.062.
    static std::string Trim(double value);

private:
    std::string id_;
    std::string name_;
    bool enabled_;
    std::string message_;
    std::vector<int64_t> stakes_;
    std::map<int32_t, Fraction> payouts_;
};

}  // namespace Korvessa::Services
