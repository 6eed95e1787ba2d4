// The fishing table's replies and art list: reading never throws, what reads back writes a text that
// reads again to the same record, and the fish, freezes and HUD a reply carries can be evaluated
// whatever their numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/fishing/protocol/FishMath.h"
#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingRecords.h"
#include "kit/json/Json.h"

namespace {

using namespace Games::Fishing;

template <typename Record>
std::optional<Record> RoundTrip(std::string_view text) {
    std::optional<Record> record = Kit::Json::Read<Record>(text);
    if (!record) return record;
    const std::string written = Kit::Json::Write(*record);
    const std::optional<Record> again = Kit::Json::Read<Record>(written);
    if (!again || Kit::Json::Write(*again) != written) __builtin_trap();
    return record;
}

void Swim(const std::vector<FishDto>& fish, const std::vector<FreezeDto>& freezes, double t) {
    for (const FishDto& f : fish) {
        const float s = FishMath::SwimSeconds(f, static_cast<float>(t), freezes);
        if (!(s >= 0)) __builtin_trap();
        FishMath::Alive(f, static_cast<float>(t), freezes);
        FishMath::Position(f, s);
        FishMath::Velocity(f, -s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto enter = RoundTrip<EnterResponse>(text)) {
        Swim(enter->fish, enter->freezes, static_cast<double>(enter->t));
        const HudDto hud = FishingHud::Of(&enter->config);
        for (size_t i = 0; i < hud.seats.size(); ++i) FishingHud::Seat(&hud, static_cast<int>(i));
        if (enter->config.hud)
            for (const HudSeatDto& seat : enter->config.hud->seats)
                if (seat.minus) FishingHud::ColourOf(seat.minus->colour, {});
    }
    if (const auto tick = RoundTrip<TickResponse>(text))
        Swim(tick->fish, tick->freezes, static_cast<double>(tick->t) + 0.5);
    RoundTrip<SitResponse>(text);
    RoundTrip<ArtList>(text);
    return 0;
}
