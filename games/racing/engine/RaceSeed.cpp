/*
 * Writes a seed as fixed-width hexadecimal, filling the digits from the lowest four bits
 * backwards, so 255 ends in 00FF.
 */
#include "games/racing/engine/RaceSeed.h"

namespace Games::HorseRacing {

std::string RaceSeed::ToString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x0000000000000000";
    uint64_t v = value_;
    for (size_t i = text.size(); i > 2; --i) {
        text[i - 1] = digits[v & 0xF];
        v >>= 4;
    }
    return text;
}

}  // namespace Games::HorseRacing
