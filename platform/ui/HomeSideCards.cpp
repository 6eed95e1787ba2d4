// The side column of the home tab: the game floor, the player's week, the wallet shortcuts and
// the latest results.

#include <cmath>

#include "kit/core/Time.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"
#include "platform/services/AccountPage.h"
#include "platform/services/Backend.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/Loc.h"
#include "platform/ui/HomeParts.h"
#include "platform/ui/HomeScreen.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using namespace Korvessa::Services;
using HomeParts::AddBox;
using HomeParts::AddText;

namespace {

// Returns a card holding only its translated title; callers append the content below it and add
// their own modifier class.
std::unique_ptr<Element> Card(const char* title) {
    auto card = std::make_unique<Element>();
    card->AddClass("hl-card");
    AddText(*card, "hl-card__title", Loc::T(title));
    return card;
}

// The value arrives already formatted and is shown as it is, while the caption is a text key
// translated here.
void Number(Element& parent, std::string value, const char* caption, bool gold) {
    Element* n = AddBox(parent, "hl-number");
    AddText(*n, "hl-number__value", std::move(value))->EnableClass("hl-number__value--gold", gold);
    AddText(*n, "hl-number__label", Loc::T(caption));
}

std::unique_ptr<Label> Ball(int32_t number) {
    auto ball = std::make_unique<Label>(std::to_string(number));
    ball->AddClass("fl-ball");
    const Kit::Color c = HomeScreen::RunnerColour(number);
    ball->Style().backgroundColor = ColorF(c.r, c.g, c.b, c.a);
    return ball;
}

// Gives "3,7,1" for three numbers and "" for none. It serves only to compare floor answers in
// OnFloor and is not displayed.
std::string Joined(const std::vector<HomeScreen::FloorNumber>& numbers) {
    std::string text;
    for (const auto& n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n.number);
    return text;
}

}  // namespace

// Runner 1 takes the first colour and 10 the last, then the list repeats: 11 looks like 1. Zero
// and negative numbers are raised to 1 first, so the index cannot become negative.
Kit::Color HomeScreen::RunnerColour(int32_t n) {
    static const Kit::Color colours[10] = {
        {0.91f, 0.3f, 0.3f, 1},  {0.25f, 0.56f, 0.95f, 1}, {0.3f, 0.76f, 0.46f, 1}, {0.97f, 0.62f, 0.16f, 1},
        {0.63f, 0.42f, 0.9f, 1}, {0.2f, 0.74f, 0.8f, 1},   {0.95f, 0.45f, 0.7f, 1}, {0.8f, 0.72f, 0.2f, 1},
        {0.55f, 0.6f, 0.68f, 1}, {0.6f, 0.38f, 0.26f, 1}};
    return colours[(std::max(n, 1) - 1) % 10];
}

// An unknown id gives an empty string, which BuildResultsCard takes as the signal to use the
// entry's own game name.
std::string HomeScreen::ShortGameName(const std::string& id) {
    if (id == "horse-racing") return "HORSE";
    if (id == "dog-racing") return "DOG";
    if (id == "fruit-machine") return "FRUIT";
    return {};
}

std::string HomeScreen::GameName(const std::string& id) {
    if (id == "horse-racing") return "HORSE RACING";
    if (id == "dog-racing") return "DOG RACING";
    if (id == "fruit-machine") return "FRUIT MACHINE";
    return {};
}

// The integer division cuts to two decimals instead of rounding up: 1,999,999 / 10,000 is 199,
// shown as "1.99M". 999,999 is still written in full, and so are negative values, as they fail
// both comparisons.
std::string HomeScreen::Compact(int64_t value) {
    if (value >= 1'000'000'000)
        return Kit::Text::FormatNumber(static_cast<double>(value / 10'000'000) / 100.0, "F2") + "B";
    if (value >= 1'000'000)
        return Kit::Text::FormatNumber(static_cast<double>(value / 10'000) / 100.0, "F2") + "M";
    return Kit::Text::N0(value);
}

// Keeps pointers to the week and results cards because OnRoundsChanged later replaces them in
// place. The floor and wallet cards depend on the server and are left out offline.
std::unique_ptr<Element> HomeScreen::BuildSide() {
    auto side = std::make_unique<Element>();
    side->AddClass("hl-side");
    if (online_) side->Add(BuildFloorCard());
    weekCard_ = side->Add(BuildWeekCard());
    if (online_) side->Add(BuildWalletCard());
    resultsCard_ = side->Add(BuildResultsCard());
    return side;
}

std::unique_ptr<Element> HomeScreen::BuildWeekCard() {
    const ActivityTotals totals = GameActivityLog::Totals(std::nullopt, true);
    auto card = Card("YOUR WEEK");
    card->AddClass("hl-card--week");
    Element* numbers = AddBox(*card, "hl-numbers");
    Number(*numbers, Kit::Text::N0(static_cast<int64_t>(totals.Rounds)), "ROUNDS", false);
    Number(*numbers, Kit::Text::N0(static_cast<int64_t>(totals.Wins)), "WINS", false);
    // Zero is written "+0" but stays plain; only a net gain is gold.
    Number(*numbers, Signed(totals.Net, true), "NET POINTS", totals.Net > 0);
    return card;
}

// With link set, a plain button is made and variant has no effect. The tab id serves twice: in the
// element name, such as "wallet-load", and as the page opened on a click.
std::unique_ptr<Element> HomeScreen::WalletButton(const char* text, const std::string& tab,
                                                  ButtonVariant variant, bool link) {
    std::unique_ptr<Kit::UI::Button> button;
    if (link) {
        button = std::make_unique<Kit::UI::Button>(Loc::T(text));
        button->AddClass("wl-link");
    } else {
        button = std::make_unique<PlatformButton>(Loc::T(text), variant);
        button->AddClass("wl-button");
    }
    button->SetName("wallet-" + tab);
    Kit::Weak<HomeScreen> self(this);
    button->OnClicked([self, tab] {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->OpenAccount(tab);
    });
    return button;
}

// Messages may come back after the screen has gone, hence the weak reference; Toast itself checks
// that there is still a root.
void HomeScreen::OpenAccount(const std::string& tab) {
    Kit::Weak<HomeScreen> self(this);
    AccountPage::Open(tab, [self](const std::string& message) {
        if (HomeScreen* s = self.Get()) s->Toast(Loc::T(message));
    });
}

std::unique_ptr<Element> HomeScreen::BuildWalletCard() {
    auto card = Card("WALLET");
    card->AddClass("hl-card--wallet");
    Element* row = AddBox(*card, "wl-row");
    row->Add(WalletButton("LOAD", "load", ButtonVariant::Primary));
    row->Add(WalletButton("WITHDRAW", "withdraw", ButtonVariant::Secondary));
    Element* links = AddBox(*card, "wl-links");
    links->Add(WalletButton("MY REQUESTS", "requests", ButtonVariant::Secondary, true));
    links->Add(WalletButton("HELP", "help", ButtonVariant::Secondary, true));
    return card;
}

std::unique_ptr<Element> HomeScreen::BuildResultsCard() {
    auto card = Card("LATEST RESULTS");
    card->AddClass("hl-card--results");
    const std::vector<GameActivityEntry> all = GameActivityLog::All();
    if (all.empty()) AddText(*card, "hl-card__text", Loc::T("Your latest rounds will appear here."));
    // Shows at most the first four entries, in the order the log returns them.
    for (std::size_t i = 0; i < all.size() && i < 4; ++i) {
        const GameActivityEntry& e = all[i];
        Element* row = AddBox(*card, "hl-res");
        row->EnableClass("hl-res--win", e.IsWin());
        const std::string shortName = ShortGameName(e.GameId());
        AddText(*row, "hl-res__game",
                Loc::T(shortName.empty() ? Kit::Text::ToUpperInvariant(e.GameName()) : shortName));
        AddText(*row, "hl-res__place", ResultText(e));
        const int64_t profit = e.Profit();
        // The gain class follows the profit and the row's win class follows IsWin, so the two are
        // decided independently.
        AddText(*row, "hl-res__net", Signed(profit, true))->EnableClass("hl-res__net--gain", profit > 0);
    }
    return card;
}

// Builds the card with "-" in place of figures and asks for the real ones at once. The label
// pointers, hotKey_ and rolling_ describe the newest card only, so they are all renewed together
// here.
std::unique_ptr<Element> HomeScreen::BuildFloorCard() {
    auto card = std::make_unique<Element>();
    card->AddClass("hl-card");
    card->AddClass("hl-card--floor");
    Element* head = AddBox(*card, "fl-head");
    AddText(*head, "hl-card__title", Loc::T("GAME FLOOR"))->Style().marginBottom = 0.0f;
    Element* live = AddBox(*head, "fl-live");
    Element* dot = AddBox(*live, "fl-live__dot");
    AddText(*live, "fl-live__text", Loc::T("LIVE"));
    Kit::Weak<Element> dotRef(dot);
    // Toggles the dimmed state every 700 ms, so the dot blinks with a period of 1.4 seconds. The
    // schedule belongs to the card.
    card->Schedule([dotRef] {
            if (Element* d = dotRef.Get())
                d->EnableClass("fl-live__dot--dim", !d->HasClass("fl-live__dot--dim"));
        })
        .Every(700);

    Element* online = AddBox(*card, "fl-online");
    floorOnline_ = AddText(*online, "fl-online__value", "-");
    floorOnlineCaption_ = AddText(*online, "fl-online__label", Loc::T("PLAYERS ONLINE"));
    Element* grid = AddBox(*card, "fl-grid");
    Kit::UI::Label* values[3] = {};
    const char* captions[3] = {"ROUNDS TODAY", "COINS WON TODAY", "BIGGEST WIN TODAY"};
    for (int i = 0; i < 3; ++i) {
        Element* stat = AddBox(*grid, "fl-stat");
        values[i] = AddText(*stat, "fl-stat__value", "-");
        AddText(*stat, "fl-stat__label", Loc::T(captions[i]));
        // Only the biggest win has a third line, naming the game it was won in.
        if (i == 2) floorBiggestGame_ = AddText(*stat, "fl-stat__game", "");
    }
    floorRounds_ = values[0];
    floorWon_ = values[1];
    floorBiggest_ = values[2];
    floorHot_ = AddBox(*card, "fl-hot");
    // Without this, a first answer equal to the previous card's would count as unchanged and leave
    // the new, empty box unfilled. The rolling entries go too, as they are keyed by the old card's
    // labels.
    hotKey_.reset();
    rolling_.clear();
    // Has to be set before AskFloor, which remembers the current card to match its answer against.
    floorCard_ = card.get();

    AskFloor();
    // Stops the previous card's poll before its handle is overwritten; afterwards it could no
    // longer be reached from here.
    floorPoll_.Pause();
    Kit::Weak<HomeScreen> self(this);
    // Asks every 8 seconds, but only while the home page is the one shown, so other tabs cause no
    // floor requests.
    floorPoll_ = card->Schedule([self] {
                         HomeScreen* s = self.Get();
                         if (!s || !s->Root()) return;
                         auto it = s->tabs_.find(TabHome);
                         if (it != s->tabs_.end() && IsShownSelf(*it->second)) s->AskFloor();
                     })
                     .StartingIn(8000)
                     .Every(8000);
    // Runs only while a figure rolls (Roll resumes it), so a still home is not woken 30 times a second.
    rollTick_ = card->Schedule([self] {
                        if (HomeScreen* s = self.Get(); s && s->Root()) s->RollStep();
                    })
                    .Every(33);
    rollTick_.Pause();
    return card;
}

// The answer is used only if the card it was asked for is still the newest and is attached to a
// panel. OnFloor writes through raw label pointers, so this check is what keeps it off the labels
// of a card that has been replaced. A failed answer leaves the old figures.
void HomeScreen::AskFloor() {
    if (!online_) return;
    Kit::Weak<HomeScreen> self(this);
    Kit::Weak<Element> card = floorCard_;
    Backend::Get("/api/floor", [self, card](const BackendResult& result) {
        HomeScreen* s = self.Get();
        Element* c = card.Get();
        if (!s || !s->Root() || !c || !c->GetPanel() || c != s->floorCard_.Get() || !result.Ok()) return;
        if (auto answer = result.Parse<FloorAnswer>()) s->OnFloor(*answer);
    });
}

// Caption and figure switch together at two players online. With 1 online and 40 today the card
// reads 40 "PLAYERS TODAY"; with 2 online it reads 2 "PLAYERS ONLINE". Taking the larger value
// keeps today's figure from falling below the number online.
void HomeScreen::OnFloor(const FloorAnswer& a) {
    floorOnlineCaption_->SetText(Loc::T(a.online < 2 ? "PLAYERS TODAY" : "PLAYERS ONLINE"));
    Roll(floorOnline_, static_cast<double>(a.online > 1 ? a.online : std::max(a.playersToday, a.online)));
    Roll(floorRounds_, static_cast<double>(a.roundsToday));
    Roll(floorWon_, static_cast<double>(a.paidToday));
    if (a.biggestWin && a.biggestWin->amount > 0) {
        Roll(floorBiggest_, static_cast<double>(a.biggestWin->amount));
        floorBiggestGame_->SetText(Loc::T(ShortGameName(a.biggestWin->gameId)));
    } else {
        // The entry has to go, or the next RollStep would write a number over the "-".
        rolling_.erase(floorBiggest_);
        floorBiggest_->SetText("-");
        floorBiggestGame_->SetText("");
    }
    // Sums up the hot and cold lists as text, for example "horse-racing:50:3,7/1" for 50 races,
    // hot 3 and 7, cold 1. If it matches the last one, the existing elements stay and are not
    // rebuilt at every poll. Win counts are not part of it, as they are not shown.
    std::string key;
    for (const FloorHot& h : a.hot) {
        if (!key.empty()) key += ";";
        key += h.gameId + ":" + std::to_string(h.races) + ":" +
               Joined(h.hot.value_or(std::vector<FloorNumber>{})) + "/" + Joined(h.cold);
    }
    if (hotKey_ && *hotKey_ == key) return;
    hotKey_ = key;
    floorHot_->Clear();
    for (const FloorHot& h : a.hot) {
        // Games with four races or fewer, or without a hot list, get no row. If that leaves the
        // box empty, the note below is omitted too.
        if (h.races <= 4 || !h.hot) continue;
        AddText(*floorHot_, "fl-hot__game", Loc::T(GameName(h.gameId)));
        Element* row = AddBox(*floorHot_, "fl-hot__row");
        Label* hot = AddText(*row, "fl-hot__tag", Loc::T("HOT"));
        hot->AddClass("fl-hot__tag--hot");
        for (const FloorNumber& n : *h.hot) row->Add(Ball(n.number));
        Label* cold = AddText(*row, "fl-hot__tag", Loc::T("COLD"));
        cold->AddClass("fl-hot__tag--cold");
        for (const FloorNumber& n : h.cold) row->Add(Ball(n.number));
    }
    if (floorHot_->ChildCount() > 0)
        AddText(*floorHot_, "fl-hot__note", Loc::T("Winners of the last 50 races"));
}

// Starts a count towards value. A label that has rolled before starts from its last target, even
// if that roll is unfinished; a target less than 0.5 away changes nothing and lets the current
// roll finish.
void HomeScreen::Roll(Label* label, double value) {
    const double target = value;
    auto it = rolling_.find(label);
    double from = 0;
    if (it != rolling_.end()) {
        from = it->second.to;
        if (std::abs(from - target) < 0.5) return;
    } else {
        // First roll of a label: its text is the starting point if, without commas, it is wholly a
        // number, so "1,234" gives 1234. "-" or "1.23M" is not, and the count starts at 92% of the
        // target: 920 for 1000.
        std::string digits;
        for (char c : label->Text())
            if (c != ',') digits += c;
        char* end = nullptr;
        const double parsed = digits.empty() ? 0 : std::strtod(digits.c_str(), &end);
        from = (!digits.empty() && end && *end == '\0') ? parsed : target * 0.92;
    }
    rolling_[label] = Rolling{from, target, static_cast<float>(Kit::Time::RealTimeSinceStartup())};
    // The tick pauses itself when nothing moves, so each new roll has to wake it.
    if (!rollTick_.IsActive()) rollTick_.Resume();
}

void HomeScreen::RollStep() {
    const double t = Kit::Time::RealTimeSinceStartup();
    bool moving = false;
    // Goes through a copy, so a change to rolling_ while a label is being updated cannot upset the
    // loop. Finished entries stay in the map, since Roll needs their target as its next starting
    // point.
    for (const auto& [label, r] : std::map<Label*, Rolling>(rolling_)) {
        // A roll lasts 1.1 seconds and slows towards its end. Halfway, p is 0.5 and ease is 1 -
        // 0.25 = 0.75, so a roll from 920 to 1000 shows 980. The clamp makes the last step land
        // exactly on the target.
        const double p = std::clamp((t - r.start) / 1.1, 0.0, 1.0);
        moving |= p < 1.0;
        const float q = 1.0f - static_cast<float>(p);
        const float ease = 1.0f - q * q;
        const double v = r.from + (r.to - r.from) * static_cast<double>(ease);
        const std::string text = Compact(Kit::Checked::SaturatingRound<int64_t>(v));
        // Large figures often look the same from one step to the next once shortened, so the label
        // is touched only when its text differs.
        if (label->Text() != text) label->SetText(text);
    }
    // Tested after the loop, so the final text has been written before the tick stops.
    if (!moving) rollTick_.Pause();
}

}  // namespace Korvessa::UI
