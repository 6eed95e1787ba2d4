// The poker table's replies: reading never throws, what reads back writes a text that reads again to
// the same record, and the table's rules (winner line, table name, avatars, raise amounts, the
// insurance payout, the hand hint) take whatever numbers and seats a state carries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/poker/protocol/PokerHands.h"
#include "games/poker/protocol/PokerRecords.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/json/Json.h"

namespace {

using namespace Games::Poker;

template <typename Record>
std::optional<Record> RoundTrip(std::string_view text) {
    std::optional<Record> record = Kit::Json::Read<Record>(text);
    if (!record) return record;
    const std::string written = Kit::Json::Write(*record);
    const std::optional<Record> again = Kit::Json::Read<Record>(written);
    if (!again || Kit::Json::Write(*again) != written) __builtin_trap();
    return record;
}

void Rules(const StateDto& s) {
    PokerScreen::TableName(s.table);
    ShowDto::Of(&s.table);
    if (s.result) {
        PokerScreen::WinnerText(*s.result, s);
        for (const PotDto& pot : s.result->pots)
            for (const WinnerDto& w : pot.winners) PokerScreen::IsWinner(s, w.seat);
    }
    const std::vector<std::string>* board = s.hand ? &s.hand->board : nullptr;
    for (const SeatDto& seat : s.seats) {
        if (PokerScreen::Hash(seat.name) < 0) __builtin_trap();
        PokerScreen::ActionWord(seat.last);
        if (seat.hole) PokerHands::Describe(&*seat.hole, board);
    }
    if (s.me && s.me->options) {
        const OptionsDto& o = *s.me->options;
        for (const float part : {0.5f, 0.75f, 1.0f}) PokerScreen::PotRaiseOf(o, part);
        for (const float f : {0.0f, 0.5f, 0.7f, 1.0f}) PokerScreen::SlideAmount(o, s.table.bb, f);
        const float knob = PokerScreen::KnobPercent(o, o.maxTo);
        if (!(knob >= 0 && knob <= 100)) __builtin_trap();
    }
    if (s.insurance && PokerScreen::ValidOdds(s.insurance->odds)) {
        const int64_t premium = s.insurance->max;
        if (premium >= 0 && PokerScreen::InsurancePayout(premium, s.insurance->odds) < premium)
            __builtin_trap();
    }
    if (s.hand) PokerScreen::RingColour(static_cast<float>(s.hand->turnEnd - s.now) / 1000.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto state = RoundTrip<StateDto>(text)) Rules(*state);
    RoundTrip<LobbyDto>(text);
    RoundTrip<JoinDto>(text);
    RoundTrip<HistoryDto>(text);
    RoundTrip<StatsDto>(text);
    return 0;
}
