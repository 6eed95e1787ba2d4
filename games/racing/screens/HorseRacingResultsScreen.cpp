/*
 * Fills the screen that follows a race from one of two sources, chosen once in OnBind. An offline
 * race is settled first and its record goes through RaceResultsView into Show, which runs again if
 * the settlement is corrected later. A live round is drawn by ShowLive from the state held in
 * LiveRace; a poll then watches for the server's settlement and a repeating task keeps the balance
 * and the next round's countdown current. Both paths write into the same named labels, so each
 * overwrites or clears what an earlier pass left. Leaving goes through Leave, which drops the held
 * race before changing scene.
 */
#include "games/racing/screens/HorseRacingResultsScreen.h"

#include <algorithm>
#include <regex>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/Pk10.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceResultsView.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/BoardUi.h"
#include "games/racing/screens/HorseRacingRaceScreen.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "platform/services/GameRules.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerClock.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/Celebration.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::HorseRacing {

using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::SceneFlow;

namespace {

// The code finds elements here by name, and in places by class, so both are part of the contract:
// ShowBetList looks for "content" and "winner-panel", and ShowLive reaches the horse row through
// "rs-row--horse" and "hr-row__key". Labels without a text attribute stay blank until Show or
// ShowLive fills them.
const char* ResultsDocument = R"(
<Layout>
  <Style src="Platform.style"/>
  <Style src="HorseRacing.style"/>
  <Element name="results-screen" class="kv-screen hr-results">
    <Korvessa.UI.ScreenHeader name="header" title="RACE RESULTS"/>
    <ScrollView name="content" class="rs-content">
      <Element class="rs-main kv-stack">
        <Element name="winner-panel" class="rs-panel rs-panel--state">
          <Label name="res-title" class="hr-state-title"/>
          <Label name="res-subtitle" class="hr-state-sub"/>
          <Label name="res-net-big" class="hr-bignet"/>
          <Element class="rs-winnerline">
            <Label class="rs-key" text="WINNER"/>
            <Label name="winner-name" class="rs-winner__name"/>
            <Label name="winner-time" class="rs-winner__time"/>
          </Element>
        </Element>
        <Element class="rs-panel rs-facts">
          <Element class="rs-row rs-row--horse"><Label name="res-horse-key" class="hr-row__key" text="YOUR HORSE"/><Label name="res-horse" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label class="hr-row__key" text="PLACE"/><Label name="res-position" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label class="hr-row__key" text="STAKE"/><Label name="res-stake" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label class="hr-row__key" text="PAYOUT"/><Label name="res-payout" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label name="res-net-label" class="hr-row__key"/><Label name="res-net" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label class="hr-row__key" text="STARTING BALANCE"/><Label name="res-start" class="hr-row__value"/></Element>
          <Element class="rs-row"><Label class="hr-row__key" text="BALANCE"/><Label name="res-balance" class="hr-row__value"/></Element>
        </Element>
        <Element class="rs-panel">
          <Label class="rs-key" text="FINISHING ORDER"/>
          <Element name="result-rows" class="rs-rows"/>
          <Label name="res-note" class="rs-note"/>
        </Element>
      </Element>
    </ScrollView>
    <Element class="rs-actions">
      <Korvessa.UI.PlatformButton name="again-button" text="RACE AGAIN"/>
      <Korvessa.UI.PlatformButton name="home-button" text="HOME" variant="secondary"/>
    </Element>
  </Element>
</Layout>)";

// Swaps each " pts" for a space and the translated unit. The search resumes behind the inserted
// unit; if the translation is itself "pts", searching again from the same place would find the
// replacement and loop forever.
std::string Pts(std::string text) {
    const std::string unit = " " + Loc::T("pts");
    for (size_t at = text.find(" pts"); at != std::string::npos; at = text.find(" pts", at + unit.size()))
        text.replace(at, 4, unit);
    return text;
}

// Works byte by byte. Taking each byte as unsigned char matters because toupper is undefined for
// negative values, which the bytes of non-ASCII text can be where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Accepts null so that a label missing from the layout is skipped and the rest of the page still
// fills.
void SetText(Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Returns the block unattached, so the caller decides where it goes: NumberBlock appends it,
// WinnerBlock inserts it first. Numbers below 10 get a leading zero, so 7 reads "07" and 10 stays
// "10". Block and text both ignore picking, so neither takes pointer input.
std::unique_ptr<Element> MakeNumberBlock(int32_t number) {
    auto block = std::make_unique<Element>();
    block->AddClass("rs-num");
    block->SetPickingMode(Kit::UI::PickingMode::Ignore);
    block->Style().backgroundColor = BoardUi::Ui(HorseColors::For(number));
    BoardUi::Text(*block, "rs-num__text", (number < 10 ? "0" : "") + std::to_string(number))
        ->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return block;
}

Element* NumberBlock(Element& parent, int32_t number) { return parent.Add(MakeNumberBlock(number)); }

int64_t WalletBalance() { return Korvessa::Services::PlatformServices::Wallet().Balance(); }

void Row(Element& rows, int32_t position, int32_t number, const std::string& name, const std::string& time,
         bool mine) {
    Element* row = BoardUi::Box(rows, mine ? "hr-result hr-result--mine" : "hr-result");
    BoardUi::Text(*row, "hr-result__pos", std::to_string(position));
    NumberBlock(*row, number);
    BoardUi::Text(*row, "hr-result__name", name);
    BoardUi::Text(*row, "hr-result__time", time);
}

std::string Seconds(double s) { return RaceResultsView::SecondsText(s); }

}  // namespace

const char* HorseRacingResultsScreen::Document() { return ResultsDocument; }

// Rewrites the English place text for Chinese: "3rd of 10" yields 3 and 10 from the two groups,
// and the letters of the ordinal are dropped. Text of another shape, such as "-", comes back
// unchanged, as does everything in other languages.
std::string HorseRacingResultsScreen::Position(const std::string& text) {
    if (!Loc::IsChinese()) return text;
    static const std::regex form(R"(^(\d+)[A-Za-z]* of (\d+)$)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return text;
    return "第 " + m[1].str() + " 名（共 " + m[2].str() + " 位）";
}

// Colours the winner's name in Show and ShowLive. The number blocks take HorseColors::For
// directly, so returning another colour here does not change them.
Kit::Color HorseRacingResultsScreen::AnimalColour(int32_t number) const { return HorseColors::For(number); }

// Builds the sentence from the configured payouts, so the note follows the configuration. The
// items must run from the best paid place to the last one, because the first gets the word "pays"
// and the last names the place below which nothing is paid.
std::string HorseRacingResultsScreen::PayoutNote(std::string_view gameId) {
    const auto items = Korvessa::Services::RemoteConfig::For(gameId)->Describe();
    if (items.empty()) return Loc::T("Nothing is paid back in this game right now.");
    std::string text;
    if (Loc::IsChinese()) {
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& ordinal = items[i].first;
            // Cuts the two-letter ending from the ordinal, "1st" to "1", since Chinese puts its
            // own characters around the number. An ordinal shorter than two characters would make
            // the length wrap around and keep the whole text.
            text += (i ? "，" : "") + std::string("第") + ordinal.substr(0, ordinal.size() - 2) + "名 " +
                    items[i].second;
        }
        return "返还均为整数积分：" + text + "（小数向下取整）。其余名次没有返还。";
    }
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // Moves the multiplier sign behind the number. Items "1st"/"x3" and "2nd"/"x1.5" become "1st
    // pays 3x, 2nd 1.5x"; a value without a leading "x" is used whole.
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& times = items[i].second;
        text += (i ? ", " : "") + lower(items[i].first) + (i ? " " : " pays ") +
                (times.starts_with("x") ? times.substr(1) : times) + "x";
    }
    return "Payouts are whole points: " + text + " your stake (fractions round down). Below " +
           lower(items.back().first) + " pays nothing.";
}

void HorseRacingResultsScreen::OnBind(Element* root) {
    auto* header = Require<Korvessa::UI::ScreenHeader>("header");
    if (LiveRace::Active()) {
        if (header) BindBalance(header->PointsBadge());
        BindLive();
    } else {
        // Settling comes before anything is shown, as the record supplies every figure on the
        // page. Success without a record still counts as no result. The early return is needed
        // because ShowMissingResult empties the root, leaving no buttons to wire below.
        const SettlementResult settled = RaceEconomy::EnsureSettled();
        if (!settled.Success || !settled.Record) {
            ShowMissingResult();
            return;
        }
        if (header) BindBalance(header->PointsBadge());
        Show(RaceResultsView(settled.Record));
        // A correction replaces the record while the page is open, so the whole page is drawn
        // again from the new one and Loc::Apply runs over the rebuilt tree. The Root() test covers
        // a correction that arrives when no tree is bound.
        corrected_ = RaceEconomy::SettlementCorrected().Subscribe([this](RaceSettlementRecordPtr record) {
            if (!Root() || !record) return;
            Show(RaceResultsView(record));
            Loc::Apply(Root());
        });
    }
    (void)root;
    if (auto* again = Require<Korvessa::UI::PlatformButton>("again-button"))
        again->OnClicked([this] { OnRaceAgain(); });
    if (auto* home = Require<Korvessa::UI::PlatformButton>("home-button"))
        home->OnClicked([this] { OnHome(); });
}

// Stops what could still call into the screen: the poll, the repeating task and the correction
// subscription. The poll is reached through a weak handle because it may already be gone, and
// after an offline race there is none.
void HorseRacingResultsScreen::OnUnbind() {
    if (Kit::Component* poll = livePoll_.Get()) poll->Destroy();
    livePoll_ = {};
    if (autoBack_) autoBack_.Pause();
    corrected_ = {};
}

// Null when no live poll is running. The cast holds because BindLive, which stores a LivePoller,
// is where the handle gets its target.
Korvessa::Services::LivePoller* HorseRacingResultsScreen::LivePoll() const {
    return static_cast<Korvessa::Services::LivePoller*>(livePoll_.Get());
}

// Draws from the held round before the first reply arrives, so the page is not blank while
// waiting. The button text is replaced here because the layout's "RACE AGAIN" suits an offline
// race.
void HorseRacingResultsScreen::BindLive() {
    ShowLive();
    if (auto* again = Require<Korvessa::UI::PlatformButton>("again-button"))
        again->SetText(Loc::T("BET ON THE NEXT RACE"));
    auto& poll = Korvessa::Services::LivePoller::Start(
        Owner(), "/api/live/" + LiveRace::GameId(), LivePollSeconds,
        [weak = Kit::Weak<Kit::Component>(this)](const Korvessa::Services::BackendResult& result) {
            // A reply can arrive after the screen is destroyed; the weak handle then gives null
            // and the reply is dropped.
            if (auto* self = static_cast<HorseRacingResultsScreen*>(weak.Get())) self->OnLiveState(result);
        });
    livePoll_ = Kit::Weak<Kit::Component>(&poll);
    autoBack_ = Root()->Schedule([this] { AutoBack(); }).StartingIn(0).Every(500);
}

// A failed or unreadable reply changes nothing, so the last known result and countdown stay on the
// page until a later poll succeeds.
void HorseRacingResultsScreen::OnLiveState(const Korvessa::Services::BackendResult& result) {
    if (!Root() || !result.Ok()) return;
    const auto state = result.Parse<LiveGameState>();
    if (!state) return;
    const auto& held = LiveRace::Round();
    // Acts on the step from unsettled to settled of the very round on show. A different id means
    // the server has moved on to another round, whose result must not replace this one. Once the
    // held round is settled the last test fails, so later polls neither pull the wallet nor
    // redraw.
    if (held && state->last && state->last->id == held->id && state->last->Settled() && !held->Settled()) {
        LiveRace::Update(*state->last);
        Korvessa::Services::WalletSync::Pull();
        ShowLive();
    }
    // Zero stands for no open round, and AutoBack then leaves the note as it is.
    nextClose_ = state->open ? state->open->closesAt : 0;
    nextOpen_ = state->open ? state->open->opensAt : 0;
}

// Despite its name this changes no scene. It refreshes the balance, which can move when the payout
// reaches the wallet, and the countdown line, which has to advance between polls.
void HorseRacingResultsScreen::AutoBack() {
    using Korvessa::Services::ServerClock;
    if (!Root()) return;
    auto find = [this](std::string_view name) { return Kit::UI::Query::Find<Label>(*Root(), name); };
    if (Label* balance = find("res-balance"); balance && LiveRace::Active())
        balance->SetText(Pts(Kit::Text::N0(WalletBalance()) + " pts"));
    // Until the next round's opening time the line counts down to the opening, afterwards to the
    // close. The text is put together from liveNote_ each time, not from the label, or every tick
    // would add another line.
    if (Label* note = find("res-note"); note && nextClose_ > 0) {
        const std::string next =
            ServerClock::NowMs() < nextOpen_
                ? Loc::T("Betting on the next round opens in {0}.", ServerClock::Countdown(nextOpen_))
                : Loc::T("Next round closes in {0}.", ServerClock::Countdown(nextClose_));
        const std::string text = liveNote_ + "\n" + next;
        if (note->Text() != text) note->SetText(text);
    }
}

// Draws an offline result and may run again after a correction, so classes are switched on or off
// explicitly and the rows are cleared first. Texts from the view are in English and are translated
// here, after the checks that depend on their wording.
void HorseRacingResultsScreen::Show(const RaceResultsView& view) {
    auto* title = Require<Label>("res-title");
    if (title) {
        std::string key = "RACE COMPLETE";
        if (view.IsWin())
            key = WinTitle();
        else if (view.PositionText().starts_with("2nd "))
            key = "2ND PLACE";
        else if (view.PositionText().starts_with("3rd "))
            key = "3RD PLACE";
        title->SetText(Loc::T(key));
        title->EnableClass("hr-state-title--win", view.IsWin());
    }
    SetText(Require<Label>("res-subtitle"),
            view.IsWin() ? Loc::T("YOU FINISHED 1ST WITH {0}", Upper(Loc::Runner(view.HorseText())))
                         : Loc::T("YOUR " + AnimalWord() + ": {0}", Upper(Loc::Runner(view.HorseText()))));
    if (auto* winner = Require<Label>("winner-name")) {
        winner->SetText(Loc::Runner(view.WinnerText()));
        winner->Style().color =
            BoardUi::Ui(HorseRacingRaceScreen::Lightened(AnimalColour(view.WinnerNumber())));
    }
    SetText(Require<Label>("winner-time"), view.WinnerTimeText());
    SetText(Require<Label>("res-horse-key"), Loc::T("YOUR " + AnimalWord()));
    SetText(Require<Label>("res-horse"), Loc::Runner(view.HorseText()));
    SetText(Require<Label>("res-position"), Position(view.PositionText()));
    SetText(Require<Label>("res-stake"), Pts(view.StakeText()));
    SetText(Require<Label>("res-payout"), Pts(view.PayoutText()));
    SetText(Require<Label>("res-start"), Pts(view.StartingBalanceText()));
    SetText(Require<Label>("res-balance"), Pts(view.BalanceText()));
    SetText(Require<Label>("res-net-label"), Upper(Loc::T(view.NetLabel())));
    const std::string& net = view.NetText();
    // The sign in the text decides the colour: "+150 pts" is a gain, "-50 pts" a loss, and a net
    // of zero without a sign gets neither class.
    if (auto* label = Require<Label>("res-net")) {
        label->SetText(Pts(net));
        label->EnableClass("hr-value--gain", net.starts_with("+"));
        label->EnableClass("hr-value--loss", net.starts_with("-"));
    }
    if (auto* big = Require<Label>("res-net-big")) {
        std::string text = net;
        // The large figure drops the unit, "+150 pts" to "+150". This works on the view's
        // untranslated text; after Pts the " pts" might no longer be there to find.
        if (const auto at = text.find(" pts"); at != std::string::npos) text.erase(at);
        big->SetText(text);
        big->EnableClass("hr-bignet--gain", net.starts_with("+"));
        big->EnableClass("hr-bignet--loss", net.starts_with("-"));
    }
    const auto& session = RaceSession::Current();
    SetText(Require<Label>("res-note"), PayoutNote(session ? session->GameId() : "horse-racing"));
    if (auto* rows = Require<Element>("result-rows")) {
        rows->Clear();
        // Removes the leading "#4 " from a label, as the coloured block in the row already shows
        // the number.
        static const std::regex leading(R"(^#\d+\s*)");
        for (const auto& row : view.Rows()) {
            std::string name = std::regex_replace(row.Label, leading, "");
            if (Loc::IsChinese()) {
                // The seven characters are two spaces and "(you)". They come off first so that
                // Loc::Runner receives the bare name, and the translated marker goes back on
                // afterwards.
                const bool you = name.ends_with("  (you)");
                if (you) name.erase(name.size() - 7);
                name = Loc::Runner(name) + (you ? "  " + Loc::T("(you)") : "");
            }
            Row(*rows, row.Position, row.HorseNumber, name, row.TimeText, row.IsPlayerHorse);
        }
    }
}

// Needs a held round, which it dereferences unchecked; OnBind calls it while a live race is active
// and OnLiveState after testing the round. It runs at binding and again on settlement, and must
// cope with a round that has no result yet.
void HorseRacingResultsScreen::ShowLive() {
    const LiveRound& round = *LiveRace::Round();
    const LiveGameState* game = LiveRace::Game() ? &*LiveRace::Game() : nullptr;
    const auto [stake, paid] = LiveRace::Totals(&round, game);
    const int64_t net = paid - stake;
    // A win here is a profit over all bets together. With 100 staked and 40 paid the net is -60,
    // so the title stays "RACE COMPLETE" although a bet paid out.
    const bool won = net >= 1;
    const auto backed = LiveRace::Backed();
    auto mine = [&](int32_t n) { return std::find(backed.begin(), backed.end(), n) != backed.end(); };
    const std::vector<LiveFinish> order = round.result ? round.result->order : std::vector<LiveFinish>{};
    if (auto* title = Require<Label>("res-title")) {
        title->SetText(Loc::T(won ? "YOU WIN" : "RACE COMPLETE"));
        title->EnableClass("hr-state-title--win", won);
    }
    // Always the server's order and winner: they decide the payout, whatever the device simulated.
    if (!order.empty()) {
        const LiveFinish& winner = order.front();
        SetText(Require<Label>("res-subtitle"), Loc::T("ROUND {0}: WINNER #{1} {2}", round.seq, winner.number,
                                                       Upper(Loc::Runner(winner.name))) +
                                                    "  -  " + LiveRace::FactsText(*round.result));
        if (auto* label = Require<Label>("winner-name")) {
            label->SetText(Loc::Runner(winner.name));
            label->Style().color = BoardUi::Ui(HorseRacingRaceScreen::Lightened(AnimalColour(winner.number)));
            WinnerBlock(label, winner.number);
        }
        SetText(Require<Label>("winner-time"), Seconds(winner.time));
    } else {
        SetText(Require<Label>("res-subtitle"), "");
        if (auto* label = Require<Label>("winner-name")) {
            label->SetText("-");
            // Zero removes a number block left by an earlier pass, while the label keeps its
            // wrapper.
            WinnerBlock(label, 0);
        }
        SetText(Require<Label>("winner-time"), "");
    }
    SetText(Require<Label>("res-horse"),
            round.HasMyBets() ? LiveRace::Summary(round.mine, 4) : Loc::T("No bets (watching)"));
    // Finds the best place among the backed runners, with 0 for none. If 3 and 7 are backed and
    // finish fifth and second, best goes from 5 to 2 and the page shows second place out of the
    // field.
    int32_t best = 0;
    for (int32_t n : backed)
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i].number == n && (best == 0 || static_cast<int32_t>(i) + 1 < best))
                best = static_cast<int32_t>(i) + 1;
    SetText(Require<Label>("res-position"), best > 0 ? Position(Korvessa::Services::GameRules::Ordinal(best) +
                                                                " of " + std::to_string(order.size()))
                                                     : "-");
    SetText(Require<Label>("res-stake"), Pts(Kit::Text::N0(stake) + " pts"));
    SetText(Require<Label>("res-payout"),
            Pts(Kit::Text::N0(paid) + " pts") + (round.Settled() ? "" : "  " + Loc::T("(paying...)")));
    SetText(Require<Label>("res-net-label"), Upper(Loc::T(won ? "Profit" : "Net change")));
    // The sign is added by hand to the absolute amount: -60 gives "-60 pts", 60 gives "+60 pts"
    // and 0 gives "0 pts".
    const std::string netText =
        std::string(won ? "+" : (net < 0 ? "-" : "")) + Kit::Text::N0(net < 0 ? -net : net) + " pts";
    if (auto* label = Require<Label>("res-net")) {
        label->SetText(Pts(netText));
        label->EnableClass("hr-value--gain", won);
        label->EnableClass("hr-value--loss", net < 0);
    }
    if (auto* big = Require<Label>("res-net-big")) {
        // Drops the four characters of " pts". It must use netText, since the translated unit may
        // have another length.
        big->SetText(netText.substr(0, netText.size() - 4));
        big->EnableClass("hr-bignet--gain", won);
        big->EnableClass("hr-bignet--loss", net < 0);
    }
    SetText(Require<Label>("res-start"), "-");
    SetText(Require<Label>("res-balance"), Pts(Kit::Text::N0(WalletBalance()) + " pts"));
    // Once settled the server's payout; until then what the device's reading of the result pays.
    const auto paidOf = [&round, game](const LiveBet& bet) {
        return round.Settled() ? bet.payout
                               : LiveRace::Pays(&bet, round.result ? &*round.result : nullptr, game);
    };
    int32_t betsWon = 0;
    for (const auto& bet : round.mine)
        if (paidOf(bet) > 0) ++betsWon;
    // Kept in a member because AutoBack writes the countdown beneath it on each tick.
    liveNote_ = round.HasMyBets() ? Loc::T("{0} of {1} bets won.", betsWon, round.mine.size())
                                  : Loc::T("Place a bet on the next round to play.");
    SetText(Require<Label>("res-note"), liveNote_);
    // The shared layout says "YOUR HORSE", but a live round can hold several bets, so the key is
    // renamed. The dynamic_cast in the search is what makes the static_cast to Label valid.
    if (Root())
        if (Element* row =
                Kit::UI::Query::First(*Root(), [](Element& e) { return e.HasClass("rs-row--horse"); }))
            if (auto* key = static_cast<Label*>(Kit::UI::Query::First(
                    *row, [](Element& e) { return e.HasClass("hr-row__key") && dynamic_cast<Label*>(&e); })))
                key->SetText(Loc::T("YOUR BETS"));
    // The pointers refer to bets inside the held round and are used within this call, so sorting
    // them leaves the round's own order alone.
    std::vector<const LiveBet*> bets;
    for (const auto& bet : round.mine) bets.push_back(&bet);
    // Highest payout first, then by kind; the stable sort keeps bets equal in both in the order
    // they were held. Payouts of 0, 300 and 50 are listed as 300, 50, 0.
    std::stable_sort(bets.begin(), bets.end(), [&](const LiveBet* a, const LiveBet* b) {
        const int64_t pa = paidOf(*a), pb = paidOf(*b);
        return pa != pb ? pa > pb : a->kind < b->kind;
    });
    ShowBetList(bets, paidOf);
    if (auto* rows = Require<Element>("result-rows")) {
        rows->Clear();
        for (const auto& finish : order)
            Row(*rows, finish.position, finish.number,
                Loc::Runner(finish.name) + (mine(finish.number) ? "  " + Loc::T("(you)") : ""),
                Seconds(finish.time), mine(finish.number));
    }
    // Depends on a payout, not a profit, so 40 back on a stake of 100 still celebrates. The member
    // flag stops the redraw at settlement from playing it again, and the CelebratedRound
    // comparison skips a round already marked as celebrated.
    if (paid >= 1 && !liveCelebrated_ && LiveRace::CelebratedRound() != round.id) {
        liveCelebrated_ = true;
        Korvessa::UI::Celebration::Play(ScreenElement() ? ScreenElement() : Root(), paid, net, 6.5f);
    }
}

// Rebuilds the list from scratch. The old one is removed before the check for no bets, so an empty
// call also clears the page. The caller supplies paidOf so that these rows, the sorting and the
// count of won bets agree on what each bet pays.
void HorseRacingResultsScreen::ShowBetList(const std::vector<const LiveBet*>& bets,
                                           const std::function<int64_t(const LiveBet&)>& paidOf) {
    if (!Root()) return;
    Element* content = Kit::UI::Query::First(*Root(), [](Element& e) { return e.Name() == "content"; });
    if (!content) return;
    if (Element* old = Kit::UI::Query::First(*content, [](Element& e) { return e.Name() == "live-bets"; }))
        old->RemoveFromHierarchy();
    if (bets.empty()) return;
    auto list = std::make_unique<Element>();
    list->SetName("live-bets");
    list->AddClass("rs-bets");
    Element* section = BoardUi::Box(*list, "kv-section");
    BoardUi::Box(*section, "kv-section__bar");
    BoardUi::Text(*section, "kv-section__title", Loc::T("YOUR BETS"));
    for (const LiveBet* bet : bets) {
        const int64_t paid = paidOf(*bet);
        const bool won = paid > 0;
        Element* row = BoardUi::Box(*list, won ? "rs-bet rs-bet--won" : "rs-bet rs-bet--lost");
        BoardUi::Text(*row, "rs-bet__mark", Loc::T(won ? "WON" : "LOST"));
        std::string what = LiveRace::Describe(*bet);
        // A number above 0 is shown as a block, so its tag is cut from the text and the spaces
        // left at the ends are trimmed: "#7 to win" becomes "to win". If nothing but spaces
        // remains, the text is empty. Other bets keep their full description.
        const int32_t number = Pk10::NumberOf(*bet);
        if (number > 0) {
            const std::string tag = "#" + std::to_string(number);
            if (const auto at = what.find(tag); at != std::string::npos) what.erase(at, tag.size());
            const auto first = what.find_first_not_of(' '), last = what.find_last_not_of(' ');
            what = first == std::string::npos ? "" : what.substr(first, last - first + 1);
            Element* pick = BoardUi::Box(*row, "rs-bet__pick");
            NumberBlock(*pick, number)->AddClass("rs-num--small");
            BoardUi::Text(*pick, "rs-bet__what", what)->Style().flexGrow = 0;
        } else {
            BoardUi::Text(*row, "rs-bet__what", what);
        }
        BoardUi::Text(*row, "rs-bet__stake", Loc::T("{0} pts", Kit::Text::N0(bet->stake)));
        // A won bet shows its whole payout, stake not subtracted, and a lost one its stake. A bet
        // of 100 that pays 250 reads "+250", not "+150".
        BoardUi::Text(*row, "rs-bet__paid",
                      won ? "+" + Kit::Text::N0(paid) : "-" + Kit::Text::N0(bet->stake));
    }
    Element* inner = content->ContentContainer();
    Element* winner = Kit::UI::Query::First(*content, [](Element& e) { return e.Name() == "winner-panel"; });
    // Places the list directly below the winner panel, or at the top of the scrolled content if
    // that panel is not found.
    if (winner && winner->Parent()) {
        Element* parent = winner->Parent();
        parent->Insert(parent->IndexOf(winner) + 1, std::move(list));
    } else {
        inner->Insert(0, std::move(list));
    }
}

// Puts the number block in front of the winner's name, replacing an earlier one; a number of 0 or
// less just removes it.
void HorseRacingResultsScreen::WinnerBlock(Label* label, int32_t number) {
    Element* parent = label->Parent();
    if (!parent) return;
    // The first call wraps the label in its own row. Later calls find the wrapper as the parent
    // and reuse it, where wrapping again would nest one deeper on each redraw.
    if (!parent->HasClass("rs-winner")) {
        auto wrapper = std::make_unique<Element>();
        wrapper->AddClass("rs-winner");
        wrapper->SetPickingMode(Kit::UI::PickingMode::Ignore);
        // The wrapper goes in at the label's index while the label is still there, so the name
        // keeps its place before the winning time once it has moved inside.
        Element* made = parent->Insert(parent->IndexOf(label), std::move(wrapper));
        label->Reparent(made);
        parent = made;
    }
    // Runs backwards because removing a child shifts those after it, and a forward loop would skip
    // one.
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        if (parent->ChildAt(i)->HasClass("rs-num")) parent->ChildAt(i)->RemoveFromHierarchy();
    if (number > 0) {
        auto block = MakeNumberBlock(number);
        block->AddClass("rs-num--big");
        parent->Insert(0, std::move(block));
    }
}

// Replaces the whole tree, header and buttons included, so nothing from the layout may be looked
// up after it.
void HorseRacingResultsScreen::ShowMissingResult() {
    Element* root = Root();
    root->Clear();
    Element* box = BoardUi::Box(*root, "kv-screen kv-screen--centered");
    auto* panel = box->Add(Korvessa::UI::StatePanel::Error(
        Loc::T("No results yet"), Loc::T("Race first, then come back here."), Loc::T("Go to Lobby")));
    // The lobby's name is copied into the handler, which then needs nothing from the screen. The
    // session is cleared before the scene changes, so the lobby does not start with the old race.
    action_ = panel->ActionClicked.Subscribe([lobby = std::string(LobbySceneName())] {
        RaceSession::Clear();
        SceneFlow::GoTo(lobby);
    });
}

// The one way out for both buttons. The round's id has to be read for the seen mark before
// LiveRace::Clear drops the round; a round with id 42 is marked as "live-42". Both holders are
// cleared whichever kind of race was shown, and before the scene changes, so the next screen finds
// no finished race.
void HorseRacingResultsScreen::Leave(bool home) {
    if (LiveRace::Round())
        Korvessa::Services::RoundNotices::MarkSeen("live-" + std::to_string(LiveRace::Round()->id));
    LiveRace::Clear();
    RaceSession::Clear();
    if (home)
        SceneFlow::GoToHome();
    else
        SceneFlow::GoTo(LobbySceneName());
}

void HorseRacingResultsScreen::OnRaceAgain() { Leave(false); }
void HorseRacingResultsScreen::OnHome() { Leave(true); }

}  // namespace Games::HorseRacing
