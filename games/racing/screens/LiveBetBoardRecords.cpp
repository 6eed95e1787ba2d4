// The live board's records tab: the player's own bets on the game's last rounds, as the server
// keeps them, fetched each time the tab is shown.

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/Pk10.h"
#include "games/racing/screens/BoardUi.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/ui/DateTexts.h"
#include "platform/ui/NumberChips.h"

namespace Games::HorseRacing {

using namespace BoardUi;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;

namespace {

// "dd MMM HH:mm" in the device's local time, in the player's language.
std::string LocalTime(int64_t epochMs) { return Korvessa::UI::LocalDateText(epochMs, "dd MMM HH:mm"); }

}  // namespace

// Shows a loading line, fetches the rounds and adds a row for each. The caller's alive check
// covers its page; the weak references cover the board and the elements touched in the reply.
void LiveBetBoard::FillRecords(Element* content, std::function<bool()> alive) {
    if (!content) return;
    content->Clear();
    content->AddClass("lv-records");
    Label* status = Text(*content, "dlg__note", Loc::T("Loading..."));
    status->SetName("lv-records-status");
    Kit::Weak<Element> target(content);
    Kit::Weak<Label> statusRef(status);
    std::weak_ptr<bool> board = alive_;
    Korvessa::Services::Backend::Get(
        "/api/live/" + gameId_ + "/mine?limit=30",
        [this, board, target, statusRef, alive](const Korvessa::Services::BackendResult& result) {
            // The board is tested first, as the rest of the callback uses its members. Clearing
            // the page for a newer fetch removes the old status label, so a late reply to an
            // earlier one stops here and adds no second set of rows.
            if (!board.lock() || !alive() || !target.Get() || !statusRef.Get()) return;
            const auto answer = result.Ok() ? result.Parse<RecordsAnswer>() : std::nullopt;
            // A failed request, an unreadable reply and a reply without a rounds list end the same
            // way, with the server's message if there is one.
            if (!answer || !answer->rounds) {
                statusRef->SetText(Loc::T(result.Message.value_or("Please try again.")));
                return;
            }
            if (answer->rounds->empty()) {
                statusRef->SetText(Loc::T("No bets yet."));
                return;
            }
            statusRef->SetText(Loc::T("Your bets on the last {0} rounds, newest first.",
                                      static_cast<int64_t>(answer->rounds->size())));
            // Rows are added in the order received; nothing is sorted here, so "newest first"
            // rests on the server's order.
            for (const RecordRound& round : *answer->rounds) target->Add(RecordRow(round));
        },
        true);
}

// Builds one round: sequence, time and net result at the top, then the finishing numbers if known,
// then a line per bet.
std::unique_ptr<Element> LiveBetBoard::RecordRow(const RecordRound& round) const {
    auto row = std::make_unique<Element>();
    AddClasses(*row, "dr-row lv-rec");
    Element* head = Box(*row, "dr-row__head");
    Text(*head, "dr-row__seq", Loc::T("ROUND {0}", round.seq));
    Element* right = Box(*head, "lv-rec__right");
    // A time below 1 counts as not set and leaves the label blank.
    Text(*right, "dr-row__time", round.at < 1 ? std::string() : LocalTime(round.at));
    const bool settled = round.status == "settled";
    std::string net;
    int64_t value = 0;
    // Any status other than "betting" and "settled" is shown as racing.
    if (round.status == "betting") {
        net = Loc::T("OPEN");
    } else if (settled) {
        // The server's totals are checked before the subtraction: no overflow.
        const bool fits = !((round.stake < 0 && round.paid > INT64_MAX + round.stake) ||
                            (round.stake > 0 && round.paid < INT64_MIN + round.stake));
        // The net is paid minus stake: 1200 paid on 500 gives "+700", 200 paid gives "-300".
        // Totals that would overflow count as 0.
        value = fits ? round.paid - round.stake : 0;
        // The minus sign is written by hand before the positive amount. INT64_MIN has no positive
        // counterpart, so the maximum stands in for it.
        net = value >= 1   ? "+" + Kit::Text::N0(value)
              : value == 0 ? std::string("0")
                           : "-" + Kit::Text::N0(value == INT64_MIN ? INT64_MAX : -value);
    } else {
        net = Loc::T("RACING");
    }
    Label* netLabel = Text(*right, "lv-rec__net", net);
    netLabel->EnableClass("lv-rec__net--won", settled && value > 0);
    netLabel->EnableClass("lv-rec__net--lost", settled && value < 0);

    // The balls appear only with a full result of ten numbers; a partial list is left out.
    if (round.numbers.size() == 10) {
        Element* balls = Box(*row, "dr-balls");
        for (int32_t n : round.numbers) {
            Label* ball = Text(*balls, "dr-ball", std::to_string(n));
            ball->Style().backgroundColor = Ui(HorseColors::For(n));
        }
    }
    for (const LiveBet& bet : round.bets) {
        Element* line = Box(*row, "lv-bet");
        line->Add(BetView(bet));
        Text(*line, "lv-bet__stake", Loc::T("{0} pts", Kit::Text::N0(bet.stake)));
        std::string paid;
        // Blank until the round is settled. The amount is the payout itself, with the stake not
        // subtracted, unlike the net at the top.
        if (settled) paid = bet.payout < 1 ? Loc::T("LOST") : "+" + Kit::Text::N0(bet.payout);
        Label* paidLabel = Text(*line, "lv-rec__paid", paid);
        paidLabel->EnableClass("lv-rec__paid--won", settled && bet.payout > 0);
    }
    return row;
}

// Bets that name a runner are drawn as place, number chip and name; the others, for which NumberOf
// gives 0 or less, become a line of text.
std::unique_ptr<Element> LiveBetBoard::BetView(const LiveBet& bet) const {
    auto view = std::make_unique<Element>();
    AddClasses(*view, "lv-bet__what lv-bet__view");
    const int32_t n = Pk10::NumberOf(bet);
    if (n <= 0) {
        Text(*view, "pick-text", Loc::T(LiveRace::Describe(bet)));
        return view;
    }
    // The place is the part before the dash: "3-7" gives 3. Without a dash the whole selection is
    // read as the place.
    const size_t dash = bet.selection.find('-');
    int32_t place =
        Pk10::ReadNumber(dash == std::string::npos ? bet.selection : bet.selection.substr(0, dash));
    // An unreadable place falls back to 1, so PlaceName gets a positive number.
    if (place <= 0) place = 1;
    Text(*view, "pick-place", Loc::T(Pk10::PlaceName(place)));
    view->Add(Korvessa::UI::NumberChips::Chip(n));
    Text(*view, "pick-text", RunnerName(n));
    return view;
}

// A number that no runner on this board has gives an empty name, and the bet then shows its chip
// alone.
std::string LiveBetBoard::RunnerName(int32_t number) const {
    for (const Runner& runner : runners_)
        if (runner.Number == number) return runner.Name;
    return {};
}

}  // namespace Games::HorseRacing
