// The poker table's replies: reading never throws, what reads back writes a text that reads again to
// the same record, and the table's rules (winner line, table name, avatars, raise amounts, the
// insurance payout, the hand hint) and its money figures (count-ups, chip piles, top-ups, buy-ins)
// take whatever numbers and seats a state or lobby carries.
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
        for (const PotDto& pot : s.result->pots) {
            for (const float t : {0.0f, 0.6f, 1.2999f, 2.0f}) PokerScreen::CountUp(pot.amount, t);
            PokerScreen::BigWin(pot.amount, s.table.bb, 30, false);
            PokerScreen::ChipsFor(pot.amount, s.table.bb, 8);
            for (const WinnerDto& w : pot.winners) {
                PokerScreen::IsWinner(s, w.seat);
                PokerScreen::CountUp(w.amount, 0.9f);
            }
        }
    }
    const int64_t most = PokerScreen::TopUpMost(s);
    for (const float part : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const int64_t amount = PokerScreen::TopUpPart(part, most);
        if (most >= 1 && (amount < 1 || amount > most)) __builtin_trap();
    }
    const std::vector<std::string>* board = s.hand ? &s.hand->board : nullptr;
    for (const SeatDto& seat : s.seats) {
        // Non-negative, but for the one value that has no positive twin.
        const int32_t hash = PokerScreen::Hash(seat.name);
        if (hash < 0 && hash != INT32_MIN) __builtin_trap();
        PokerScreen::ChipsFor(seat.bet, s.table.bb, 8);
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
    if (const auto lobby = RoundTrip<LobbyDto>(text))
        for (const StakeDto& stake : lobby->stakes) {
            const int64_t most = PokerScreen::OpeningBuyIn(stake, lobby->balance);
            for (const double t : {0.0, 0.3, 0.99, 1.0}) PokerScreen::SliderValue(t, stake, most);
        }
    RoundTrip<JoinDto>(text);
    RoundTrip<HistoryDto>(text);
    RoundTrip<StatsDto>(text);
    return 0;
}
