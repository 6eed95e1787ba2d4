/*
 * Exercises the dialogs in two ways. Text tests open a dialog or fill a loose element, then
 * flatten the body to strings with Rows, so that order, numbering and wording can be compared.
 * Form tests open a dialog over the bound screen, type into fields found by name, tap save and
 * compare the error label or the toast with what reached the fake server. Calling GoOnline first
 * selects the online how-to-play text and gives the password requests their token; a form needs
 * Bind before it can open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using PlatformUiTest::DialogTest;
using TestSupport::Reply;

// The body's rows as "heading: TEXT", "1: text" and "note: text", in order.
std::vector<std::string> Rows(Element* body) {
    // A child with none of the three classes adds nothing. The casts are unchecked: a heading or
    // note must itself be a label, and a step must hold its number label first and its text label
    // second.
    std::vector<std::string> rows;
    for (int i = 0; i < body->ChildCount(); ++i) {
        Element* row = body->ChildAt(i);
        if (row->HasClass("dlg__heading"))
            rows.push_back("heading: " + static_cast<Kit::UI::Label*>(row)->Text());
        else if (row->HasClass("dlg__note"))
            rows.push_back("note: " + static_cast<Kit::UI::Label*>(row)->Text());
        else if (row->HasClass("dlg__step"))
            rows.push_back(static_cast<Kit::UI::Label*>(row->ChildAt(0))->Text() + ": " +
                           static_cast<Kit::UI::Label*>(row->ChildAt(1))->Text());
    }
    return rows;
}

// Cuts the prefix, which is 9 characters long with its space: "heading: FISHING" gives "FISHING".
std::vector<std::string> Headings(Element* body) {
    std::vector<std::string> out;
    for (const std::string& row : Rows(body))
        if (row.starts_with("heading: ")) out.push_back(row.substr(9));
    return out;
}

// Matches part of a row, so a test can name just the odds within a long sentence.
bool Contains(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

// Open returns the body for the content and sets overlay to the whole layer. The three dialogs
// share one overlay variable, so after a close it must not be read until the next Open has set it.
TEST_F(DialogTest, TheFrameClosesOutsideTheCardOnlyWithACloseText) {
    Element* host = Bind();
    Element* overlay = nullptr;
    Element* body = Dialogs::Open(host, "DRAW RECORDS", overlay, std::string("CLOSE"));
    ASSERT_TRUE(body && overlay);
    // The name gives the click below a target inside the card.
    body->AddNew<Kit::UI::Label>("row")->SetName("inside");
    // Layout has to run before a click can find where things are.
    Settle();
    EXPECT_EQ(overlay->Name(), "dialog");
    EXPECT_TRUE(overlay->HasClass("dlg"));
    EXPECT_EQ(host->HierarchyChildren().back().get(), overlay);
    EXPECT_EQ(TextOf("dialog-close"), "CLOSE");

    // Inside the card nothing happens; on the dimmed layer the dialog goes.
    EXPECT_TRUE(ui.Click("inside"));
    EXPECT_TRUE(ui.Exists("dialog"));
    // Close to the top left corner of the screen, outside the card.
    ui.ClickAt({4, 4});
    EXPECT_FALSE(ui.Exists("dialog"));

    // The close button closes too.
    Dialogs::Open(host, "HOW TO PLAY", overlay, std::string("CLOSE"));
    Settle();
    EXPECT_TRUE(ui.Click("dialog-close"));
    EXPECT_FALSE(ui.Exists("dialog"));

    // Without a close text: no button, and the dimmed layer keeps it open.
    Dialogs::Open(host, "SET YOUR WITHDRAWAL PASSWORD", overlay, std::nullopt);
    Settle();
    EXPECT_FALSE(ui.Exists("dialog-close"));
    ui.ClickAt({4, 4});
    EXPECT_TRUE(ui.Exists("dialog"));
    // A null host opens nothing and returns null.
    EXPECT_EQ(Dialogs::Open(nullptr, "X", overlay, std::nullopt), nullptr);
}

TEST_F(DialogTest, HowToPlayOnlineShowsTheBuiltInOddsRacingFirst) {
    // Signing in selects the online text; since no facts are passed to the dialog, it shows its
    // built-in odds.
    GoOnline();
    Element* host = Bind();
    Dialogs::ShowHowToPlay(host);
    // Rows looks at direct children only, so it needs the scroll view's content element, which
    // holds them.
    Element* body =
        &static_cast<Kit::UI::ScrollView*>(Kit::UI::Query::ByClass(*host, "dlg__scroll").front())->Content();
    // Index 0 is the heading EVERY GAME and 1 and 2 are its steps, so index 3 is where a
    // maximum-bet step would stand.
    const auto rows = Rows(body);
    EXPECT_EQ(Headings(body), (std::vector<std::string>{"EVERY GAME", "HORSE AND DOG RACING", "FRUIT MACHINE",
                                                        "FISHING", "WITHDRAWALS", "YOUR RECORDS"}));
    // No maximum-bet step: the racing heading follows step 2.
    EXPECT_TRUE(rows[2].starts_with("2: Your coins are the same"));
    EXPECT_EQ(rows[3], "heading: HORSE AND DOG RACING");
    EXPECT_TRUE(Contains(rows, "there. Pays x9.95."));
    EXPECT_TRUE(Contains(rows, "on the number that finishes there. Pays x1.98."));
    EXPECT_TRUE(Contains(rows, "the lower the TIGER. Pays x1.98."));
    EXPECT_TRUE(Contains(rows,
                         "exact sum (x8.5 to x42.5), or on the sum BIG (12-19) x2.18, SMALL (3-11) x1.78, "
                         "ODD x1.78, EVEN x2.18."));
    EXPECT_TRUE(Contains(rows, "7: 3D fish models"));
    EXPECT_EQ(rows.back(),
              "note: Every result is drawn on the server only when betting has closed, so nobody can "
              "know it in advance or change it.");
}

// The focused game's section moves to the front and the other two keep their order of racing,
// fruit machine, fishing. Dog racing shares the racing section, and an empty focus leaves the
// order as it is.
TEST_F(DialogTest, HowToPlayFactsOrderTheSectionsAndNameTheLimit) {
    GoOnline();
    struct Case {
        std::string focus;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        {"fishing", {"FISHING", "HORSE AND DOG RACING", "FRUIT MACHINE"}},
        {"fruit-machine", {"FRUIT MACHINE", "HORSE AND DOG RACING", "FISHING"}},
        {"dog-racing", {"HORSE AND DOG RACING", "FRUIT MACHINE", "FISHING"}},
        {"", {"HORSE AND DOG RACING", "FRUIT MACHINE", "FISHING"}},
    };
    for (const Case& c : cases) {
        // A new body for each case keeps the rows of one out of the next.
        auto body = std::make_unique<Element>();
        HowToPlayFacts facts;
        facts.Focus = c.focus;
        Dialogs::FillHowToPlay(body.get(), &facts);
        const auto headings = Headings(body.get());
        // EVERY GAME comes first and two closing headings last, so positions 1 to 3 are the games.
        // The count is checked beforehand because the slice below would otherwise run past the end
        // of a shorter list.
        ASSERT_EQ(headings.size(), 6u) << c.focus;
        EXPECT_EQ(std::vector<std::string>(headings.begin() + 1, headings.begin() + 4), c.sections)
            << c.focus;
    }

    auto body = std::make_unique<Element>();
    HowToPlayFacts facts;
    // A limit adds step 3, which pushes the racing heading from index 3 to 4. Number and SumHigh
    // replace 9.95 and 42.5, while the lower end of the sum odds stays at 8.5. The -1 in TwoSided
    // is not shown as odds: the built-in 1.98 remains.
    facts.MaxBet = 25000;
    facts.Number = 9.5f;
    facts.SumHigh = 40;
    facts.TwoSided = -1;
    Dialogs::FillHowToPlay(body.get(), &facts);
    const auto rows = Rows(body.get());
    EXPECT_EQ(rows[3], "3: The most you can bet on one round is 25,000 coins.");
    EXPECT_EQ(rows[4], "heading: HORSE AND DOG RACING");
    EXPECT_TRUE(Contains(rows, "there. Pays x9.5."));
    EXPECT_TRUE(Contains(rows, "(x8.5 to x40)"));
    EXPECT_TRUE(Contains(rows, "finishes there. Pays x1.98."));
}

// GoOnline is not called here, so null facts give the text for local play.
TEST_F(DialogTest, HowToPlayOfflineWalksThroughTheLocalGames) {
    auto body = std::make_unique<Element>();
    Dialogs::FillHowToPlay(body.get(), nullptr);
    const auto rows = Rows(body.get());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1],
              "2: Horse and dog races: pick your runner and a stake (10, 25, 50, 100 coins). The stake is "
              "only taken when the race starts.");
    // For example, a stake of 25 on third place gives 25 * 1.25 = 31.25, which is paid as 31.
    EXPECT_EQ(rows[3], "4: Payouts: 1ST x2,  2ND x1.5,  3RD x1.25. They are in whole coins, rounded down.");
    EXPECT_EQ(rows[5],
              "note: Coins are for play only. They have no cash value and cannot be bought or sold.");

    // In Chinese every row is translated, the place words included.
    Loc::Set(Language::Chinese);
    auto zh = std::make_unique<Element>();
    Dialogs::FillHowToPlay(zh.get(), nullptr);
    const auto translated = Rows(zh.get());
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(translated.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_NE(translated[i], rows[i]) << rows[i];
    EXPECT_TRUE(Contains(translated, "第一名"));
}

TEST_F(DialogTest, EveryTextOfTheOnlineDialogIsTranslated) {
    GoOnline();
    Loc::Set(Language::Chinese);
    auto english = std::make_unique<Element>(), chinese = std::make_unique<Element>();
    // Labels take their text when the body is filled. The Chinese rows therefore stay Chinese
    // after the language is switched back, and both bodies can be read at the end.
    Dialogs::FillHowToPlay(chinese.get(), nullptr);
    Loc::Set(Language::English);
    Dialogs::FillHowToPlay(english.get(), nullptr);
    const auto en = Rows(english.get()), zh = Rows(chinese.get());
    ASSERT_EQ(en.size(), zh.size());
    for (size_t i = 0; i < en.size(); ++i) EXPECT_NE(en[i], zh[i]) << en[i];
}

// ---- password dialogs ----------------------------------------------------------------------

struct PasswordCase {
    // Also the prefix of the element names, as in password-field-1 and password-save.
    const char* dialog;  // "password", "withdraw-set", "withdraw-change"
    // One value for each field of the dialog, starting with field 1.
    std::vector<std::string> values;
    std::string error;  // empty: sent
    std::string body;   // the JSON sent when it passes
};

// Holds the opening and typing steps that the three password dialogs share, and gathers what they
// report.
class PasswordDialogTest : public DialogTest {
protected:
    // Needs a bound screen, since Host() is null before Bind. A name that is none of the three
    // opens nothing. Settle lets the dialog lay out before a test clicks in it.
    void Open(const std::string& dialog) {
        if (dialog == "password")
            Dialogs::ShowChangePassword(Host(), [this](const std::string& t) { toasts.push_back(t); });
        if (dialog == "withdraw-set")
            Dialogs::ShowSetWithdrawPassword(Host(), [this](const std::string& t) { toasts.push_back(t); });
        if (dialog == "withdraw-change")
            Dialogs::ShowChangeWithdrawPassword(Host(),
                                                [this](const std::string& t) { toasts.push_back(t); });
        Settle();
    }
    // Fields are numbered from 1, so values[0] goes to field 1. A missing field ends this helper
    // but not the test that called it, because ASSERT returns from the function it stands in.
    void Fill(const std::string& dialog, const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            auto* field = ui.Find<Kit::UI::TextField>(dialog + "-field-" + std::to_string(i + 1));
            ASSERT_NE(field, nullptr);
            field->SetValue(values[i]);
        }
    }
    // Filled through the callback given to the dialogs. A toast stands for an accepted request;
    // refusals appear in the dlg-error label and leave this list empty.
    std::vector<std::string> toasts;
};

// Each refused case breaks a single rule, so the message shows which check stopped it: a missing
// current or sign-in password, a wrong length, or two new entries that differ.
TEST_F(PasswordDialogTest, TheChecksRefuseInOrderAndAPassingFormSendsWhatWasTyped) {
    GoOnline();
    Korvessa::Services::ApiConfig config;
    // Applied before a dialog opens. With a minimum of 8, the seven characters of abcdefg are
    // refused, and the message names the 8.
    config.minPasswordLength = 8;
    Korvessa::Services::RemoteConfig::Apply(config);
    server->On("POST", "/api/me/password", Reply{.status = 200, .body = "{}"});
    server->On("POST", "/api/me/withdraw-password", Reply{.status = 200, .body = "{}"});
    Bind();
    // One character over the limit of 20; the next string is exactly at it and has to be sent
    // whole.
    const std::string tooLong(21, 'w');
    const std::string longest(20, 'w');
    // A passing form is sent as typed: " old " keeps its spaces, and the Chinese password goes
    // into the JSON unescaped. Letter case counts, so abcdefgh and abcdefgH are not the same. The
    // withdraw-set dialog asks for no sign-in password and sends that value empty.
    const PasswordCase cases[] = {
        {"password", {"", "abcdefgh", "abcdefgh"}, "Enter your current password.", ""},
        {"password", {"old", "abcdefg", "abcdefg"}, "The new password must be at least 8 characters.", ""},
        {"password", {"old", "abcdefgh", "abcdefgH"}, "The two new passwords are not the same.", ""},
        {"password",
         {" old ", "密码密码密码密码", "密码密码密码密码"},
         "",
         R"({"oldPassword":" old ","newPassword":"密码密码密码密码"})"},
        {"withdraw-set", {"", ""}, "The withdrawal password must be 6 to 20 characters.", ""},
        {"withdraw-set", {"12345", "12345"}, "The withdrawal password must be 6 to 20 characters.", ""},
        {"withdraw-set", {"123456", "123457"}, "The two withdrawal passwords are not the same.", ""},
        {"withdraw-set",
         {"123456", "123456"},
         "",
         R"({"newPassword":"123456","confirmPassword":"123456","password":""})"},
        {"withdraw-change", {"", "123456", "123456"}, "Enter your sign-in password.", ""},
        {"withdraw-change",
         {"pw", "12345", "12345"},
         "The withdrawal password must be 6 to 20 characters.",
         ""},
        {"withdraw-change",
         {"pw", longest, longest},
         "",
         R"({"newPassword":")" + longest + R"(","confirmPassword":")" + longest + R"(","password":"pw"})"},
    };
    for (const PasswordCase& c : cases) {
        // Both logs start empty, so the counts below concern this case alone.
        server->ClearRequests();
        toasts.clear();
        Open(c.dialog);
        Fill(c.dialog, c.values);
        ASSERT_TRUE(ui.Click(std::string(c.dialog) + "-save"));
        if (!c.error.empty()) {
            EXPECT_EQ(TextOf("dlg-error"), c.error) << c.dialog;
            // Gives a request sent by mistake some frames to show up before the count is read.
            ServicesTest::StepFrames(3);
            EXPECT_EQ(server->RequestCount(), 0u) << c.error;
            // A refused dialog stays open. It is the host's last child and is taken away by hand,
            // or its elements would still be found under the same names in the next case.
            Host()->HierarchyChildren().back()->RemoveFromHierarchy();
            continue;
        }
        // The toast follows the server's answer, so after this wait the request is in the log.
        ASSERT_TRUE(Until([&] { return !toasts.empty(); })) << c.body;
        const auto sent = server->Requests();
        ASSERT_EQ(sent.size(), 1u);
        // Compared as text, so the order of the JSON keys counts too.
        EXPECT_EQ(sent[0].body, c.body);
        EXPECT_EQ(sent[0].Header("Authorization"), "Bearer tok-7");
        EXPECT_FALSE(ui.Exists("dialog"));
        // dialog is a const char*; turning one side into a std::string compares the characters
        // instead of the addresses.
        EXPECT_EQ(toasts[0], c.dialog == std::string("password")
                                 ? "Password changed. Your other devices were signed out."
                                 : "Your withdrawal password is saved.");
    }

    // The withdrawal fields take 20 characters at most; the sign-in password field has no cap.
    Open("withdraw-change");
    // The cap also applies to values set in code: 21 characters become 20 in field 2, while field
    // 1 keeps its 21.
    Fill("withdraw-change", {tooLong, tooLong, tooLong});
    EXPECT_EQ(ui.Find<Kit::UI::TextField>("withdraw-change-field-1")->Value(), tooLong);
    EXPECT_EQ(ui.Find<Kit::UI::TextField>("withdraw-change-field-2")->Value(), longest);
}

TEST_F(PasswordDialogTest, ARefusalStaysOpenAndASecondTapWhileWaitingSendsNothing) {
    GoOnline();
    // The delay leaves the first request unanswered while the other attempts to save are made.
    server->On("POST", "/api/me/withdraw-password",
               Reply{.status = 400,
                     .body = R"({"error":"bad","message":"That is your sign-in password."})",
                     .delaySeconds = 0.3});
    Bind();
    Open("withdraw-set");
    Fill("withdraw-set", {"secret1", "secret1"});
    auto* save = ui.Find<PlatformButton>("withdraw-set-save");
    ASSERT_TRUE(ui.Click("withdraw-set-save"));
    // The button is off while a request is under way and comes back on with the answer, which the
    // wait below uses as its signal.
    EXPECT_FALSE(save->EnabledSelf());
    // Enter in the last field reaches the same save action, which waits.
    save->Click();
    ui.Find<Kit::UI::TextField>("withdraw-set-field-2")->Focus();
    ui.PressKey(Kit::UI::KeyCode::Return);
    ASSERT_TRUE(Until([&] { return save->EnabledSelf(); }));
    // A tap, a direct Click and Enter together made one request.
    EXPECT_EQ(server->RequestCount(), 1u);
    // The label shows the server's message, not its code "bad", and the typed values stay for
    // another try.
    EXPECT_EQ(TextOf("dlg-error"), "That is your sign-in password.");
    EXPECT_EQ(ui.Find<Kit::UI::TextField>("withdraw-set-field-1")->Value(), "secret1");
    EXPECT_TRUE(toasts.empty());

    // Enter in the first field moves on; Enter in the last one saves again.
    server->On("POST", "/api/me/withdraw-password", Reply{.status = 200, .body = "{}"});
    ui.Find<Kit::UI::TextField>("withdraw-set-field-1")->Focus();
    ui.PressKey(Kit::UI::KeyCode::Return);
    EXPECT_TRUE(ui.Find<Kit::UI::TextField>("withdraw-set-field-2")->HasFocus());
    ui.PressKey(Kit::UI::KeyCode::Return);
    ASSERT_TRUE(Until([&] { return !toasts.empty(); }));
    // The log was not cleared in between, so this is the refused request plus the accepted one.
    EXPECT_EQ(server->RequestCount(), 2u);
}

TEST_F(PasswordDialogTest, AnAnswerAfterCancelChangesNothing) {
    GoOnline();
    // Slow enough for the cancel to come before the answer.
    server->On("POST", "/api/me/password", Reply{.status = 200, .body = "{}", .delaySeconds = 0.2});
    Bind();
    Open("password");
    Fill("password", {"old", "newpassword", "newpassword"});
    ASSERT_TRUE(ui.Click("password-save"));
    ASSERT_TRUE(ui.Click("dialog-close"));
    EXPECT_FALSE(ui.Exists("dialog"));
    // Closing the dialog does not call the request back: it still reaches the server, once.
    ASSERT_TRUE(Until([&] { return server->RequestCount() == 1; }));
    // 0.4 s outlasts the delay of 0.2 s, and the frames after it give the callback its turn. An
    // empty toast list then means that the late answer was ignored.
    TestSupport::PumpNetworkFor(0.4);
    ServicesTest::StepFrames(3);
    EXPECT_TRUE(toasts.empty());
}

// Every dialog of this file, whole and sound on every device and in both languages.
TEST_F(PasswordDialogTest, DialogsAreSoundOnEveryDeviceInBothLanguages) {
    GoOnline();
    // Within this test the name Open means this struct and hides the fixture's method.
    struct Open {
        const char* name;
        std::function<void()> open;
    };
    // A null toast callback will do, as no form is saved here. The lambdas call Host() when they
    // run, so they get the screen that was bound just before.
    const Open dialogs[] = {
        {"howtoplay", [&] { Dialogs::ShowHowToPlay(Host()); }},
        {"password", [&] { Dialogs::ShowChangePassword(Host(), nullptr); }},
        {"withdraw_set", [&] { Dialogs::ShowSetWithdrawPassword(Host(), nullptr); }},
        {"withdraw_change", [&] { Dialogs::ShowChangeWithdrawPassword(Host(), nullptr); }},
    };
    for (const Open& d : dialogs) {
        SCOPED_TRACE(d.name);
        TestSupport::ForEachScreen(
            ui,
            [&](const TestSupport::ScreenCase&) {
                // The screen is bound again for each device and language, before the dialog is
                // laid over it.
                Bind();
                d.open();
            },
            [&](const TestSupport::ScreenCase& c) {
                EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
                Element* card = Kit::UI::Query::ByClass(*Host(), "dlg__card").front();
                // The card must lie within the screen from top to bottom; 0.5 at the lower edge
                // allows for rounding.
                const auto screenBox = Host()->WorldBound(), box = card->WorldBound();
                EXPECT_GE(box.y, screenBox.y);
                EXPECT_LE(box.y + box.height, screenBox.y + screenBox.height + 0.5f);
                Keep("dialog_" + std::string(d.name) + "_" + c.profile + "_" + c.languageCode + ".png");
            });
    }
}

}  // namespace
