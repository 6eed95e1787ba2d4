// The parts of RaceSeed that use the kit, kept apart from RaceSeed.cpp so that the
// deterministic core builds alone.
#include "games/racing/engine/RaceSeed.h"
#include "kit/core/Guid.h"
#include "kit/text/Parse.h"

namespace Games::HorseRacing {

RaceSeed RaceSeed::CreateRandom() {
    // The first 8 bytes of a new GUID, little-endian.
    const Kit::Guid guid = Kit::Guid::New();
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | guid.bytes[static_cast<size_t>(i)];
    return RaceSeed(value);
}

std::optional<RaceSeed> RaceSeed::Parse(std::string_view text) {
    const auto value = Kit::Text::ParseDigits(text);
    if (!value) return std::nullopt;
    return RaceSeed(*value);
}

}  // namespace Games::HorseRacing
