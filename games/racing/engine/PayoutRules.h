#pragma once
// Payout arithmetic of local race rounds.

#include <cstdint>
#include <string>
#include <string_view>

namespace Games::HorseRacing {

class PayoutRules {
public:
    // The places the lobby's payout tile lists.
    static constexpr int32_t LastPaidPosition = 3;

    // The fraction of the stake paid for a place; 0/1 when the place pays nothing.
    struct Multiplier {
        int64_t Numerator = 0;
        int64_t Denominator = 1;

        bool IsPaid() const { return Numerator > 0; }
        // "0x" when unpaid, else "3/2x".
        std::string ToString() const;
        bool operator==(const Multiplier&) const = default;
    };

    // stake × numerator ÷ denominator, rounded down; 0 when unpaid. std::out_of_range "A stake must
    // be a positive number of points." for a stake of 0 or less, and "The stake is too large to
    // settle." when the product passes 64 bits.
    static int64_t Calculate(int64_t stake, const Multiplier& multiplier);

    // The operator's fraction for a place of the game. std::out_of_range "Positions start at 1."
    static Multiplier MultiplierFor(std::string_view gameId, int32_t position);
    static Multiplier MultiplierFor(int32_t position) { return MultiplierFor("horse-racing", position); }
    // The payout of a stake at a place, by the game's rules (the stake is checked first).
    static int64_t Calculate(std::string_view gameId, int64_t stake, int32_t position);
    static int64_t Calculate(int64_t stake, int32_t position) {
        return Calculate("horse-racing", stake, position);
    }
    // Calculate − stake, for horse racing.
    static int64_t NetChange(int64_t stake, int32_t position) { return Calculate(stake, position) - stake; }
};

}  // namespace Games::HorseRacing
