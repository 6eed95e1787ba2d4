// The records tab: totals, one card per round, and the points ledger.

#include <cmath>

#include "kit/core/Time.h"
#include "kit/text/DateFormat.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/DateTexts.h"
#include "platform/ui/HomeParts.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/NumberChips.h"
#include "platform/ui/Pickers.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using namespace Korvessa::Services;
using HomeParts::AddBox;
using HomeParts::AddText;

namespace {

// Ticks are units of 100 nanoseconds, so 10000 of them make a millisecond. The division drops the
// remainder: 25000 ticks after the Unix epoch give 2 ms.
int64_t TicksToUnixMs(int64_t ticks) { return (ticks - Kit::Time::UnixEpochTicks) / 10000; }

}  // namespace

// Adds the plus sign that N0 leaves out: 500 becomes +500. Zero has no natural sign, so the caller
// chooses: the ledger asks for +0, the net figures for a plain 0.
std::string HomeScreen::Signed(int64_t value, bool plusAtZero) {
    if (value == 0) return plusAtZero ? "+0" : "0";
    std::string digits = Kit::Text::N0(value);
    if (value < 0) return digits;  // N0 carries the minus sign
    return "+" + digits;
}

// The numbers 11 to 13 take TH despite their last digit, and the check uses the last two digits so
// that it also holds for 111: 111 gives 11 and TH, while 21 gives 1 and ST. Adding 100 or 10
// before the second remainder keeps the result from being negative, as % in C++ takes the sign of
// the left operand.
std::string HomeScreen::Ordinal(int32_t n) {
    if (Loc::IsChinese()) return "第" + std::to_string(n) + "名";
    const int m100 = ((n % 100) + 100) % 100, m10 = ((n % 10) + 10) % 10;
    const char* suffix = "TH";
    if (m100 < 11 || m100 > 13) {
        if (m10 == 1) suffix = "ST";
        if (m10 == 2) suffix = "ND";
        if (m10 == 3) suffix = "RD";
    }
    return std::to_string(n) + suffix;
}

// Without a label the text comes from the numbers: a second or third place that made a profit
// shows its place, anything else shows WIN or NO WIN by profit alone. First place therefore reads
// WIN.
std::string HomeScreen::ResultText(const GameActivityEntry& entry) {
    const auto& label = entry.ResultLabel();
    if (!label) {
        if ((entry.Position() == 2 || entry.Position() == 3) && entry.Profit() > 0)
            return Ordinal(entry.Position());
        return Loc::T(entry.Profit() > 0 ? "WIN" : "NO WIN");
    }
    // Splits off a multiplier so that only the words need a translation: "BIG WIN x3" is cut at
    // index 7, "BIG WIN" is translated and " x3" put back unchanged. The last " x" counts. A label
    // that has a translation of its own as a whole is used as it is.
    const std::size_t i = label->rfind(" x");
    if (i == std::string::npos || i == 0 || Loc::HasTranslation(*label)) return Loc::T(*label);
    return Loc::T(label->substr(0, i)) + label->substr(i);
}

// Returns the percentage without a sign, or an empty text without rounds, which also avoids
// dividing by zero. In the default rounding mode std::nearbyint rounds halves to the even number:
// 1 win in 8 is 12.5 and shows 12, 3 in 8 is 37.5 and shows 38.
std::string HomeScreen::WinRate(int32_t wins, int32_t rounds) {
    if (rounds <= 0) return {};
    const double rate = std::nearbyint(static_cast<double>(wins) * 100.0 / static_cast<double>(rounds));
    return std::to_string(static_cast<int64_t>(rate));
}

// Zero and negative timestamps count as missing and show a dash.
std::string HomeScreen::LocalDate(int64_t unixMs, const char* pattern) {
    if (unixMs <= 0) return "-";
    return LocalDateText(unixMs, pattern);
}

// Builds one detached card; the caller adds it to the list and so takes ownership.
std::unique_ptr<Element> HomeScreen::RoundCard(const GameActivityEntry& entry) {
    auto card = std::make_unique<Element>();
    card->AddClass("rc-round");
    const std::string& id = entry.GameId();
    // Any id other than the two named here gets the horse style, so a new game needs its own case
    // to look different.
    card->AddClass(id == "dog-racing"      ? "rc-round--dog"
                   : id == "fruit-machine" ? "rc-round--fruit"
                                           : "rc-round--horse");
    // The win highlight follows the entry's own win flag, while the colour of the net amount below
    // follows the sign of the profit. The two are set independently of each other.
    const bool win = entry.IsWin();
    card->EnableClass("rc-round--win", win);
    Element* left = AddBox(*card, "rc-round__left");
    Element* top = AddBox(*left, "rc-round__top");
    AddText(*top, "rc-round__game", Loc::T(Kit::Text::ToUpperInvariant(entry.GameName())));
    AddText(*top, "rc-round__result", ResultText(entry))->EnableClass("rc-round__result--win", win);
    if (!entry.Subject().empty()) left->Add(NumberChips::Picks(entry.Subject(), "rc-round__what"));
    AddText(
        *left, "rc-round__detail",
        Loc::T("Stake {0}  |  Payout {1}  |  {2}", Kit::Text::N0(entry.Stake()),
               Kit::Text::N0(entry.Payout()), LocalDateText(TicksToUnixMs(entry.TimeUtc()), "d MMM, HH:mm")));
    const int64_t profit = entry.Profit();
    Label* net = AddText(*card, "rc-round__net", Signed(profit, false));
    net->EnableClass("rc-round__net--gain", profit > 0);
    net->EnableClass("rc-round__net--loss", profit < 0);
    return card;
}

// Rebuilds the tab from the logs for the current filter. It is called again on each change of the
// filter, so everything it adds must be covered by the Clear and the subscription reset at the
// top.
void HomeScreen::BuildHistory() {
    if (!history_) return;
    history_->Clear();
    historySubs_.clear();
    const std::string filter = historyFilter_;
    std::vector<GameActivityEntry> entries;
    for (GameActivityEntry& e : GameActivityLog::All())
        if (filter == "all" || e.GameId() == filter) entries.push_back(std::move(e));

    history_->Add(GameUi::SectionHeader("MY RECORDS"));
    auto* tabs = history_->AddNew<SegmentedControl>();
    tabs->AddClass("rc-tabs");
    for (auto [id, label] : {std::pair{"all", "ALL"},
                             {"horse-racing", "HORSE"},
                             {"dog-racing", "DOG"},
                             {"fruit-machine", "FRUIT"}}) {
        tabs->AddOption(id, label);
        tabs->OptionButton(id)->SetName(std::string("records-") + id);
    }
    // Selected before the handler is attached, so that showing the current filter can't start
    // another rebuild.
    tabs->Select(filter, false);
    Kit::Weak<HomeScreen> self(this);
    historySubs_.push_back(tabs->Changed.Subscribe([self](const std::string& id) {
        HomeScreen* s = self.Get();
        if (!s || !s->Root()) return;
        // The new filter has to be stored first, as BuildHistory reads it from historyFilter_.
        s->historyFilter_ = id;
        s->BuildHistory();
    }));

    // No id means totals over all games. The string_view points into the local filter, which
    // outlives the call.
    const ActivityTotals totals = GameActivityLog::Totals(
        filter == "all" ? std::nullopt : std::optional<std::string_view>(filter), false);
    Element* summary = AddBox(*history_, "rc-summary");
    Element* rowA = AddBox(*summary, "rc-summary__row");
    rowA->AddClass("rc-summary__row--three");
    Element* rowB = AddBox(*summary, "rc-summary__row");
    rowB->AddClass("rc-summary__row--two");
    // Places the figures by counting: the first three calls fill the upper row, later ones the
    // lower row. The order of the calls below therefore decides the layout, and the row classes
    // expect three and two.
    auto figure = [&](std::string value, const char* caption, const char* tone) {
        Element* row = rowA->ChildCount() < 3 ? rowA : rowB;
        Element* sum = AddBox(*row, "rc-sum");
        Label* v = AddText(*sum, "rc-sum__value", std::move(value));
        if (tone) v->AddClass(std::string("rc-sum__value--") + tone);
        AddText(*sum, "rc-sum__label", Loc::T(caption));
    };
    std::string wins = Kit::Text::N0(static_cast<int64_t>(totals.Wins));
    if (totals.Rounds > 0) wins += "  (" + WinRate(totals.Wins, totals.Rounds) + "%)";
    // The stake isn't in the totals but follows from net = payout - stake: a payout of 900 with a
    // net of -100 means 1000 staked. If the subtraction overflows, 0 is shown instead of a wrapped
    // number.
    int64_t staked = 0;
    if (__builtin_sub_overflow(totals.Payout, totals.Net, &staked)) staked = 0;
    figure(Kit::Text::N0(static_cast<int64_t>(totals.Rounds)), "ROUNDS", nullptr);
    figure(wins, "WINS", nullptr);
    figure(Kit::Text::N0(staked), "STAKED", nullptr);
    figure(Kit::Text::N0(totals.Payout), "WON", "gold");
    figure(Signed(totals.Net, false), "NET", totals.Net > 0 ? "gain" : totals.Net < 0 ? "loss" : nullptr);

    history_->Add(GameUi::SectionHeader("GAME HISTORY"));
    if (entries.empty()) {
        history_->Add(StatePanel::Empty("No games yet", "Play a game and your rounds will show up here."));
    } else {
        Element* list = AddBox(*history_, "rc-list");
        // At most 60 cards are built to keep the tab light. The figures above come from
        // GameActivityLog::Totals and aren't affected by this limit.
        for (std::size_t i = 0; i < entries.size() && i < 60; ++i) list->Add(RoundCard(entries[i]));
    }

    // Transactions aren't matched to a game here, so the ledger appears only in the unfiltered
    // view.
    if (filter == "all") {
        std::vector<WalletTransaction> ledger;
        for (WalletTransaction& t : PlatformServices::Wallet().History()) {
            // Resets are skipped before the limit is checked, so they don't use up any of the 30
            // rows.
            if (t.Type() == WalletTransactionType::DevReset) continue;
            if (ledger.size() == 30) break;
            ledger.push_back(std::move(t));
        }
        if (!ledger.empty()) {
            history_->Add(GameUi::SectionHeader("COINS LEDGER"));
            Element* list = AddBox(*history_, "rc-ledger-list");
            for (const WalletTransaction& t : ledger) {
                Element* row = AddBox(*list, "rc-ledger");
                Element* l = AddBox(*row, "rc-ledger__left");
                AddText(*l, "rc-ledger__title", Loc::Ledger(t.Reason()));
                AddText(*l, "rc-ledger__time",
                        LocalDateText(TicksToUnixMs(t.TimestampUtcTicks()), "d MMM yyyy, HH:mm"));
                Element* r = AddBox(*row, "rc-ledger__right");
                Label* amount = AddText(*r, "rc-ledger__amount", Signed(t.Delta(), true));
                amount->EnableClass("rc-ledger__amount--gain", t.Delta() > 0);
                amount->EnableClass("rc-ledger__amount--loss", t.Delta() < 0);
                AddText(*r, "rc-ledger__after", Loc::T("Balance {0}", Kit::Text::N0(t.BalanceAfter())));
            }
        }
    }
    Loc::Apply(history_);
}

}  // namespace Korvessa::UI
