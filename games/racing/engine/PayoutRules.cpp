#include "games/racing/engine/PayoutRules.h"

#include <stdexcept>

namespace Games::HorseRacing {

std::string PayoutRules::Multiplier::ToString() const {
    if (Numerator == 0) return "0x";
    return std::to_string(Numerator) + "/" + std::to_string(Denominator) + "x";
}

int64_t PayoutRules::Calculate(int64_t stake, const Multiplier& multiplier) {
    if (stake <= 0) throw std::out_of_range("A stake must be a positive number of points.");
    if (multiplier.Numerator <= 0 || multiplier.Denominator <= 0) return 0;
    int64_t product;
    if (__builtin_mul_overflow(stake, multiplier.Numerator, &product)) {
        throw std::out_of_range("The stake is too large to settle.");
    }
    return product / multiplier.Denominator;
}

}  // namespace Games::HorseRacing
