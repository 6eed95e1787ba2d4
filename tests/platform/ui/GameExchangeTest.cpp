/*
 * Drives the coin-to-points exchange from the player's side: entering a game, opening the sheet,
 * typing or picking an amount, sending it and leaving again. A scripted fake server plays the
 * other end, so a test decides what the server holds, acts through the UI driver, then waits for
 * the sheet, the toast or the wallet to show the result. Answers must be scripted before the
 * action that fetches them, and recorded requests cleared before a count is taken. Wallet, chips
 * mode and remote config are shared state that tests set directly, and loops remove the sheet
 * themselves before the next case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/GameExchange.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::RemoteConfig;
using Korvessa::Services::WalletSync;
using PlatformUiTest::DialogTest;
using TestSupport::Reply;

// A rate of zero or less applies a config with no rate entry at all. That is how a test gets a
// server without an exchange: after UseRate(0) the fruit machine no longer qualifies.
void UseRate(int32_t rate) {
    Korvessa::Services::ApiConfig config;
    if (rate > 0) config.gameRates.push_back({"fruit-machine", rate});
    RemoteConfig::Apply(config);
}

// Both the fetch of the chips and the answer to an exchange have this shape. Chips(377, 1230)
// gives coins 377, chips 1230, rate 10 and the fruit machine as the game.
std::string Chips(int64_t coins, int64_t chips, int32_t rate = 10) {
    return R"({"coins":)" + std::to_string(coins) + R"(,"chips":)" + std::to_string(chips) + R"(,"rate":)" +
           std::to_string(rate) + R"(,"game":"fruit-machine"})";
}

class GameExchangeTest : public DialogTest {
protected:
    // Bind comes last, so the screen is built with the session and the rate already in place. Rate
    // 10 is what the previews in the tests count on.
    void SetUp() override {
        DialogTest::SetUp();
        GoOnline();
        UseRate(10);
        Bind();
    }
    ScreenHeader* Header() { return Kit::UI::Query::Find<ScreenHeader>(*Host(), "header"); }
    // Enters the game with the chips answer given and waits for it.
    void Enter(const std::string& chips) {
        // The wait below wants exactly one request, so a test that enters twice must clear the
        // recorded requests in between, or the count passes 1 and the wait fails. A failed ASSERT
        // leaves only this helper, not the calling test.
        server->On("GET", "/api/chips", Reply{.status = 200, .body = chips});
        GameExchange::Enter(Host(), "fruit-machine", Header(), "fm-hbtn");
        ASSERT_TRUE(Until([&] { return server->RequestsTo("/api/chips").size() == 1; }));
        // The server has the request; let its answer arrive and be handled.
        TestSupport::PumpNetworkFor(0.15);
        ServicesTest::StepFrames(2);
    }
    // Folds each quick button's state into its text, so that one vector comparison checks order,
    // labels, enabling and marking together: a disabled ALL reads "ALL (off)", a chosen 500 reads
    // "500 (on)".
    std::vector<std::string> Quick() {
        std::vector<std::string> out;
        for (Element* e : ui.FindByClass("ex-chip"))
            out.push_back(static_cast<Kit::UI::Button*>(e)->Text() + (e->EnabledSelf() ? "" : " (off)") +
                          (e->HasClass("ex-chip--on") ? " (on)" : ""));
        return out;
    }
    Kit::UI::TextField* Field() { return ui.Find<Kit::UI::TextField>("exchange-amount"); }
    // Needs an open sheet, as do Field and GoEnabled: the element found is used without a check.
    Label* Preview() { return static_cast<Label*>(ui.FindByClass("ex-preview").front()); }
    bool GoEnabled() { return ui.Find<PlatformButton>("exchange-go")->EnabledSelf(); }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (Element* e : ui.FindByClass("kv-toast")) out.push_back(static_cast<Label*>(e)->Text());
        return out;
    }
    // In chips mode this figure is the player's points, otherwise the coins. The same call
    // therefore expects 40 after entering with 40 points and 900 after leaving with 900 coins.
    int64_t Balance() { return PlatformServices::Wallet().Balance(); }
};

TEST_F(GameExchangeTest, AppliesOnlyToTheFruitMachineOnAServerWithARate) {
    EXPECT_TRUE(GameExchange::Applies("fruit-machine"));
    EXPECT_FALSE(GameExchange::Applies("poker"));
    UseRate(0);
    EXPECT_FALSE(GameExchange::Applies("fruit-machine"));
    // The rate is put back first, so the refusal below can come only from the server setting.
    UseRate(10);
    Korvessa::Services::ServerSettings::ForceForTests("", true);
    EXPECT_FALSE(GameExchange::Applies("fruit-machine"));
}

TEST_F(GameExchangeTest, EnteringMirrorsTheChipsAndOffersTheSheetOnlyToAPlayerWithCoinsAndNoPoints) {
    struct Case {
        std::string answer;
        bool sheet;
        int64_t balance;
    };
    // The sheet needs coins above zero and points at exactly zero: 500 and 0 opens it, 500 and 40
    // does not because there are points to play with, 0 and 0 does not because there is nothing to
    // change.
    const Case cases[] = {
        {Chips(500, 0), true, 0},
        {Chips(500, 40), false, 40},
        {Chips(0, 0), false, 0},
        // Unreadable, or without the points: nothing changes.
        {R"({"coins":500})", false, 500},
        {"oops", false, 500},
    };
    for (const Case& c : cases) {
        server->ClearRequests();
        // The wallet starts at 500 in each case, so a balance still at 500 afterwards shows that
        // an unusable answer overwrote nothing, while 0 or 40 shows that the points were taken
        // over.
        WalletSync::ApplyBalance(500);
        WalletSync::SetChipsMode(false);
        Enter(c.answer);
        // Chips mode is expected for the unreadable answers too: entering the game switches it on,
        // whatever the fetch brings.
        EXPECT_TRUE(WalletSync::ChipsMode());
        EXPECT_EQ(server->RequestsTo("/api/chips")[0].query, "game=fruit-machine");
        EXPECT_EQ(ui.Exists("exchange"), c.sheet) << c.answer;
        EXPECT_EQ(Balance(), c.balance) << c.answer;
        // A sheet left standing would make the next case's Exists check true for the wrong reason.
        if (Element* sheet = ui.Find("exchange")) sheet->RemoveFromHierarchy();
    }
    // One EXCHANGE button per entry, each just before the points badge.
    ScreenHeader* header = Header();
    const int badge = header->IndexOf(header->PointsBadge());
    auto* button = static_cast<Kit::UI::Button*>(header->ChildAt(badge - 1));
    EXPECT_EQ(button->Text(), "EXCHANGE");
    EXPECT_TRUE(button->HasClass("fm-hbtn"));

    // The button opens the sheet with the server's figures.
    server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(800, 5)});
    // With 5 points the entry itself would not offer the sheet; a press on the button opens it all
    // the same.
    ASSERT_TRUE(ui.Click(*button));
    ASSERT_TRUE(Until([&] { return ui.Exists("exchange"); }));
    EXPECT_EQ(static_cast<Label*>(ui.FindByClass("ex-stat__value")[0])->Text(), "800");
    EXPECT_EQ(static_cast<Label*>(ui.FindByClass("ex-stat__value")[1])->Text(), "5");
}

TEST_F(GameExchangeTest, QuickAmountsFollowTheCoins) {
    struct Case {
        int64_t coins;
        std::vector<std::string> quick;
        std::string note;
    };
    // A fixed amount is offered only while it is below the coins held. With 500 coins the 500
    // button is left out, since ALL already means that; with 6000 all four fixed amounts fit. With
    // no coins only ALL remains, disabled.
    const Case cases[] = {
        {300, {"100", "ALL"}, "You play this game with points."},
        {500, {"100", "ALL"}, "You play this game with points."},
        {6000, {"100", "500", "1,000", "5,000", "ALL"}, "You play this game with points."},
        {0, {"ALL (off)"}, "You have no coins to change."},
    };
    for (const Case& c : cases) {
        server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(c.coins, 0)});
        GameExchange::Open(Host(), "fruit-machine");
        ASSERT_TRUE(Until([&] { return ui.Exists("exchange"); }));
        ServicesTest::StepFrames(2);
        EXPECT_EQ(Quick(), c.quick) << c.coins;
        const std::string note = static_cast<Label*>(ui.FindByClass("ex-note").front())->Text();
        EXPECT_TRUE(note.starts_with(c.note)) << note;
        // The field is still empty, so there is nothing to send even when coins are there.
        EXPECT_FALSE(GoEnabled());
        ui.Find("exchange")->RemoveFromHierarchy();
    }
}

TEST_F(GameExchangeTest, TheFieldTakesDigitsAndPreviewsThePoints) {
    server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(5000, 0)});
    GameExchange::Open(Host(), "fruit-machine");
    ASSERT_TRUE(Until([&] { return ui.Exists("exchange"); }));
    ServicesTest::StepFrames(2);
    // The game's points keep their name in English.
    EXPECT_EQ(static_cast<Label*>(ui.FindByClass("ex-rate")[0])->Text(), "1 coin = 10 points");
    EXPECT_EQ(static_cast<Label*>(ui.FindByClass("ex-stat__label")[1])->Text(), "YOUR POINTS");
    EXPECT_EQ(Field()->MaxLength(), 12);
    EXPECT_EQ(Field()->Keyboard(), Kit::UI::KeyboardType::NumberPad);

    // Typed as keystrokes, so the letter has to be dropped on the way in and "12a3" ends as "123".
    ASSERT_TRUE(ui.Type("exchange-amount", "12a3"));
    EXPECT_EQ(Field()->Value(), "123");
    struct Case {
        std::string typed;
        std::string preview;
        bool bad;
        bool go;
    };
    // At rate 10, 1234 coins preview as 12,340 points. 7000 is more than the 5000 held, so it is
    // marked bad; empty and 0 are not errors, they just leave the button off. The whole balance
    // stands last on purpose: the check after the loop needs 5000 still in the field.
    const Case cases[] = {
        {"1234", "You get 12,340 points", false, true},
        {"7000", "You only have 5,000 coins.", true, false},
        {"", "", false, false},
        {"0", "", false, false},
        {"5000", "You get 50,000 points", false, true},
    };
    for (const Case& c : cases) {
        Field()->SetValue(c.typed);
        EXPECT_EQ(Preview()->Text(), c.preview) << c.typed;
        EXPECT_EQ(Preview()->HasClass("ex-preview--bad"), c.bad) << c.typed;
        EXPECT_EQ(GoEnabled(), c.go) << c.typed;
    }
    // Typing the whole balance marks ALL; pressing 500 marks only 500.
    EXPECT_EQ(Quick(), (std::vector<std::string>{"100", "500", "1,000", "ALL (on)"}));
    ASSERT_TRUE(ui.Click("exchange-quick-500"));
    EXPECT_EQ(Field()->Value(), "500");
    EXPECT_EQ(Quick(), (std::vector<std::string>{"100", "500 (on)", "1,000", "ALL"}));
    ASSERT_TRUE(ui.Click("exchange-quick-all"));
    EXPECT_EQ(Quick(), (std::vector<std::string>{"100", "500", "1,000", "ALL (on)"}));
    EXPECT_EQ(Preview()->Text(), "You get 50,000 points");
    ASSERT_TRUE(ui.Click("exchange-x"));
    EXPECT_FALSE(ui.Exists("exchange"));
}

TEST_F(GameExchangeTest, ASuccessfulExchangeClosesTheSheetAndMirrorsThePoints) {
    Enter(Chips(500, 0));
    // The figures follow from the exchange: 500 - 123 = 377 coins and 123 * 10 = 1230 points. The
    // delay keeps the request in flight long enough for the second press below.
    server->On("POST", "/api/chips/in", Reply{.status = 200, .body = Chips(377, 1230), .delaySeconds = 0.2});
    Field()->SetValue("123");
    ASSERT_TRUE(ui.Click("exchange-go"));
    EXPECT_FALSE(GoEnabled());
    // A second press while the first is out sends nothing.
    ui.Find<PlatformButton>("exchange-go")->Click();
    ASSERT_TRUE(Until([&] { return !ui.Exists("exchange"); }));
    const auto sent = server->RequestsTo("/api/chips/in");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"coins":123,"game":"fruit-machine"})");
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer tok-7");
    EXPECT_EQ(Balance(), 1230);
}

TEST_F(GameExchangeTest, AFailedExchangeIsNeverShownAsDone) {
    struct Case {
        Reply reply;
        std::string toast;
        bool pulls;  // the outcome is unknown: the server's figures are fetched again
    };
    // Only the 400 is a clear refusal, so the sheet may keep its figures. After a 5xx, a dropped
    // connection or a 200 that lacks fields or does not parse, the coins may or may not have been
    // changed. The toast takes the server's message where there is one and a built-in text
    // otherwise.
    const Case cases[] = {
        {{.status = 400, .body = R"({"error":"low","message":"Not enough coins."})"},
         "Not enough coins.",
         false},
        {{.status = 503, .body = R"({"message":"Try later."})"}, "Try later.", true},
        {{.status = 500, .body = ""}, "Something went wrong (500).", true},
        {{.status = 200, .body = "", .drop = true}, Korvessa::Services::BackendResult::NetworkText, true},
        {{.status = 200, .body = R"({"coins":1})"}, "Could not change the coins.", true},
        {{.status = 200, .body = "{"}, "Could not change the coins.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(500, 0)});
        GameExchange::Open(Host(), "fruit-machine");
        ASSERT_TRUE(Until([&] { return ui.Exists("exchange"); }));
        WalletSync::SetChipsMode(true);
        // Zero differs from the 3000 points scripted below, so a later balance of 3000 proves a
        // new fetch and a balance still at 0 proves there was none.
        WalletSync::ApplyBalance(0);
        // Drops the fetch made by opening the sheet; the counts below then cover only what the
        // press caused.
        server->ClearRequests();
        server->On("POST", "/api/chips/in", c.reply);
        // Meanwhile the server holds what it holds: the sheet must show that, not its guess.
        server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(200, 3000)});
        Field()->SetValue("300");
        ASSERT_TRUE(ui.Click("exchange-go"));
        ASSERT_TRUE(Until([&] { return !Toasts().empty(); }));
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_TRUE(ui.Exists("exchange"));
        if (c.pulls) {
            ASSERT_TRUE(Until(
                [&] { return static_cast<Label*>(ui.FindByClass("ex-stat__value")[0])->Text() == "200"; }));
            ASSERT_TRUE(Until([&] { return Balance() == 3000; }));
            EXPECT_EQ(static_cast<Label*>(ui.FindByClass("ex-stat__value")[1])->Text(), "3,000");
            EXPECT_EQ(Quick(), (std::vector<std::string>{"100", "ALL"}));
            EXPECT_FALSE(GoEnabled());
            // The typed 300 stays in the field and is judged again by the new figures: it was fine
            // with 500 coins and is too much with 200.
            EXPECT_EQ(Preview()->Text(), "You only have 200 coins.");
        } else {
            ServicesTest::StepFrames(4);
            EXPECT_TRUE(GoEnabled());
            EXPECT_EQ(server->RequestsTo("/api/chips").size(), 0u);
            EXPECT_EQ(Balance(), 0);
        }
        // Exactly one: a failed exchange is not sent again by itself, which could change the coins
        // twice.
        EXPECT_EQ(server->RequestsTo("/api/chips/in").size(), 1u);
        ui.Find("exchange")->RemoveFromHierarchy();
        // The wait for a toast takes any toast, so an old one would end the next case's wait at
        // once.
        for (Element* toast : ui.FindByClass("kv-toast")) toast->RemoveFromHierarchy();
    }
}

TEST_F(GameExchangeTest, LeavingGivesThePointsBackOnlyFromAnOpenGame) {
    server->On("POST", "/api/chips/out", Reply{.status = 500, .body = ""});
    server->On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":900,"history":[]})"});
    // Chips mode is still off here, so leaving must send nothing.
    GameExchange::Leave();
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(server->RequestCount(), 0u);

    WalletSync::SetChipsMode(true);
    GameExchange::Leave();
    // The mode ends at once, before the server has answered.
    EXPECT_FALSE(WalletSync::ChipsMode());
    // Whatever the answer, the coin wallet is pulled after it.
    ASSERT_TRUE(Until([&] { return Balance() == 900; }));
    const auto sent = server->Requests();
    // Order matters as well as number: a wallet read before the points were given back would show
    // the coins without them.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/api/chips/out");
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[1].path, "/api/wallet");

    Korvessa::Services::ServerSettings::ForceForTests("", true);
    WalletSync::SetChipsMode(true);
    GameExchange::Leave();
    EXPECT_FALSE(WalletSync::ChipsMode());
}

TEST_F(GameExchangeTest, TheSheetIsSoundOnEveryDeviceInBothLanguages) {
    // 6400 coins bring out all four fixed amounts and ALL, and the 1500 typed below fills the
    // preview line, so the layout is checked with the sheet at its fullest.
    server->On("GET", "/api/chips", Reply{.status = 200, .body = Chips(6400, 0)});
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            Bind();
            GameExchange::Open(Host(), "fruit-machine");
            ASSERT_TRUE(Until([&] { return ui.Exists("exchange"); }));
            Field()->SetValue("1500");
        },
        [&](const TestSupport::ScreenCase& c) {
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            Keep("exchange_" + c.profile + "_" + c.languageCode + ".png");
        });
}

}  // namespace
