// The JSON record reader, on a few of the server's real records: reading never throws, and what
// reads back writes a text that reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/racing/engine/LiveRecords.h"
#include "kit/json/Json.h"
#include "platform/services/ApiRecords.h"

namespace {

template <typename Record>
void RoundTrip(std::string_view text) {
    const std::optional<Record> record = Kit::Json::Read<Record>(text);
    if (!record) return;
    const std::string written = Kit::Json::Write(*record);
    const std::optional<Record> again = Kit::Json::Read<Record>(written);
    if (!again || Kit::Json::Write(*again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Korvessa::Services::ApiConfig>(text);
    RoundTrip<Korvessa::Services::ApiLogin>(text);
    RoundTrip<Korvessa::Services::ApiWallet>(text);
    RoundTrip<Korvessa::Services::ApiChips>(text);
    RoundTrip<Games::HorseRacing::LiveRaceResult>(text);
    return 0;
}
