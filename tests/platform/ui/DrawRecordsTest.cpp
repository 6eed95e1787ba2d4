/*
 * Feeds the draw list prepared JSON from the fake server and reads back the elements it builds,
 * then checks the number chips on their own, without a server. Rounds and Ten make the answers;
 * Chips and Describe flatten elements to strings. The list asks once when it is put up and again
 * at 5 s ticks while it is shown. A test therefore sets the reply first, runs the clock to a tick
 * and waits for the request or its rows before it compares anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/testing/LayoutCheck.h"
#include "kit/text/DateFormat.h"
#include "platform/ui/DrawRecords.h"
#include "platform/ui/NumberChips.h"
#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using PlatformUiTest::DialogTest;
using TestSupport::Reply;

// Puts commas between the rows; an empty list gives an empty array. Rows are shown in the order
// given, so callers put the newest first.
std::string Rounds(const std::vector<std::string>& rows) {
    std::string body = R"({"serverTime":1,"rounds":[)";
    for (size_t i = 0; i < rows.size(); ++i) body += (i ? "," : "") + rows[i];
    return body + "]}";
}

// Only seq differs between calls. The sum belongs to the first two numbers: 3 + 7 = 10.
std::string Ten(int seq) {
    return R"({"seq":)" + std::to_string(seq) +
           R"(,"at":1767225600000,"numbers":[3,7,1,10,2,9,4,8,6,5],"sum":10,"sumBig":false,"sumOdd":false,)"
           R"("dragons":[false,true,true,true,false]})";
}

// The texts and modifiers of a row's result chips: "BIG/a", "TIE  x12/tie", "7-2-9/".
std::vector<std::string> Chips(Element* row) {
    // A chip with none of the three modifiers leaves the part after the slash empty.
    std::vector<std::string> out;
    for (Element* e : Kit::UI::Query::ByClass(*row, "dr-chip")) {
        std::string modifier;
        for (const char* m : {"a", "b", "tie"})
            if (e->HasClass(std::string("dr-chip--") + m)) modifier = m;
        out.push_back(static_cast<Label*>(e)->Text() + "/" + modifier);
    }
    return out;
}

// Tests start signed in, with the bare screen bound and the requests of the sign-in already
// cleared from the log.
class DrawRecordsTest : public DialogTest {
protected:
    // The base class goes first, because it sets the clock and the store up before GoOnline signs
    // in.
    void SetUp() override {
        DialogTest::SetUp();
        GoOnline();
        Bind();
    }
    // An inline list on a page of the screen's body.
    Element* InlineOnPage(const std::string& game) {
        // The page stands between the body and the list, so a test can hide or remove it without
        // touching the list itself.
        page = Kit::UI::Query::ByName(*Host(), "body")->AddNew<Element>();
        page->Style().flexGrow = 1.0f;
        return page->Add(DrawRecords::Inline(game));
    }
    // A running total since the start of the test, to be compared with the number of ticks that
    // should have asked.
    size_t Loads() const { return server->RequestsTo("/api/live/horse-racing/history").size(); }
    std::vector<Element*> Rows(Element* under) const { return Kit::UI::Query::ByClass(*under, "dr-row"); }
    // Takes the first note without a check, so the list must have its status label from the start,
    // before an answer has come.
    Label* Status(Element* box) const {
        return static_cast<Label*>(Kit::UI::Query::ByClass(*box, "dlg__note")[0]);
    }
    // Set by InlineOnPage and held by the screen's tree; null until then, and not to be used once
    // the page is removed.
    Element* page = nullptr;
};

TEST_F(DrawRecordsTest, PollsWhileShownAndRebuildsOnlyForANewDraw) {
    // In place before the list is built, because the list asks at once.
    server->On("GET", "/api/live/horse-racing/history",
               Reply{.status = 200, .body = Rounds({Ten(41), Ten(40)})});
    Element* box = InlineOnPage("horse-racing");
    ASSERT_TRUE(Until([&] { return Rows(box).size() == 2; }));
    EXPECT_EQ(server->RequestsTo("/api/live/horse-racing/history")[0].query, "limit=100");
    EXPECT_EQ(server->Requests()[0].Header("Authorization"), "Bearer tok-7");
    EXPECT_EQ(Status(box)->Text(), "The last 2 rounds, newest first.");
    // Kept for its address: a rebuild would put other elements in the rows.
    Element* first = Rows(box)[0];

    // The same newest draw again: asked, but nothing is rebuilt.
    driver.RunFor(5.0);
    ASSERT_TRUE(Until([&] { return Loads() == 2; }));
    TestSupport::PumpNetworkFor(0.15);  // the answer arrives and is handled
    ServicesTest::StepFrames(2);
    EXPECT_EQ(Rows(box)[0], first);

    // A hidden page asks nothing; shown again, it asks at the next tick.
    page->Style().display = Kit::UI::Display::None;
    // 10.5 s spans two ticks of 5 s, so a hidden page that still asked would raise the count.
    driver.RunFor(10.5);
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(Loads(), 2u);
    page->Style().display = Kit::UI::Display::Flex;
    server->On("GET", "/api/live/horse-racing/history",
               Reply{.status = 200, .body = Rounds({Ten(42), Ten(41), Ten(40)})});
    // One tick brings the third request, and with round 42 as the newest draw the rows are built
    // again.
    driver.RunFor(5.0);
    ASSERT_TRUE(Until([&] { return Rows(box).size() == 3; }));
    EXPECT_EQ(Loads(), 3u);
    EXPECT_EQ(static_cast<Label*>(Kit::UI::Query::ByClass(*Rows(box)[0], "dr-row__seq")[0])->Text(),
              "ROUND 42");

    // Gone from the panel: no more asking.
    page->RemoveFromHierarchy();
    // The list went with the page, so from here on just the server's count is read.
    driver.RunFor(10.5);
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(Loads(), 3u);
}

TEST_F(DrawRecordsTest, EmptyAndFailedAnswersShowInTheStatusUntilRowsCame) {
    struct Step {
        Reply reply;
        std::string status;
        size_t rows;
    };
    // An empty array means no results, while a missing one counts as a failure. A refusal shows
    // the server's own message, and a dropped connection shows the general network text.
    const Step steps[] = {
        {{.status = 200, .body = R"({"rounds":[]})"}, "No results yet.", 0},
        {{.status = 200, .body = R"({"serverTime":5})"}, "Please try again.", 0},
        {{.status = 503, .body = R"({"error":"busy","message":"The draws are resting."})"},
         "The draws are resting.",
         0},
        {{.status = 200, .body = "", .drop = true}, Korvessa::Services::BackendResult::NetworkText, 0},
        {{.status = 200, .body = Rounds({Ten(9)})}, "The last 1 rounds, newest first.", 1},
        // After rows were shown, failures leave the list and its status alone.
        {{.status = 500, .body = R"({"message":"Down."})"}, "The last 1 rounds, newest first.", 1},
        {{.status = 200, .body = "not json"}, "The last 1 rounds, newest first.", 1},
    };
    // The first reply has to be there before the list is built; the later ones are swapped in
    // before the next tick.
    server->On("GET", "/api/live/horse-racing/history", steps[0].reply);
    Element* box = InlineOnPage("horse-racing");
    EXPECT_EQ(Status(box)->Text(), "Loading...");
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) {
            server->On("GET", "/api/live/horse-racing/history", steps[i].reply);
            driver.RunFor(5.0);
        }
        // One request per step keeps replies and steps in line, so a reply is not judged against
        // the wrong step.
        ASSERT_TRUE(Until([&] { return Loads() == i + 1; })) << i;
        // The result of this wait is ignored, so that a wrong status is reported by the EXPECT
        // below together with the text that was shown.
        ServicesTest::StepUntil([&] { return Status(box)->Text() == steps[i].status; }, 2);
        EXPECT_EQ(Status(box)->Text(), steps[i].status) << i;
        EXPECT_EQ(Rows(box).size(), steps[i].rows) << i;
    }
}

TEST_F(DrawRecordsTest, RowsTakeTheFormOfTheirDraw) {
    // Has a named winner and three top places, so the row gets the name, the winner's ball and a
    // chip reading 7-2-9.
    const std::string nine =
        R"({"seq":3,"at":0,"numbers":[1,2,3,4,5,6,7,8,9],"winner":7,"name":"Comet","odd":true,)"
        R"("small":false,"top":[7,2,9]})";
    // Two top places are not enough for a chip of their own, so this row has just its two side
    // chips.
    const std::string twoTop = R"({"seq":2,"at":0,"winner":12,"odd":false,"small":true,"top":[4,1]})";
    // The numbers and sum of Ten, but with both side flags true and no dragons, which leaves three
    // chips.
    const std::string tenNoDragons =
        R"({"seq":1,"at":0,"numbers":[3,7,1,10,2,9,4,8,6,5],"sum":10,"sumBig":true,)"
        R"("sumOdd":true})";
    server->On("GET", "/api/live/horse-racing/history",
               Reply{.status = 200, .body = Rounds({Ten(4), nine, twoTop, tenNoDragons})});
    Element* box = InlineOnPage("horse-racing");
    ASSERT_TRUE(Until([&] { return Rows(box).size() == 4; }));
    const auto rows = Rows(box);
    // One chip for the sum, two for its sides and one for each of the five dragon flags make 8. A
    // false flag gives TIGER/b and a true one DRAGON/a, in the order they were sent.
    EXPECT_EQ(Chips(rows[0]), (std::vector<std::string>{"1ST + 2ND SUM 10/", "SMALL/b", "EVEN/b", "TIGER/b",
                                                        "DRAGON/a", "DRAGON/a", "DRAGON/a", "TIGER/b"}));
    const auto balls = Kit::UI::Query::ByClass(*Kit::UI::Query::ByClass(*rows[0], "dr-balls")[0], "dr-ball");
    ASSERT_EQ(balls.size(), 10u);
    // Balls follow the numbers array, 3, 7, 1, 10, so index 3 holds the 10.
    EXPECT_EQ(static_cast<Label*>(balls[3])->Text(), "10");
    EXPECT_EQ(balls[3]->InlineStyle().backgroundColor, NumberChips::Colour(10));
    // The balls come after the head and before the results.
    EXPECT_EQ(rows[0]->ChildAt(1)->HasClass("dr-balls"), true);
    EXPECT_EQ(Kit::UI::Query::ByClass(*rows[0], "dr-row__time").size(), 1u);
    EXPECT_EQ(static_cast<Label*>(Kit::UI::Query::ByClass(*rows[0], "dr-row__time")[0])->Text(),
              Kit::Text::FormatLocal(1767225600000, "dd MMM HH:mm"));

    // small is false, so the side reads BIG.
    EXPECT_EQ(Chips(rows[1]), (std::vector<std::string>{"ODD/a", "BIG/a", "7-2-9/"}));
    EXPECT_EQ(static_cast<Label*>(Kit::UI::Query::ByClass(*rows[1], "dr-row__winner")[0])->Text(), "Comet");
    EXPECT_EQ(static_cast<Label*>(Kit::UI::Query::ByClass(*rows[1], "nchip")[0])->Text(), "7");
    EXPECT_EQ(Chips(rows[2]), (std::vector<std::string>{"EVEN/b", "SMALL/b"}));
    // The same sum of 10 was SMALL and EVEN in the first row: the chips follow the flags in the
    // answer and are not worked out from the sum.
    EXPECT_EQ(Chips(rows[3]), (std::vector<std::string>{"1ST + 2ND SUM 10/", "BIG/a", "ODD/a"}));
}

TEST_F(DrawRecordsTest, TheFruitMachineDialogShowsFruitAndSide) {
    server->On("GET", "/api/live/fruit-machine/history",
               Reply{.status = 200,
                     .body = Rounds({R"({"seq":8,"at":0,"name":"BAR","side":"tie","multiplier":12})",
                                     R"({"seq":7,"at":0,"name":"Orange","side":"small","multiplier":3})",
                                     R"({"seq":6,"at":0,"side":"big","multiplier":2})",
                                     R"({"seq":5,"at":0,"name":"Apple"})"})});
    DrawRecords::Show(Host(), "fruit-machine");
    ASSERT_TRUE(Until([&] { return ui.FindByClass("dr-row").size() == 4; }));
    const auto rows = ui.FindByClass("dr-row");
    // The side decides both the word and the modifier: tie, b for small, a for big. Two spaces
    // stand before the multiplier.
    EXPECT_EQ(Chips(rows[0]), (std::vector<std::string>{"TIE  x12/tie"}));
    EXPECT_EQ(Chips(rows[1]), (std::vector<std::string>{"SMALL  x3/b"}));
    EXPECT_EQ(Chips(rows[2]), (std::vector<std::string>{"BIG  x2/a"}));
    // Without a side in the answer there is no chip.
    EXPECT_TRUE(Chips(rows[3]).empty());
    // A missing name is shown as a dash.
    EXPECT_EQ(static_cast<Label*>(Kit::UI::Query::ByClass(*rows[2], "dr-row__winner")[0])->Text(), "-");

    // Closed: the dialog stops asking.
    ASSERT_TRUE(ui.Click("dialog-close"));
    // Two ticks pass, yet the count stays at the one request made on opening.
    driver.RunFor(10.5);
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(server->RequestsTo("/api/live/fruit-machine/history").size(), 1u);
}

TEST_F(DrawRecordsTest, TheDialogIsSoundOnEveryDeviceInBothLanguages) {
    std::vector<std::string> rows;
    // Counts down from 30 to 21, which gives the ten rows, newest first, that the wait below looks
    // for.
    for (int seq = 30; seq > 20; --seq) rows.push_back(Ten(seq));
    server->On("GET", "/api/live/horse-racing/history", Reply{.status = 200, .body = Rounds(rows)});
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            Bind();
            DrawRecords::Show(Host(), "horse-racing");
            // The layout is to be checked with the list filled, not while it loads. On failure
            // ASSERT leaves just this lambda.
            ASSERT_TRUE(Until([&] { return ui.FindByClass("dr-row").size() == 10; }));
        },
        [&](const TestSupport::ScreenCase& c) {
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            Keep("draws_" + c.profile + "_" + c.languageCode + ".png");
        });
}

// ---- number chips ----------------------------------------------------------------------------

// Each group's parts: "place:1ST", "ball:7", "text:3RD BIG", "more:+2".
std::vector<std::vector<std::string>> Describe(Element* row) {
    // A pick-group child holds several parts, while another child is a part of its own. Each child
    // adds one entry, which stays empty if nothing in it is recognised.
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < row->ChildCount(); ++i) {
        Element* child = row->ChildAt(i);
        std::vector<std::string> parts;
        auto one = [&](Element* e) {
            const std::string text = static_cast<Label*>(e)->Text();
            if (e->HasClass("pick-place")) parts.push_back("place:" + text);
            if (e->HasClass("nchip")) parts.push_back("ball:" + text);
            if (e->HasClass("pick-text")) parts.push_back("text:" + text);
            if (e->HasClass("pick-more")) parts.push_back("more:" + text);
        };
        if (child->HasClass("pick-group"))
            for (int j = 0; j < child->ChildCount(); ++j) one(child->ChildAt(j));
        else
            one(child);
        out.push_back(parts);
    }
    return out;
}

using Parts = std::vector<std::vector<std::string>>;

TEST(NumberChipsTest, PicksTurnABetTextIntoPlacesBallsAndWords) {
    struct Case {
        std::string text;
        Parts groups;
    };
    // Commas part the groups, and blank groups are dropped. A place followed by a number becomes
    // place and ball; with words it stays one text. A trailing +2 is split off only if something
    // stands before it, so "+2" alone is text. Known words go to capitals, while qqq and Silver
    // Arrow keep their spelling. 99999999999 is more than the 2147483647 a 32-bit int can hold,
    // and its group stays whole as text.
    const Case cases[] = {
        {"1st #7, 3rd BIG +2", {{"place:1ST", "ball:7"}, {"text:3RD BIG"}, {"more:+2"}}},
        {"+2", {{"text:+2"}}},
        {"#4 Silver Arrow, 12TH #10", {{"ball:4", "text:Silver Arrow"}, {"place:12TH", "ball:10"}}},
        {"2nd odd", {{"text:2ND ODD"}}},
        {"dragon  1st", {{"text:DRAGON  1ST"}}},
        {"qqq big, , qq", {{"text:qqq BIG"}, {"text:qq"}}},
        {"1st #99999999999", {{"text:1ST #99999999999"}}},
        {"1st #7 +99999999999", {{"text:1ST #7 +99999999999"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto row = NumberChips::Picks(c.text, "rc-round__what");
        EXPECT_TRUE(row->HasClass("pick-row"));
        EXPECT_TRUE(row->HasClass("rc-round__what"));
        EXPECT_EQ(Describe(row.get()), c.groups) << c.text;
    }
    // Chinese place words, and the catalogue's words for the sides.
    Loc::Set(Language::Chinese);
    // The unnamed row lives until the end of the full expression, long enough for Describe to copy
    // its texts.
    EXPECT_EQ(Describe(NumberChips::Picks("1st #7, 3rd BIG").get()),
              (Parts{{"place:第1名", "ball:7"}, {"text:第3名 " + Loc::T("BIG")}}));
    // If BIG had no translation, the comparison above would hold with the English word too.
    EXPECT_NE(Loc::T("BIG"), "BIG");
}

TEST(NumberChipsTest, ColoursAndPlaces) {
    // Above ten the colours repeat: 11 takes that of 1 and 12 that of 2. Below 1 they do not wrap:
    // 0 and -5 take the colour of 1, not that of 10.
    EXPECT_EQ(NumberChips::Colour(0), NumberChips::Colour(1));
    EXPECT_EQ(NumberChips::Colour(-5), NumberChips::Colour(1));
    EXPECT_EQ(NumberChips::Colour(11), NumberChips::Colour(1));
    EXPECT_EQ(NumberChips::Colour(12), NumberChips::Colour(2));
    EXPECT_EQ(NumberChips::Colour(10), Kit::Color(0.6f, 0.38f, 0.26f, 1));
    // The list counts from 0, so index 3 belongs to number 4.
    EXPECT_EQ(DrawRecords::Colours()[3], NumberChips::Colour(4));
    auto chip = NumberChips::Chip(7);
    EXPECT_EQ(chip->Text(), "7");
    // The chip takes no clicks, so it does not get in the way of what lies behind it.
    EXPECT_EQ(chip->Picking(), Kit::UI::PickingMode::Ignore);
    EXPECT_EQ(chip->InlineStyle().backgroundColor, NumberChips::Colour(7));

    // The last digit picks ST, ND or RD, as in 21ST and 101ST, but 11, 12, 13 and 111 take TH.
    const std::pair<int, const char*> places[] = {{1, "1ST"},   {2, "2ND"},     {3, "3RD"},    {4, "4TH"},
                                                  {11, "11TH"}, {12, "12TH"},   {13, "13TH"},  {21, "21ST"},
                                                  {22, "22ND"}, {101, "101ST"}, {111, "111TH"}};
    for (const auto& [n, word] : places) EXPECT_EQ(NumberChips::Place(n), word) << n;
}

}  // namespace
