/*
 * Runs the frame of the live betting board: it builds the elements, follows the polled server
 * state and hands the player over to the race scene. Two paths drive it. OnState takes each poll
 * answer, replaces state_ and redraws what depends on the round, while Tick works from that stored
 * state and the server clock to move the countdown, the buttons and the poll rate. Picks, amount
 * and place outlive a board in a process-wide memory keyed by game: Keep writes them before the
 * board is left, and Restore reads them while the next one is built. Once leaving_ is set, poll
 * answers are dropped.
 */
#include "games/racing/screens/LiveBetBoard.h"

#include <algorithm>
#include <cmath>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/Pk10.h"
#include "games/racing/engine/RaceSeed.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/BoardUi.h"
#include "games/racing/screens/RaceSceneOpening.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Query.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerClock.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/Celebration.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::HorseRacing {

using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::ServerClock;

KIT_JSON_RECORD(LiveRecordRound, id, seq, status, at, bets, stake, paid, winner, name, numbers)
KIT_JSON_RECORD(LiveRecordsAnswer, serverTime, rounds)

namespace {

// What outlives boards and scenes for the run of the process.
struct Kept {
    std::vector<std::string> picks;
    // Kept as the text of the field, not as a number; an empty text leaves the next board's amount
    // alone.
    std::string amount;
    int32_t place = 1;
};
// Picks and last bets are kept per game id, while entered holds round ids of all games together.
struct BoardMemory {
    std::map<std::string, Kept> kept;
    std::map<std::string, std::vector<LiveBetItem>> lastBets;
    std::set<int64_t> entered;
};
// A static local, built at first use, so no other static object can reach it before it exists.
BoardMemory& Memory() {
    static BoardMemory memory;
    return memory;
}

}  // namespace

// Element helpers shared by the three files of the board.
namespace BoardUi {

// Splits at spaces and skips empty parts, so "a  b" adds a and b only. Without a further space,
// find gives npos, which min turns into the text's length; start then passes the end and the loop
// stops.
void AddClasses(Element& e, std::string_view classes) {
    size_t start = 0;
    while (start < classes.size()) {
        const size_t end = std::min(classes.find(' ', start), classes.size());
        if (end > start) e.AddClass(classes.substr(start, end - start));
        start = end + 1;
    }
}
Element* Box(Element& parent, std::string_view classes) {
    auto* e = parent.AddNew<Element>();
    AddClasses(*e, classes);
    return e;
}
// With passThrough the label ignores the pointer, so a tap on the text reaches the element beneath
// it.
Label* Text(Element& parent, std::string_view classes, std::string text, bool passThrough) {
    auto* label = parent.AddNew<Label>(std::move(text));
    AddClasses(*label, classes);
    if (passThrough) label->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return label;
}
Kit::UI::Button* Button(Element& parent, std::string_view classes, std::string name) {
    auto* b = parent.AddNew<Holder>();
    AddClasses(*b, classes);
    b->SetName(std::move(name));
    return b;
}
Kit::UI::ColorF Ui(Kit::Color c) { return Kit::UI::ColorF{c.r, c.g, c.b, c.a}; }

}  // namespace BoardUi

using namespace BoardUi;

// The pointer leads into the process-wide memory, so it must not be held across Reset, which drops
// the lists. A game without an entry and one with an empty list both give null.
const std::vector<LiveBetItem>* LiveBetBoard::LastBets(const std::string& gameId) {
    const auto it = Memory().lastBets.find(gameId);
    return it == Memory().lastBets.end() || it->second.empty() ? nullptr : &it->second;
}

void LiveBetBoard::Reset() { Memory() = BoardMemory{}; }

KIT_STATIC_RESET(LiveBetBoard::Reset);

// OnState enters a running round only if its id is new to this set, so an id put in here is
// skipped there.
void LiveBetBoard::MarkEntered(int64_t roundId) { Memory().entered.insert(roundId); }

// The elements are built before the poller and the tick start, so both find the board's fields
// filled in.
LiveBetBoard::LiveBetBoard(Kit::SceneObject& owner, Element* root, std::string gameId, std::string raceScene,
                           Configure configure, std::vector<Runner> runners, Element* body, Element* grid)
    : gameId_(std::move(gameId)),
      raceScene_(std::move(raceScene)),
      configure_(std::move(configure)),
      runners_(std::move(runners)),
      root_(root) {
    Build(body, grid);
    // The poll handler holds only a weak reference and tests it before touching this, because an
    // answer can arrive after the board is gone.
    std::weak_ptr<bool> alive = alive_;
    auto& poller =
        Korvessa::Services::LivePoller::Start(owner, "/api/live/" + gameId_, PollSeconds,
                                              [this, alive](const Korvessa::Services::BackendResult& result) {
                                                  if (alive.lock()) OnState(result);
                                              });
    poller_ = Kit::Weak<Kit::Component>(&poller);
    if (root_) tick_ = root_->Schedule([this] { Tick(); }).StartingIn(0).Every(TickMs);
}

LiveBetBoard::~LiveBetBoard() {
    *alive_ = false;
    // The handler's lock fails once no owner of the flag is left. This comes before the poller is
    // destroyed, so a late answer finds the flag already released.
    alive_.reset();
    if (tick_) tick_.Pause();
    if (blink_) blink_.Pause();
    if (Kit::Component* p = poller_.Get()) p->Destroy();
}

// The cast holds because poller_ is set only from the LivePoller started in the constructor. The
// result is null after Stop, or once the component is gone.
Korvessa::Services::LivePoller* LiveBetBoard::Poller() const {
    return static_cast<Korvessa::Services::LivePoller*>(poller_.Get());
}

// Picks and amount are kept first, while the board still has them. Clearing poller_ makes Poller
// return null, so a later SetPoll does nothing.
void LiveBetBoard::Stop() {
    Keep();
    if (tick_) tick_.Pause();
    if (Kit::Component* p = poller_.Get()) p->Destroy();
    poller_ = {};
}

// Tick calls this ten times a second, so the interval is set only when it differs from the current
// one.
void LiveBetBoard::SetPoll(float seconds) {
    if (auto* p = Poller(); p && p->Interval() != seconds) p->SetInterval(seconds);
}

void LiveBetBoard::Say(const std::string& text, bool good) {
    if (!message_) return;
    message_->SetText(text);
    message_->EnableClass("lv-message--bad", !good);
    Korvessa::UI::SetShown(*message_, !text.empty());
}

// ---- building -------------------------------------------------------------------------------------

void LiveBetBoard::Build(Element* body, Element* grid) {
    if (!body) return;
    // The grid lives in the host's tree; it is taken out before the body is cleared.
    std::unique_ptr<Element> cards = grid && grid->Parent() ? grid->RemoveFromHierarchy() : nullptr;
    body->Clear();
    body->AddClass("lv-body");
    if (gameId_ == "dog-racing") body->AddClass("lv--dog");
    BuildTop(*body);
    BuildHelpButton();

    Element* main = Box(*body, "lv-main");
    Element* split = Box(*main, "lv-split");
    Element* menu = Box(*split, "lv-menu");
    auto* board = split->AddNew<Kit::UI::ScrollView>(Kit::UI::ScrollViewMode::Vertical);
    board->AddClass("lv-board");
    board->SetName("lv-board");
    board->SetHorizontalScrollerVisibility(Kit::UI::ScrollerVisibility::Hidden);
    board->SetVerticalScrollerVisibility(Kit::UI::ScrollerVisibility::Hidden);
    Element* area = board->ContentContainer();
    // The callback outlives this method, so it captures plain pointers by value. It keeps the
    // content at least as high as the viewport, so a short page still fills the board.
    Kit::UI::ScrollView* boardRef = board;
    board->ContentViewport().RegisterCallback<Kit::UI::GeometryChangedEvent>(
        [boardRef, area](Kit::UI::GeometryChangedEvent&) {
            area->Style().minHeight = boardRef->ContentViewport().Layout().height;
        });
    BuildTabs(*menu, *area, std::move(cards));
    Text(*main, "lv-note",
         Loc::T("When the timer reaches zero, betting closes and the race runs live for everybody. Tap WATCH "
                "LIVE "
                "to see the runners at the start line while you bet: the race starts there by itself."));
    BuildBar(*main);
    // Runs after the builders, as it writes into the amount field, and before the first renders,
    // so that they already show the restored picks.
    Restore();
    ShowTab("number");
    RenderOdds();
    RenderTotal();
    Say("", true);
    // Resetting the value to -1 shows the message once. It is also stored in notice_, because the
    // first open round always differs from shownRound_, which starts at -1, and OnState would
    // otherwise clear the line at once.
    if (LiveRace::LeftWithBets() >= 0) {
        LiveRace::SetLeftWithBets(-1);
        notice_ = Loc::T(
            "Your bets are still in the race. The result, and anything you win, shows here when it is over.");
        Say(*notice_, true);
    }
}

void LiveBetBoard::BuildTop(Element& body) {
    Element* top = Box(body, "lv-top");
    Element* clock = Box(*top, "lv-clock");
    Element* text = Box(*clock, "lv-clock__text");
    round_ = Text(*text, "lv-clock__round", Loc::T("NEXT ROUND SOON"));
    round_->SetName("lv-round");
    countdownLabel_ = Text(*text, "lv-clock__label", Loc::T("BETTING CLOSES IN"));
    // Matches the text just put on the label, so SetCaption does not translate it again when the
    // first caption is the same.
    caption_ = "BETTING CLOSES IN";
    countdownLabel_->SetName("lv-caption");
    countdown_ = Text(*clock, "lv-clock__time", "-:--");
    countdown_->SetName("lv-clock");
    watch_ = Button(*clock, "lv-clockwatch", "lv-watch");
    watchDot_ = Box(*watch_, "lv-watch__dot");
    watchDot_->SetPickingMode(Kit::UI::PickingMode::Ignore);
    Text(*watch_, "lv-clockwatch__text", Loc::T("WATCH LIVE"));
    watch_->OnClicked([this] { OnWatch(); });
    progress_ = Box(*clock, "lv-progress");
    progressFill_ = Box(*progress_, "lv-progress__fill");
    progressFill_->SetName("lv-progress-fill");

    Element* last = Box(*top, "lv-last");
    Text(*last, "lv-label", Loc::T("LAST RESULTS"));
    history_ = Box(*last, "lv-history");
    Element* dot = watchDot_;
    // The blink is scheduled on the dot itself and captures only the dot, not the board.
    blink_ =
        dot->Schedule([dot] { dot->ToggleClass("lv-watch__dot--dim"); }).StartingIn(BlinkMs).Every(BlinkMs);
}

void LiveBetBoard::BuildHelpButton() {
    if (!root_) return;
    // The cast is sound because the predicate accepts nothing but a ScreenHeader; without a match
    // the pointer is null and no button is made.
    auto* header = static_cast<Korvessa::UI::ScreenHeader*>(Kit::UI::Query::First(
        *root_, [](Element& e) { return dynamic_cast<Korvessa::UI::ScreenHeader*>(&e); }));
    if (!header) return;
    Element* lang = Kit::UI::Query::First(*header, [](Element& e) { return e.HasClass("kv-header__lang"); });
    // The button goes directly before the language control, or before the points badge if there is
    // none. Without either it becomes the header's first child, and the max turns a negative index
    // into 0.
    Element* anchor = lang ? lang : header->PointsBadge();
    Element* parent = anchor && anchor->Parent() ? anchor->Parent() : header;
    const int index = anchor ? std::max(0, parent->IndexOf(anchor)) : 0;
    auto help = std::make_unique<Kit::UI::Button>(Loc::T("HOW TO PLAY"));
    help->AddClass("lv-hbtn");
    help->AddClass("lv-hhow");
    help->SetName("lv-how-to-play");
    help->OnClicked([this] { ShowHelp(); });
    parent->Insert(index, std::move(help));
}

// ---- the live state -------------------------------------------------------------------------------

void LiveBetBoard::OnState(const Korvessa::Services::BackendResult& result) {
    // After leaving_ is set the stored state must stay as it is: Enter and EnterWaiting work with
    // a round that is a reference into state_, and replacing state_ would leave it dangling.
    if (leaving_ || !result.Ok()) return;
    auto parsed = result.Parse<LiveGameState>();
    if (!parsed) return;
    state_ = std::move(*parsed);
    const LiveGameState& state = *state_;
    // A negative balance is not applied. This comes before the entry into a race, which returns
    // early, so the wallet is brought up to date in that case too.
    if (state.balance >= 0) Korvessa::Services::WalletSync::ApplyBalance(state.balance, state.serverTime);
    // The insert stands last on purpose: it runs only if the other conditions hold, so a round is
    // marked as entered only when it is about to be. For an id already in the set, second is false
    // and the board stays.
    if (state.running && state.running->HasMyBets() && ServerClock::NowMs() < state.running->endsAt &&
        Memory().entered.insert(state.running->id).second) {
        Enter(*state.running);
        return;
    }
    // The server time of the first answer handled this far. Results are told only for rounds
    // ending later: with 1000 here, a round that ended at 900 is passed over.
    if (openedAt_ == 0) openedAt_ = state.serverTime;
    if (state.last && state.last->HasMyBets()) {
        std::vector<LiveBetItem> items;
        // Only a last round with bets of the player replaces the list, so rounds that were sat out
        // leave the earlier bets ready to repeat.
        for (const LiveBet& bet : state.last->mine) items.push_back({bet.kind, bet.selection, bet.stake});
        Memory().lastBets[gameId_] = std::move(items);
    }
    // Runs once per new open round and clears the line left from the one before. While a request
    // is being sent the line stays, a pending notice is shown again, and a result keeps its place
    // until resultShownUntil_.
    if (state.open && state.open->id != shownRound_) {
        shownRound_ = state.open->id;
        if (!sending_) {
            if (notice_)
                Say(*notice_, true);
            else if (Kit::Time::RealTimeSinceStartup() > resultShownUntil_)
                Say("", true);
        }
        notice_.reset();
    }
    // The same last round comes with many polls; told_ lets its result be announced once per
    // board. This follows the clearing above, so a result arriving together with a new round stays
    // visible.
    if (state.last && state.last->Settled() && state.last->HasMyBets() && openedAt_ < state.last->endsAt &&
        told_.insert(state.last->id).second)
        TellResult(*state.last);
    RenderRound();
}

void LiveBetBoard::RenderRound() {
    if (round_)
        round_->SetText(state_ && state_->open ? Loc::T("ROUND {0}", state_->open->seq)
                                               : Loc::T("NEXT ROUND SOON"));
    RenderQuickStakes();
    RenderOdds();
    RenderHistory();
    RenderPicks();
}

void LiveBetBoard::RenderHistory() {
    if (!history_) return;
    history_->Clear();
    if (state_)
        for (const LiveHistory& h : state_->history) {
            if (h.numbers.size() != 10) continue;
            Element* draw = Box(*history_, "lv-draw");
            Text(*draw, "lv-draw__seq", std::to_string(h.seq));
            Element* balls = Box(*draw, "lv-draw__balls");
            for (int32_t n : h.numbers) {
                Element* ball = Box(*balls, "lv-draw__ball");
                ball->Style().backgroundColor = Ui(HorseColors::For(n));
                Text(*ball, "lv-draw__number", std::to_string(n));
            }
            Text(*draw, "lv-draw__facts",
                 Loc::T(Pk10::SumText(h.sum, h.sumBig, h.sumOdd)) + "   |   " +
                     Loc::T(Pk10::DragonsText(h.dragons)));
            // The loop ends at the first draw with exactly ten numbers, so one draw is shown at
            // most. The empty text below is reached only if there was none.
            return;
        }
    Text(*history_, "lv-empty", Loc::T("No results yet."));
}

void LiveBetBoard::SetCaption(const char* english) {
    // Translated only when it changes: the tick runs ten times a second.
    if (!countdownLabel_ || (caption_ && std::string_view(caption_) == english)) return;
    // Keeps the pointer and not a copy, so callers must pass string literals or text that lives as
    // long.
    caption_ = english;
    countdownLabel_->SetText(Loc::T(english));
}

// Works only from the stored state and the server clock, so the countdown runs smoothly between
// polls. There are four cases: no open round, not yet open, betting, and closed while the server
// has not yet sent the next state.
void LiveBetBoard::Tick() {
    ShowLive();
    const LiveRound* open = state_ && state_->open ? &*state_->open : nullptr;
    auto enable = [](Element* e, bool on) {
        if (e) e->SetEnabled(on);
    };
    if (!open) {
        if (countdown_) countdown_->SetText("-:--");
        SetCaption("NEXT ROUND SOON");
        enable(place_, false);
        return;
    }
    const bool picks = !chosen_.empty();
    if (ServerClock::NowMs() < open->opensAt) {
        if (countdown_) countdown_->SetText(ServerClock::Countdown(open->opensAt));
        if (countdown_) countdown_->RemoveClass("lv-clock__time--hot");
        SetCaption("BETTING OPENS IN");
        if (progressFill_) progressFill_->Style().width = Kit::UI::Length::Percent(100);
        if (progress_) progress_->RemoveClass("lv-progress--hot");
        enable(place_, false);
        enable(cancel_, picks);
        enable(continue_, false);
        SetPoll(PollSeconds);
        return;
    }
    // Zero or less means closed. The last ten seconds are marked hot, and from five seconds down
    // the poll quickens.
    const double until = ServerClock::SecondsUntil(open->closesAt);
    const bool hot = until > 0 && until <= 10;
    if (countdown_) {
        countdown_->SetText(ServerClock::Countdown(open->closesAt));
        countdown_->EnableClass("lv-clock__time--hot", hot);
    }
    if (progress_) progress_->EnableClass("lv-progress--hot", hot);
    // The bar shows the share of the betting time that is left: 15 s of a 60 s window give 25
    // percent. The window counts as at least 1 s, so equal opening and closing times cannot divide
    // by zero.
    const double window = std::max(1.0, static_cast<double>(open->closesAt - open->opensAt) / 1000.0);
    if (progressFill_)
        progressFill_->Style().width =
            Kit::UI::Length::Percent(static_cast<float>(std::clamp(until / window, 0.0, 1.0) * 100.0));
    if (until > 0) {
        SetCaption("BETTING CLOSES IN");
        enable(place_, !sending_ && picks && Amount() > 0);
        // Also enabled without picks when the round already holds bets of the player.
        enable(cancel_, !sending_ && (picks || !open->mine.empty()));
        const auto last = Memory().lastBets.find(gameId_);
        // Repeating needs stored bets for this game and a round other than continuedRound_, so the
        // same bets are not offered again for that round.
        enable(continue_, !sending_ && open->id != continuedRound_ && last != Memory().lastBets.end() &&
                              !last->second.empty());
        SetPoll(until <= 5 ? LastSecondsPoll : PollSeconds);
    } else {
        SetCaption("BETTING CLOSED - THE RACE IS STARTING");
        enable(place_, false);
        enable(cancel_, false);
        enable(continue_, false);
        SetPoll(ClosedPoll);
    }
}

void LiveBetBoard::ShowLive() {
    // The end is checked against the clock as well, because the stored state can still name a race
    // that finished since the last poll.
    const bool live = state_ && state_->running && ServerClock::NowMs() < state_->running->endsAt;
    if (watch_) watch_->EnableClass("lv-mode--live", live);
    if (watchDot_) Korvessa::UI::SetShown(*watchDot_, live);
}

// ---- into the race --------------------------------------------------------------------------------

void LiveBetBoard::OnWatch() {
    // A running race comes before the open round. If nothing runs, the player waits at the start
    // of the open round, but only until its betting closes.
    if (state_ && state_->running && ServerClock::NowMs() < state_->running->endsAt) {
        Enter(*state_->running);
        return;
    }
    if (state_ && state_->open && ServerClock::NowMs() < state_->open->closesAt) {
        EnterWaiting(*state_->open);
        return;
    }
    Say(Loc::T("No race is running now. The next race starts soon."), true);
}

// The configuration follows the first bet that names a runner. If none does, as with an empty
// list, runner stays 0 and the max turns it into 1.
RaceConfiguration LiveBetBoard::ConfigurationFor(const std::vector<LiveBet>& mine) const {
    int32_t runner = 0;
    for (const LiveBet& bet : mine)
        if (const int32_t n = Pk10::NumberOf(bet); n > 0) {
            runner = n;
            break;
        }
    return configure_(std::max(1, runner));
}

void LiveBetBoard::Enter(const LiveRound& round) {
    Keep();
    if (leaving_) return;
    // Without a seed the race cannot be replayed here, so the board stays; leaving_ is set only
    // after this check.
    const auto seed = round.Seed();
    if (!seed) return;
    leaving_ = true;
    const RaceConfiguration configuration = ConfigurationFor(round.mine);
    // Both the live round and the session are set up before the scene opens, so the race screen
    // finds them ready.
    LiveRace::Begin(gameId_, *state_, round);
    RaceSession::Begin(configuration, *seed);
    OpenRaceScene(gameId_, raceScene_);
}

void LiveBetBoard::EnterWaiting(const LiveRound& open) {
    Keep();
    if (leaving_) return;
    leaving_ = true;
    const RaceConfiguration configuration = ConfigurationFor(open.mine);
    LiveRace::BeginWaiting(gameId_, *state_, open);
    // The number depends on the round id alone, so the same round gives the same one: id 5 gives 5
    // * 7919 + 17 = 39612. The id is made unsigned first, so a very large one wraps round instead
    // of overflowing.
    const uint64_t placeholder = static_cast<uint64_t>(open.id) * 7919u + 17u;
    RaceSession::Begin(configuration, RaceSeed::From(placeholder));
    OpenRaceScene(gameId_, raceScene_);
}

void LiveBetBoard::Keep() {
    // Replaces the game's whole entry. Once the field is gone, amountShown_ supplies the text.
    Memory().kept[gameId_] = Kept{chosen_, stake_ ? stake_->Value() : amountShown_, forPlace_};
}

void LiveBetBoard::Restore() {
    const auto it = Memory().kept.find(gameId_);
    if (it == Memory().kept.end()) return;
    // Picks already chosen are not added twice, and the kept order is preserved.
    for (const std::string& key : it->second.picks)
        if (std::find(chosen_.begin(), chosen_.end(), key) == chosen_.end()) chosen_.push_back(key);
    if (stake_ && !it->second.amount.empty()) {
        // Set without notifying, so the change handler does not run and amountShown_ has to be
        // updated by hand on the next line.
        stake_->SetValueWithoutNotify(it->second.amount);
        amountShown_ = it->second.amount;
        stakeTouched_ = true;
    }
    forPlace_ = std::clamp(it->second.place, 1, 10);
}

void LiveBetBoard::TellResult(const LiveRound& round) {
    std::string text;
    if (round.result && !round.result->order.empty()) {
        const LiveFinish& first = round.result->order.front();
        // The name fills {2} and the number {1}, so round 12 won by runner 4 reads as round, name,
        // then 4 in brackets. Translations may order them differently but must keep these numbers.
        text = Loc::T("ROUND {0}: {2} ({1}) WON.", round.seq, first.number, Loc::Runner(first.name)) + " ";
    }
    text += round.myPayout > 0 ? Loc::T("You won {0} pts.", Kit::Text::N0(round.myPayout))
                               : Loc::T("Your bets did not win this time.");
    Say(text, round.myPayout > 0);
    // From here on the start of a new round leaves the line alone for ResultSeconds.
    resultShownUntil_ = Kit::Time::RealTimeSinceStartup() + ResultSeconds;
    if (round.myPayout > 0 && root_) {
        Element* host = Kit::UI::Query::First(*root_, [](Element& e) { return e.HasClass("kv-screen"); });
        // A payout below the stake is still money back: the net is checked before the subtraction.
        const int64_t net = round.myStake > 0 && round.myPayout < INT64_MIN + round.myStake
                                ? INT64_MIN
                                : round.myPayout - std::max<int64_t>(round.myStake, 0);
        Korvessa::UI::Celebration::Play(host ? host : root_, round.myPayout, net, CelebrateSeconds);
    }
}

void LiveBetBoard::ShowHelp() {
    Korvessa::UI::HowToPlayFacts facts;
    const LiveOdds odds = Odds();
    facts.Focus = gameId_;
    facts.Number = odds.number;
    facts.TwoSided = odds.twoSided;
    facts.DragonTiger = odds.dragonTiger;
    facts.SumBig = odds.sumBig;
    facts.SumSmall = odds.sumSmall;
    facts.SumOdd = odds.sumOdd;
    facts.SumEven = odds.sumEven;
    // The range is taken only from a non-empty list, as min_element would otherwise return the
    // end, which must not be read.
    if (!odds.sums.empty()) {
        facts.SumLow = *std::min_element(odds.sums.begin(), odds.sums.end());
        facts.SumHigh = *std::max_element(odds.sums.begin(), odds.sums.end());
    }
    facts.MaxBet = state_ ? state_->maxBet : 0;
    Korvessa::UI::Dialogs::ShowHowToPlay(root_, &facts);
}

// Returns a copy, with the defaults of LiveOdds until a state with odds has arrived, so callers
// need no check of their own.
LiveOdds LiveBetBoard::Odds() const { return state_ && state_->odds ? *state_->odds : LiveOdds{}; }

}  // namespace Games::HorseRacing
