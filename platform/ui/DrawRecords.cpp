/*
 * Fetches a game's recent draws and keeps them up to date as rows in a dialog or an inline box.
 * Show and Inline each create a shared List with two tests, one for being attached and one for
 * being visible, and hand it to Fill. Fill adds a status line and a row container, loads at once
 * and then polls through a timer on the container. Each answer goes to Answered, which drops it if
 * the element has left its panel and rebuilds the rows only when the newest draw differs. The
 * timer and pending requests own the List, while the List refers to its elements weakly, so it
 * never keeps them alive.
 */
#include "platform/ui/DrawRecords.h"

#include <functional>

#include "kit/core/Weak.h"
#include "kit/text/Utf8.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/ui/DateTexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumberChips.h"

namespace Korvessa::UI {

KIT_JSON_RECORD(DrawRecords::Row, seq, at, winner, odd, small, top, name, numbers, sum, sumBig, sumOdd,
                dragons, sideNumber, side, multiplier)
KIT_JSON_RECORD(DrawRecords::Answer, serverTime, rounds)

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;

namespace {

// One list in progress: lives with its element (the dialog's overlay or the inline box).
struct List {
    std::string gameId;
    // Whether the element is still in a panel; tested before an answer touches the labels.
    std::function<bool()> alive;
    // Whether polling is worthwhile now. A hidden list skips its turn and asks again at the first
    // tick after it is shown.
    std::function<bool()> shown;
    // Sequence number of the top row, or -1 before the first rows. It also tells Answered whether
    // an error may replace the status.
    int32_t newest = -1;
    Kit::Weak<Label> status;
    Kit::Weak<Element> list;
    bool fruit = false;
};

// The modifier picks the look: "a" marks BIG, ODD and DRAGON, "b" their opposites, so "a" adds the
// class "dr-chip--a".
void Chip(Element& parent, std::string text, std::string_view modifier = {}) {
    Label* chip = parent.AddNew<Label>(std::move(text));
    chip->AddClass("dr-chip");
    if (!modifier.empty()) chip->AddClass("dr-chip--" + std::string(modifier));
}

// Ten numbers select the full view with balls, sum and dragon/tiger chips; any other count falls
// back to the single winner with its parity and size.
void RacingRow(Element& row, Element& result, const DrawRecords::Row& d) {
    if (d.numbers.size() == 10) {
        // The result element is already in the row, so inserting before it puts the balls between
        // the head and the chips.
        Element* balls = row.InsertBefore(&result, std::make_unique<Element>());
        balls->AddClass("dr-balls");
        for (int32_t n : d.numbers) {
            Label* ball = balls->AddNew<Label>(std::to_string(n));
            ball->AddClass("dr-ball");
            ball->Style().backgroundColor = NumberChips::Colour(n);
        }
        Chip(result, Loc::T("1ST + 2ND SUM") + " " + std::to_string(d.sum));
        if (d.sumBig)
            Chip(result, Loc::T("BIG"), "a");
        else
            Chip(result, Loc::T("SMALL"), "b");
        if (d.sumOdd)
            Chip(result, Loc::T("ODD"), "a");
        else
            Chip(result, Loc::T("EVEN"), "b");
        for (bool dragon : d.dragons) {
            if (dragon)
                Chip(result, Loc::T("DRAGON"), "a");
            else
                Chip(result, Loc::T("TIGER"), "b");
        }
        return;
    }
    result.Add(NumberChips::Chip(d.winner));
    result.AddNew<Label>(d.name.value_or(std::string()))->AddClass("dr-row__winner");
    if (d.odd)
        Chip(result, Loc::T("ODD"), "a");
    else
        Chip(result, Loc::T("EVEN"), "b");
    if (d.small)
        Chip(result, Loc::T("SMALL"), "b");
    else
        Chip(result, Loc::T("BIG"), "a");
    // The size test guards the three indexes; 3, 7 and 1 show as "3-7-1".
    if (d.top.size() == 3)
        Chip(result,
             std::to_string(d.top[0]) + "-" + std::to_string(d.top[1]) + "-" + std::to_string(d.top[2]));
}

void FruitRow(Element& result, const DrawRecords::Row& d) {
    result.AddNew<Label>(d.name ? Loc::T(*d.name) : Loc::T("-"))->AddClass("dr-row__winner");
    if (d.side.empty()) return;
    // A side other than "tie" or "big" gets the look of small. With "big" and multiplier 3 the
    // chip reads "BIG  x3".
    const char* modifier = d.side == "tie" ? "tie" : d.side == "big" ? "a" : "b";
    Chip(result, Loc::T(Kit::Text::ToUpperInvariant(d.side)) + "  x" + std::to_string(d.multiplier),
         modifier);
}

void AddRow(Element& list, const DrawRecords::Row& d, bool fruit) {
    Element* row = list.AddNew<Element>();
    row->AddClass("dr-row");
    Element* head = row->AddNew<Element>();
    head->AddClass("dr-row__head");
    head->AddNew<Label>(Loc::T("ROUND {0}", d.seq))->AddClass("dr-row__seq");
    head->AddNew<Label>(LocalDateText(d.at, "dd MMM HH:mm"))->AddClass("dr-row__time");
    Element* result = row->AddNew<Element>();
    result->AddClass("dr-row__result");
    if (fruit)
        FruitRow(*result, d);
    else
        RacingRow(*row, *result, d);
}

void Answered(const std::shared_ptr<List>& l, const BackendResult& result) {
    if (!l->alive()) return;
    Label* status = l->status.Get();
    Element* list = l->list.Get();
    if (!status || !list) return;
    std::optional<DrawRecords::Answer> answer;
    if (result.Ok()) answer = result.Parse<DrawRecords::Answer>();
    // A failed request, an unreadable body and a missing "rounds" end alike; the default text
    // covers an answer that brings no message.
    if (!answer || !answer->rounds) {
        // A list already shown keeps its rows and status.
        if (l->newest < 0) status->SetText(Loc::T(result.Message.value_or("Please try again.")));
        return;
    }
    const std::vector<DrawRecords::Row>& rounds = *answer->rounds;
    if (rounds.empty()) {
        status->SetText(Loc::T("No results yet."));
        return;
    }
    // Relies on the newest draw coming first. With 120 on top, another answer led by 120 changes
    // nothing, while 121 clears and rebuilds all rows.
    if (rounds.front().seq == l->newest) return;
    l->newest = rounds.front().seq;
    status->SetText(Loc::T("The last {0} rounds, newest first.", static_cast<int64_t>(rounds.size())));
    list->Clear();
    for (const DrawRecords::Row& d : rounds) AddRow(*list, d, l->fruit);
}

// On screen with a width: a hidden page has none (and a page hidden by its display keeps no layout).
bool Visible(Element& e) {
    // Checks the ancestors too, because a hidden parent hides the element without changing its own
    // display.
    for (Element* p = &e; p; p = p->HierarchyParent())
        if (!p->IsDisplayed()) return false;
    return e.WorldBound().width > 1;
}

void Load(const std::shared_ptr<List>& l) {
    Backend::Get(
        "/api/live/" + l->gameId + "/history?limit=100",
        [l](const BackendResult& result) { Answered(l, result); }, true);
}

// The first load skips both tests because an inline box is not attached yet. If its answer arrives
// before the caller has placed the box, it is dropped and a later tick asks again.
void Fill(Element& body, std::shared_ptr<List> l) {
    Label* status = body.AddNew<Label>(Loc::T("Loading..."));
    status->AddClass("dlg__note");
    Element* list = body.AddNew<Element>();
    l->status = Kit::Weak<Label>(status);
    l->list = Kit::Weak<Element>(list);
    l->fruit = l->gameId == "fruit-machine";
    Load(l);
    list->Schedule([l] {
            if (l->alive() && l->shown()) Load(l);
        })
        .StartingIn(DrawRecords::PollMs)
        .Every(DrawRecords::PollMs);
}

}  // namespace

const std::array<Kit::Color, 10>& DrawRecords::Colours() { return NumberChips::Colours(); }

void DrawRecords::Show(Element* root, const std::string& gameId) {
    Element* overlay = nullptr;
    Element* body = Dialogs::Open(root, "DRAW RECORDS", overlay, std::string("CLOSE"));
    if (!body) return;
    // The sheet is optional: if it doesn't load, the list still works without these styles.
    if (auto sheet = StyleSheet::Load(StyleSheetPath)) overlay->AddStyleSheet(sheet);
    auto l = std::make_shared<List>();
    l->gameId = gameId;
    Kit::Weak<Element> weak(overlay);
    l->alive = [weak] { return weak.Get() && weak.Get()->GetPanel(); };
    l->shown = [] { return true; };
    Fill(*body, std::move(l));
}

// Ownership passes to the caller. The weak reference stays good because moving the unique_ptr does
// not move the element itself.
std::unique_ptr<Element> DrawRecords::Inline(const std::string& gameId) {
    auto box = std::make_unique<Element>();
    box->AddClass("dr-inline");
    if (auto sheet = StyleSheet::Load(StyleSheetPath)) box->AddStyleSheet(sheet);
    auto l = std::make_shared<List>();
    l->gameId = gameId;
    Kit::Weak<Element> weak(box.get());
    l->alive = [weak] { return weak.Get() && weak.Get()->GetPanel(); };
    l->shown = [weak] { return weak.Get() && Visible(*weak.Get()); };
    Fill(*box, std::move(l));
    return box;
}

}  // namespace Korvessa::UI
