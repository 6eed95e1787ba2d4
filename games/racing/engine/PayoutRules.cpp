/*
 * Works out what a stake earns at a finishing place. The game's fraction comes from RemoteConfig,
 * is reduced to 0/1 when it is unusable, and is then applied in whole-number arithmetic.
 */
#include "games/racing/engine/PayoutRules.h"

#include <stdexcept>

#include "platform/services/RemoteConfig.h"

namespace Games::HorseRacing {

std::string PayoutRules::Multiplier::ToString() const {
    if (Numerator == 0) return "0x";
    return std::to_string(Numerator) + "/" + std::to_string(Denominator) + "x";
}

int64_t PayoutRules::Calculate(int64_t stake, const Multiplier& multiplier) {
    if (stake <= 0) throw std::out_of_range("A stake must be a positive number of points.");
    if (multiplier.Numerator <= 0 || multiplier.Denominator <= 0) return 0;
    int64_t product;
    // Multiplying before dividing keeps the precision: 5 at 3/2 is 15 / 2 = 7, while dividing
    // first would give 6. The overflow test is on the product, so a stake can be refused even if
    // the quotient would fit.
    if (__builtin_mul_overflow(stake, multiplier.Numerator, &product)) {
        throw std::out_of_range("The stake is too large to settle.");
    }
    return product / multiplier.Denominator;
}

PayoutRules::Multiplier PayoutRules::MultiplierFor(std::string_view gameId, int32_t position) {
    if (position <= 0) throw std::out_of_range("Positions start at 1.");
    const auto [numerator, denominator] =
        Korvessa::Services::RemoteConfig::For(gameId)->MultiplierFor(position);
    // A zero or negative part becomes the default 0/1, which Calculate turns into a payout of 0.
    if (numerator <= 0 || denominator <= 0) return {};
    return {numerator, denominator};
}

int64_t PayoutRules::Calculate(std::string_view gameId, int64_t stake, int32_t position) {
    if (stake <= 0) throw std::out_of_range("A stake must be a positive number of points.");
    return Calculate(stake, MultiplierFor(gameId, position));
}

}  // namespace Games::HorseRacing
