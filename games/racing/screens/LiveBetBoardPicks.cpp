// The betting side of the live board: the tabs and their pages, the place buttons, the cells and
// runner cards that make picks, the amount with its quick-stake chips, the total, and CONFIRM BET,
// CANCEL and CONTINUE.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "games/racing/engine/LiveBets.h"
#include "games/racing/engine/Pk10.h"
#include "games/racing/screens/BoardUi.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerClock.h"
#include "platform/ui/DrawRecords.h"
#include "platform/ui/InputComfort.h"
#include "platform/ui/Widgets.h"

namespace Games::HorseRacing {

using namespace BoardUi;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;
using Korvessa::Services::ServerClock;

namespace {

// The id ties a tab together: it keys tabButtons_ and tabPages_, and BuildTabs and ShowTab compare
// it with literals such as "number" and "records". Changing one means changing those literals too.
struct TabSpec {
    const char* id;
    const char* name;
    const char* note;
    const char* pageClasses;
};
// This order is the order of the tab buttons; BuildTabs creates the pages in an order of its own.
// An empty note gives a button without a note label.
constexpr TabSpec Tabs[] = {
    {"number", "HORSE NUMBERS", "1-10", "lv-page lv-page--number"},
    {"two", "TWO-SIDED", "", "lv-page lv-page--two2"},
    {"sum", "1ST + 2ND SUM", "", "lv-page lv-page--sum"},
    {"draws", "DRAWS", "", "lv-page lv-page--draws"},
    {"records", "BETTING RECORDS", "", "lv-page lv-page--records"},
};

std::string PlaceText(int32_t place) { return Loc::T(Pk10::PlaceName(place)); }

int64_t Balance() { return Korvessa::Services::PlatformServices::Wallet().Balance(); }

// Bets are held as "kind|selection" keys, split at the first bar: "number|3-7" gives "3-7" here
// and "number" from Head. A key without a bar has an empty tail.
std::string Tail(const std::string& key) {
    const size_t bar = key.find('|');
    return bar == std::string::npos ? std::string() : key.substr(bar + 1);
}
// A key without a bar is returned whole, so Head and Tail together still cover it.
std::string Head(const std::string& key) {
    const size_t bar = key.find('|');
    return bar == std::string::npos ? key : key.substr(0, bar);
}

}  // namespace

// ---- pure rules -----------------------------------------------------------------------------------

std::string LiveBetBoard::X(float value) { return Kit::Text::FormatNumber(value, "0.##"); }

// Shortens an amount only where one decimal loses nothing: 1500 becomes "1.5K", while 1550 is not
// a multiple of 100 and is written in full.
std::string LiveBetBoard::ChipText(int64_t a) {
    if (a <= 999'999) {
        if (a < 1000 || a % 100 != 0) return Kit::Text::N0(a);
        return Kit::Text::FormatNumber(static_cast<double>(a) / 1000.0, "0.#") + "K";
    }
    // From a million up, M needs a multiple of 100,000: 1,200,000 gives "1.2M", but 1,250,000
    // would lose a digit and falls through to "1250K".
    if (a % 100'000 == 0) return Kit::Text::FormatNumber(static_cast<double>(a) / 1'000'000.0, "0.#") + "M";
    if (a % 100 != 0) return Kit::Text::N0(a);
    return Kit::Text::FormatNumber(static_cast<double>(a) / 1000.0, "0.#") + "K";
}

// Stretches the chips so that a whole number of them fills the viewport. With w 430, base 74, gap
// 6 and 8 chips, 5 fit, so the width is 430 / 5 - 6 = 80 and the step 86. With fewer chips than
// would fit, they share the full width instead.
LiveBetBoard::ChipSizes LiveBetBoard::FitChips(float w, int chips, float base, float gap) {
    if (chips <= 0 || w <= 1) return {};
    // The 0.01 keeps float rounding from losing a chip when w is an exact multiple of the slot.
    // The minimum of 1 avoids a division by zero when not even one slot fits.
    const int visible = std::max(1, static_cast<int>(std::floor((w + 0.01f) / (base + gap))));
    const float width = w / static_cast<float>(std::min(visible, chips)) - gap;
    return {width, gap + width};
}

// Rounds a scroll offset to the nearest chip edge. With step 80, 8 chips and a viewport of 400,
// offset 130 is 1.625 steps and goes to 160; the furthest target is 640 - 400 = 240.
float LiveBetBoard::SnapTarget(float offset, float step, int chips, float viewport) {
    if (step <= 0) return offset;
    const float n = std::nearbyint(offset / step);
    // When the chips all fit, the difference is zero or negative; the floor of zero pins the row
    // to its start and keeps the bounds of the clamp below in order.
    const float limit = std::max(0.0f, step * static_cast<float>(chips) - viewport);
    return std::clamp(n * step, 0.0f, limit);
}

// Tells whether a key is a two-sided bet filed under this place: "big|3" belongs to 3. A dragon or
// tiger bet counts for the place in its key, not for its opponent, so "dragon|2" is not counted
// under 9. Sum bets have other kinds and never match.
bool LiveBetBoard::IsTwoSidedOf(std::string_view key, int32_t place) {
    const size_t bar = key.find('|');
    if (bar == std::string_view::npos || key.find('|', bar + 1) != std::string_view::npos) return false;
    const std::string_view kind = key.substr(0, bar);
    if (key.substr(bar + 1) != std::to_string(place)) return false;
    return kind == "small" || kind == "big" || kind == "odd" || kind == "even" || kind == "dragon" ||
           kind == "tiger";
}

// Drops every other character and joins what is left, so "1,250" becomes "1250". Digits beyond
// MaxAmountLength are cut off at the end.
std::string LiveBetBoard::DigitsOnly(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9' && digits.size() < MaxAmountLength) digits += c;
    return digits;
}

// Returns 0 for whatever cannot be used: no field yet, empty text, stray characters or a number
// too large. Callers therefore treat 0 as "no amount" and need no separate error.
int64_t LiveBetBoard::Amount() const {
    if (!stake_) return 0;
    const std::string& text = stake_->Value();
    int64_t value = 0;
    // from_chars reports failure through its result instead of throwing. It also stops quietly at
    // the first non-digit, which is why the end pointer is compared below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

// ---- building -------------------------------------------------------------------------------------

void LiveBetBoard::BuildTabs(Element& menu, Element& area, std::unique_ptr<Element> grid) {
    // The id is copied into a string because the click handler outlives the loop and uses it as
    // the key for ShowTab.
    for (const TabSpec& tab : Tabs) {
        const std::string id = tab.id;
        Kit::UI::Button* button = Button(menu, "lv-mode", "tab-" + id);
        const std::string name = Loc::T(id == "number" && gameId_ == "dog-racing" ? std::string("DOG NUMBERS")
                                                                                  : std::string(tab.name));
        Label* label = Text(*button, "lv-mode__name", name);
        // The test runs on the translated name, so which tabs get the single-word style depends on
        // the language.
        if (name.find(' ') == std::string::npos) label->AddClass("lv-mode__name--word");
        if (*tab.note) Text(*button, "lv-mode__note", tab.note);
        button->OnClicked([this, id] { ShowTab(id); });
        tabButtons_[id] = button;
    }

    // One row of places serves both the number and the two-sided page, so it sits beside the pages
    // and ShowTab hides it for the other tabs.
    placesBox_ = Box(area, "lv-places");
    for (int32_t place = 1; place <= 10; ++place) {
        Kit::UI::Button* button = Button(*placesBox_, "lv-placebtn", "place-" + std::to_string(place));
        Text(*button, "lv-placebtn__name", PlaceText(place));
        // RenderPicks fetches this label as child 1 and casts it, so it must stay the second child
        // of the button.
        Text(*button, "lv-placebtn__count", "");
        button->OnClicked([this, place] {
            forPlace_ = place;
            RenderPicks();
        });
        placeButtons_[place] = button;
    }

    // Creates a page and registers it for ShowTab. The search result is dereferenced unchecked, so
    // the id must be one of those in Tabs.
    auto page = [&](const char* id) {
        const TabSpec& spec = *std::find_if(std::begin(Tabs), std::end(Tabs),
                                            [id](const TabSpec& t) { return std::string_view(t.id) == id; });
        Element* p = Box(area, spec.pageClasses);
        tabPages_[id] = p;
        return p;
    };

    Element* numbers = page("number");
    // The grid arrives with ownership and moves into the page. Its earlier classes are removed
    // first so that their styles do not mix with this layout.
    if (grid) {
        grid->ClearClasses();
        grid->AddClass("lv-grid");
        numbers->Add(std::move(grid));
    }
    // runners_ must be filled before this runs. Runners without a card get no mark, which is why
    // RenderPicks looks marks_ up with find.
    for (const Runner& runner : runners_) {
        if (!runner.Card) continue;
        marks_[runner.Number] = Text(*runner.Card, "lv-mark", "");
        cardOdds_.push_back(Text(*runner.Card, "lv-cardodds", ""));
    }

    // All ten rows are built once and kept; RenderPicks shows the one that belongs to forPlace_.
    Element* two = page("two");
    for (int32_t place = 1; place <= 10; ++place) {
        Element* row = Box(*two, "lv-pk__cells lv-two");
        twoRows_[place] = row;
        const std::string p = std::to_string(place);
        Cell(*row, "big", p, PlaceText(place) + " " + Loc::T("BIG"), "6-10");
        Cell(*row, "small", p, PlaceText(place) + " " + Loc::T("SMALL"), "1-5");
        Cell(*row, "odd", p, PlaceText(place) + " " + Loc::T("ODD"), "1,3,5,7,9");
        Cell(*row, "even", p, PlaceText(place) + " " + Loc::T("EVEN"), "2,4,6,8,10");
        // A place is matched with its mirror, 11 - place: 2 against 9. Places 6 to 10 would only
        // repeat the same five pairs, so they get no such cells.
        if (place <= 5) {
            Cell(*row, "dragon", p, Loc::T("DRAGON"),
                 Loc::T("{0} v {1}", PlaceText(place), PlaceText(11 - place)));
            Cell(*row, "tiger", p, Loc::T("TIGER"),
                 Loc::T("{0} v {1}", PlaceText(11 - place), PlaceText(place)));
        }
    }

    page("draws")->Add(Korvessa::UI::DrawRecords::Inline(gameId_));
    // The page is left empty here; ShowTab fills it when the tab is opened.
    recordsPage_ = page("records");

    Element* sum = page("sum");
    Element* flags = Box(*sum, "lv-pk__cells lv-sumflags");
    // These four bets need no selection, so their keys end in the bar, as in "sumBig|", and their
    // tail is empty.
    Cell(*flags, "sumBig", "", Loc::T("BIG") + " 12-19", "");
    Cell(*flags, "sumSmall", "", Loc::T("SMALL") + " 3-11", "");
    Cell(*flags, "sumOdd", "", Loc::T("ODD"), "");
    Cell(*flags, "sumEven", "", Loc::T("EVEN"), "");
    Element* sums = Box(*sum, "lv-sums");
    // The first two places hold different numbers from 1 to 10, so their sum runs from 1 + 2 = 3
    // to 10 + 9 = 19.
    for (int32_t total = 3; total <= 19; ++total)
        Cell(*sums, "sum", std::to_string(total), std::to_string(total), "");
}

// Makes a button for one possible bet. The key stored in cells_ is built the same way as in Pick,
// and RenderPicks depends on that match to light the cell.
Kit::UI::Button* LiveBetBoard::Cell(Element& parent, const std::string& kind, const std::string& selection,
                                    const std::string& name, const std::string& hint) {
    Kit::UI::Button* cell = Button(parent, "lv-cell", "pick-" + kind + "-" + selection);
    // The two classes separate opposite sides of a bet, such as big and small; plain sum cells get
    // neither.
    if (kind == "big" || kind == "odd" || kind == "dragon" || kind == "sumBig" || kind == "sumOdd")
        cell->AddClass("lv-cell--a");
    if (kind == "small" || kind == "even" || kind == "tiger" || kind == "sumSmall" || kind == "sumEven")
        cell->AddClass("lv-cell--b");
    Text(*cell, "lv-cell__name", name);
    // Stays blank until RenderOdds writes to it as child 1, so it has to come straight after the
    // name.
    Text(*cell, "lv-cell__odds", "");
    if (!hint.empty()) Text(*cell, "lv-cell__hint", hint);
    // A second cell with the same kind and selection would replace this entry and no longer let
    // the first one be updated.
    cells_[kind + "|" + selection] = cell;
    cell->OnClicked([this, kind, selection] { Pick(kind, selection); });
    return cell;
}

// Builds the message line, the amount row and the action row, and wires them to their handlers.
// RenderTotal, RenderChips and Amount test their elements for null and so tolerate calls made
// before this.
void LiveBetBoard::BuildBar(Element& main) {
    Element* bar = Box(main, "lv-bar");
    message_ = Text(*bar, "lv-message", "");
    message_->SetName("lv-message");

    Element* amountRow = Box(*bar, "lv-bar__row lv-bar__row--amount");
    Element* stakeBox = Box(*amountRow, "lv-stakebox");
    stake_ = stakeBox->AddNew<Kit::UI::TextField>();
    stake_->AddClass("lv-stake");
    stake_->SetName("lv-amount");
    stake_->SetMaxLength(MaxAmountLength);
    stake_->SetSelectAllOnFocus(true);
    stake_->SetKeyboardType(Kit::UI::KeyboardType::NumberPad);
    stake_->SetPlaceholder(Loc::T("AMOUNT"));
    stake_->OnValueChanged([this](const std::string& value) { OnAmountChanged(value); });
    // Selecting on focus does not cover a tap in a field that already has focus; this does, so
    // typing replaces the old amount in both cases.
    stake_->RegisterCallback<Kit::UI::PointerUpEvent>(
        [this](Kit::UI::PointerUpEvent&) { stake_->SelectAll(); });
    // The handler is empty, so it places no bet on Enter.
    Korvessa::UI::InputComfort::OnEnter(stake_.Get(), [] {});
    Text(*stakeBox, "lv-stakebox__cap", Loc::T("TYPE YOUR AMOUNT"));

    chipScroll_ = amountRow->AddNew<Kit::UI::ScrollView>(Kit::UI::ScrollViewMode::Horizontal);
    chipScroll_->AddClass("lv-chipscroll");
    chipScroll_->SetHorizontalScrollerVisibility(Kit::UI::ScrollerVisibility::Hidden);
    chipScroll_->SetVerticalScrollerVisibility(Kit::UI::ScrollerVisibility::Hidden);
    chips_ = chipScroll_->ContentContainer();
    chips_->AddClass("lv-chips");
    // Chip widths follow from the viewport width, which is known only after layout and changes
    // with it.
    chipScroll_->ContentViewport().RegisterCallback<Kit::UI::GeometryChangedEvent>(
        [this](Kit::UI::GeometryChangedEvent&) { SizeChips(); });
    // Listening on the way down lets the scroll view see the release before a chip under the
    // pointer handles it.
    chipScroll_->RegisterCallback<Kit::UI::PointerUpEvent>([this](Kit::UI::PointerUpEvent&) { SnapChips(); },
                                                           Kit::UI::TrickleDown::Yes);
    // A drag can also end by losing the pointer capture, without a release arriving here.
    chipScroll_->RegisterCallback<Kit::UI::PointerCaptureOutEvent>(
        [this](Kit::UI::PointerCaptureOutEvent&) { SnapChips(); });

    Element* actions = Box(*bar, "lv-bar__row lv-bar__row--actions");
    cancel_ = Button(*actions, "lv-act2__btn lv-act2__btn--cancel", "lv-cancel");
    cancel_->SetText(Loc::T("CANCEL"));
    cancel_->OnClicked([this] { OnCancel(); });
    continue_ = Button(*actions, "lv-act2__btn lv-act2__btn--continue", "lv-continue");
    continue_->SetText(Loc::T("CONTINUE"));
    continue_->OnClicked([this] { OnContinue(); });
    // The button has no text of its own; the total and the caption are labels inside it.
    place_ = actions->AddNew<Korvessa::UI::PlatformButton>(std::string());
    place_->AddClass("lv-place");
    place_->SetName("lv-confirm");
    total_ = Text(*place_, "lv-place__sum", "");
    Text(*place_, "lv-place__go", Loc::T("CONFIRM BET"));
    place_->OnClicked([this] { Place(); });
}

// ---- tabs and picks -------------------------------------------------------------------------------

void LiveBetBoard::ShowTab(const std::string& tab) {
    tab_ = tab;
    for (auto& [id, button] : tabButtons_) button->EnableClass("lv-mode--on", id == tab);
    for (auto& [id, page] : tabPages_) Korvessa::UI::SetShown(*page, id == tab);
    if (placesBox_) Korvessa::UI::SetShown(*placesBox_, tab == "number" || tab == "two");
    if (tab == "records" && recordsPage_) {
        // The reply may come after the page is gone. The weak reference lets the check answer
        // false then, and also once the page is off its panel.
        Kit::Weak<Element> page(recordsPage_);
        FillRecords(recordsPage_, [page] { return page.Get() && page->GetPanel(); });
    }
    RenderPicks();
}

// Handles a tap on a runner's card as a pick for the current place: with forPlace_ 3, runner 7
// becomes "number|3-7". From another tab it first switches to the number page, where the mark can
// be seen.
void LiveBetBoard::Toggle(int32_t runner) {
    if (sending_) return;
    if (tab_ != "number") ShowTab("number");
    Pick("number", std::to_string(forPlace_) + "-" + std::to_string(runner));
}

// Works as a switch: picking a key again removes it, so chosen_ holds no duplicates. The keys keep
// the order of picking, which is also the order Place sends them in.
void LiveBetBoard::Pick(const std::string& kind, const std::string& selection) {
    // The picks are frozen while a request runs. A successful Place clears chosen_ whole, so a
    // pick added in the meantime would vanish without having been sent.
    if (sending_) return;
    const std::string key = kind + "|" + selection;
    const auto it = std::find(chosen_.begin(), chosen_.end(), key);
    if (it != chosen_.end())
        chosen_.erase(it);
    else
        chosen_.push_back(key);
    RenderPicks();
}

// Redraws cells, place counts, cards and rows from chosen_ and forPlace_ alone, so it must be
// called after either changes. It ends with the total, which depends on the number of picks.
void LiveBetBoard::RenderPicks() {
    auto picked = [this](const std::string& key) {
        return std::find(chosen_.begin(), chosen_.end(), key) != chosen_.end();
    };
    for (auto& [key, cell] : cells_) cell->EnableClass("lv-cell--on", picked(key));
    for (auto& [place, button] : placeButtons_) {
        button->EnableClass("lv-placebtn--on", place == forPlace_);
        // The closing dash keeps places apart: "number|1-" does not match "number|10-3", while
        // "number|1" would.
        const std::string prefix = "number|" + std::to_string(place) + "-";
        int count = 0;
        // The condition adds 0 or 1. A key cannot pass both tests, as the kinds differ, so no bet
        // is counted twice.
        for (const std::string& key : chosen_)
            count += key.compare(0, prefix.size(), prefix) == 0 || IsTwoSidedOf(key, place);
        auto* label = static_cast<Label*>(button->ChildAt(1));
        label->SetText(count > 0 ? std::to_string(count) : std::string());
        Korvessa::UI::SetShown(*label, count > 0);
    }
    // Cards show the current place only: a runner picked for place 3 loses its mark when place 4
    // is chosen, though the pick stays in chosen_.
    for (const Runner& runner : runners_) {
        const bool on = picked("number|" + std::to_string(forPlace_) + "-" + std::to_string(runner.Number));
        if (runner.Select) runner.Select(on);
        if (const auto mark = marks_.find(runner.Number); mark != marks_.end()) {
            mark->second->SetText(on ? PlaceText(forPlace_) : std::string());
            Korvessa::UI::SetShown(*mark->second, on);
        }
    }
    for (auto& [place, row] : twoRows_) Korvessa::UI::SetShown(*row, place == forPlace_);
    RenderTotal();
}

// Takes the odds once so that all labels agree, then splits each cell's key for the lookup. The
// cards share the single number odds, as those do not vary by runner.
void LiveBetBoard::RenderOdds() {
    const LiveOdds odds = Odds();
    for (auto& [key, cell] : cells_)
        static_cast<Label*>(cell->ChildAt(1))->SetText("x" + X(Pk10::OddsFor(Head(key), Tail(key), odds)));
    for (Label* label : cardOdds_) label->SetText("x" + X(odds.number));
}

// Shows picks times amount and marks whether the bet can be paid. It depends on the picks, the
// amount, the balance and state_.
void LiveBetBoard::RenderTotal() {
    if (!total_) return;
    const int64_t n = static_cast<int64_t>(chosen_.size());
    const int64_t a = Amount();
    const int64_t total = n * a;
    if (n == 0) {
        total_->SetText(Loc::T("Pick your bets on the board."));
        Korvessa::UI::SetShown(*total_, false);
    } else {
        total_->SetText(Loc::T(n == 1 ? "{0} bet x {1} = {2} pts" : "{0} bets x {1} = {2} pts", n,
                               Kit::Text::N0(a), Kit::Text::N0(total)));
        Korvessa::UI::SetShown(*total_, true);
    }
    // The amount has at most 12 digits, so total fits; what the server says is placed is checked.
    const int64_t placed = state_ && state_->open ? std::max<int64_t>(state_->open->myStake, 0) : 0;
    // Compares before adding, so that a huge placed stake ends at the maximum instead of
    // overflowing.
    const int64_t withPlaced = placed > INT64_MAX - total ? INT64_MAX : total + placed;
    // The limit covers the round as a whole: with maxBet 1000 and 600 already placed, two bets of
    // 250 make 1100 and are too much. A maxBet of 0 or less sets no limit here.
    const bool shortOf =
        n > 0 && (Balance() < total || (state_ && state_->maxBet > 0 && state_->maxBet < withPlaced));
    total_->EnableClass("lv-total--short", shortOf);
    total_->EnableClass("lv-total--ready", n > 0 && !shortOf && a > 0);
}

// ---- amount and chips -----------------------------------------------------------------------------

void LiveBetBoard::OnAmountChanged(const std::string& value) {
    // Writing the filtered text back without notifying keeps this handler from calling itself.
    const std::string digits = DigitsOnly(value);
    if (digits != value) stake_->SetValueWithoutNotify(digits);
    amountShown_ = digits;
    // From now on the amount is the player's, and RenderQuickStakes no longer fills in a default.
    stakeTouched_ = true;
    RenderChips();
    RenderTotal();
}

// Rebuilds the chips only when the list of amounts differs from the one shown, compared as joined
// text such as "100,500". Repeated calls with the same list leave the buttons and the scroll
// position alone; an empty list keeps the old chips.
void LiveBetBoard::RenderQuickStakes() {
    if (!state_ || !stake_) return;
    std::string key;
    for (int64_t q : state_->quickStakes) key += (key.empty() ? "" : ",") + std::to_string(q);
    if (!key.empty() && key != chipsKey_) {
        // The first quick stake becomes the default only while the player has entered nothing. It
        // is set without notifying, so stakeTouched_ is not raised by it.
        if (!stakeTouched_ && Amount() <= 0) {
            amountShown_ = std::to_string(state_->quickStakes.front());
            stake_->SetValueWithoutNotify(amountShown_);
        }
        chipsKey_ = key;
        chips_->Clear();
        for (int64_t amount : state_->quickStakes) {
            auto* chip = chips_->AddNew<Kit::UI::Button>(ChipText(amount));
            chip->AddClass("lv-chip");
            chip->SetName("chip-" + std::to_string(amount));
            // RenderChips reads this back as int64_t, and any_cast needs exactly that type;
            // another integer type would leave the chip unlit.
            chip->UserData() = amount;
            chip->OnClicked([this, amount] {
                // Setting the value with notification sends a chip tap through OnAmountChanged,
                // the same path as typing.
                if (!sending_) stake_->SetValue(std::to_string(amount));
            });
        }
        RenderChips();
        // New chips need not change the size of the viewport, so its geometry callback cannot be
        // relied on to size them.
        chips_->Schedule([this] { SizeChips(); });
    }
    // Outside the rebuild above because maxBet can change while the chips stay the same.
    stake_->SetPlaceholder(state_->maxBet <= 0 ? Loc::T("AMOUNT") : "1-" + std::to_string(state_->maxBet));
}

// Lights the chip by comparing amounts, so typing 500 lights the 500 chip just as tapping it does.
void LiveBetBoard::RenderChips() {
    if (!chips_) return;
    const int64_t a = Amount();
    for (int k = 0; k < chips_->ChildCount(); ++k) {
        Element* chip = chips_->ChildAt(k);
        const auto* amount = std::any_cast<int64_t>(&chip->UserData());
        chip->EnableClass("lv-chip--on", amount && *amount == a);
    }
}

// Applies FitChips to the current viewport. It does nothing until there are chips and a laid-out
// width, so it is called from both the geometry event and RenderQuickStakes.
void LiveBetBoard::SizeChips() {
    if (!chipScroll_ || !chips_ || chips_->ChildCount() == 0) return;
    const float w = chipScroll_->ContentViewport().Layout().width;
    if (w <= 1) return;
    float base = 74, gap = 6;
    // The base size depends on classes of the enclosing screen, found by walking up the parents.
    // Phone is tested first and wins over low height; without such a screen the defaults stay.
    for (Element* e = chips_; e; e = e->Parent())
        if (e->HasClass("kv-screen")) {
            if (e->HasClass("kv-phone"))
                base = 58, gap = 5;
            else if (e->HasClass("kv-lowh"))
                base = 60, gap = 6;
            break;
        }
    const int count = chips_->ChildCount();
    const ChipSizes sizes = FitChips(w, count, base, gap);
    chipStep_ = sizes.step;
    for (int k = 0; k < count; ++k) {
        auto& s = chips_->ChildAt(k)->Style();
        // Width, minimum width and zero flex fix the size so that layout cannot stretch or squeeze
        // a chip. With the gap as left margin, a chip takes up exactly one step.
        s.width = sizes.width;
        s.minWidth = sizes.width;
        s.flexGrow = 0;
        s.flexShrink = 0;
        s.marginLeft = gap;
        s.marginRight = 0;
    }
    auto& c = chips_->Style();
    c.marginLeft = 0;
    c.marginRight = 0;
    c.marginBottom = 0;
    c.paddingRight = 2;
    c.minWidth = w;
    // Has to equal step times count, the content length SnapTarget assumes for its limit.
    c.width = chipStep_ * static_cast<float>(count);
    // A new step moves the chip edges, so the old offset may now cut through a chip.
    SnapChips();
}

// Aligns the row after a drag or resize, using the step stored by SizeChips; without a positive
// step there is nothing to align to.
void LiveBetBoard::SnapChips() {
    if (!chipScroll_ || chipStep_ <= 0) return;
    auto snap = [this] {
        const float offset = chipScroll_->ScrollOffset().x;
        const float target = SnapTarget(offset, chipStep_, chips_->ChildCount(),
                                        chipScroll_->ContentViewport().Layout().width);
        // Differences up to half a unit count as aligned and are left alone.
        if (std::abs(target - offset) > 0.5f) chipScroll_->SetScrollOffset({target, 0});
    };
    // Runs twice because the row can still be moving after the release: the later run corrects an
    // offset that changed after the first.
    chipScroll_->Schedule(snap).StartingIn(60);
    chipScroll_->Schedule(snap).StartingIn(400);
}

// ---- actions --------------------------------------------------------------------------------------

bool LiveBetBoard::BettingOpen() const {
    // Measured by the server's clock, so a wrong device clock does not shift the deadline. At
    // exactly 0 seconds betting is closed.
    return state_ && state_->open && ServerClock::SecondsUntil(state_->open->closesAt) > 0;
}

// Sends the picks as one request. With nothing to send, or a request running, it returns silently;
// a closed round or a low balance gets a message.
void LiveBetBoard::Place() {
    const int64_t a = Amount();
    if (!state_ || !state_->open || sending_ || a <= 0 || chosen_.empty()) return;
    if (!BettingOpen()) {
        Say(Loc::T("Betting for this round has closed. Bet on the next one."), false);
        return;
    }
    // The amount applies to each pick: three picks at 500 need 1500.
    if (Balance() < a * static_cast<int64_t>(chosen_.size())) {
        Say(Loc::T("Not enough points for these bets."), false);
        return;
    }
    std::vector<LiveBetItem> items;
    for (const std::string& key : chosen_) items.push_back({Head(key), Tail(key), a});
    // Set before the call so that a second tap, a new pick, CANCEL or CONTINUE is refused until
    // the reply arrives.
    sending_ = true;
    if (place_) place_->SetEnabled(false);
    Say(Loc::T("Placing your bet..."), true);
    // The reply can outlive the board. The callback holds only a weak reference and must test it
    // before touching any member.
    std::weak_ptr<bool> alive = alive_;
    LiveBets::Place(
        gameId_, state_->open->id, items,
        [this, alive](bool ok, std::optional<std::string> message, std::optional<LiveRound> round) {
            if (!alive.lock()) return;
            sending_ = false;
            if (leaving_) return;
            if (ok) {
                Say(Loc::T("Bet placed! When the timer reaches 0:00 the race opens by itself."), true);
                // Cleared on success only; after a refusal the picks remain and can be sent again.
                chosen_.clear();
                RenderPicks();
                // The board may have moved on to the next round while waiting; the returned round
                // is then ignored rather than put over the newer one.
                if (round && state_ && state_->open && round->id == state_->open->id) {
                    state_->open = *round;
                    RenderRound();
                }
            } else {
                Say(Loc::T(message.value_or(std::string())), false);
            }
            // Asks for fresh state at once after success and failure alike, instead of waiting for
            // the next regular poll.
            if (auto* p = Poller()) p->Now();
        });
}

// Works in two stages: picks not yet sent are dropped locally first, and only a press with no
// picks left asks the server to cancel the bets already placed.
void LiveBetBoard::OnCancel() {
    if (sending_) return;
    if (!chosen_.empty()) {
        chosen_.clear();
        RenderPicks();
        Say("", true);
        return;
    }
    // Without placed bets in the open round there is nothing to cancel, so no request is sent.
    if (!state_ || !state_->open || state_->open->mine.empty()) return;
    if (!BettingOpen()) {
        Say(Loc::T("Betting for this round has closed: the bets can no longer be cancelled."), false);
        return;
    }
    sending_ = true;
    Say(Loc::T("Cancelling your bets..."), true);
    std::weak_ptr<bool> alive = alive_;
    LiveBets::Cancel(
        gameId_, state_->open->id,
        [this, alive](bool ok, std::optional<std::string> message, std::optional<LiveRound> round,
                      int64_t refunded) {
            if (!alive.lock()) return;
            sending_ = false;
            if (leaving_) return;
            if (!ok) {
                Say(Loc::T(message.value_or(std::string())), false);
            } else {
                Say(Loc::T("Your bets on this round are cancelled: {0} pts back.", Kit::Text::N0(refunded)),
                    true);
                if (round && state_ && state_->open && round->id == state_->open->id) {
                    state_->open = *round;
                    RenderRound();
                }
            }
            if (auto* p = Poller()) p->Now();
        });
}

// Repeats the bets from LastBets with their own stakes, ignoring the amount field, and leaves the
// current picks in chosen_ as they are.
void LiveBetBoard::OnContinue() {
    const std::vector<LiveBetItem>* last = LastBets(gameId_);
    // A round can be continued once. The mark is set on success only, so a failed attempt may be
    // repeated.
    if (!state_ || !state_->open || sending_ || state_->open->id == continuedRound_ || !last) return;
    if (!BettingOpen()) {
        Say(Loc::T("Betting for this round has closed. Bet on the next one."), false);
        return;
    }
    // A negative stake or an overflowing sum turns the total into the maximum, which fails the
    // balance test below for any smaller balance.
    int64_t total = 0;
    for (const LiveBetItem& bet : *last) {
        if (bet.stake < 0 || total > INT64_MAX - bet.stake) {
            total = INT64_MAX;
            break;
        }
        total += bet.stake;
    }
    if (Balance() < total) {
        Say(Loc::T("Not enough points for these bets."), false);
        return;
    }
    sending_ = true;
    Say(Loc::T("Placing your bet..."), true);
    // A copy, so the request does not depend on what the pointer from LastBets refers to later.
    const std::vector<LiveBetItem> bets = *last;
    const int64_t roundId = state_->open->id;
    std::weak_ptr<bool> alive = alive_;
    LiveBets::Place(gameId_, roundId, bets,
                    [this, alive, roundId, count = bets.size(), total](
                        bool ok, std::optional<std::string> message, std::optional<LiveRound> round) {
                        if (!alive.lock()) return;
                        sending_ = false;
                        if (leaving_) return;
                        if (!ok) {
                            Say(Loc::T(message.value_or(std::string())), false);
                        } else {
                            // Uses the id captured at sending, since state_->open may be another
                            // round by now.
                            continuedRound_ = roundId;
                            Say(Loc::T("Last round's bets placed again: {0} bets, {1} pts.",
                                       static_cast<int64_t>(count), Kit::Text::N0(total)),
                                true);
                            if (round && state_ && state_->open && round->id == state_->open->id) {
                                state_->open = *round;
                                RenderRound();
                            }
                        }
                        if (auto* p = Poller()) p->Now();
                    });
}

}  // namespace Games::HorseRacing
