// The home screen's records tab, side cards and profile tab.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Http.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformSettings.h"
#include "platform/ui/Pickers.h"
#include "tests/platform/ui/HomeFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using Korvessa::Services::GameActivityEntry;
using Korvessa::UI::HomeScreen;
using PlatformUiTest::Round;
using TestSupport::Reply;

// Encodes a 4x4 picture of one colour as PNG bytes. The pixel buffer is 4 * 4 * 4 = 64 bytes, four
// channels per pixel, filled with 255 before the green channel is overwritten. The string is built
// from an iterator range, so zero bytes inside the PNG do not cut it short, as they would with a C
// string.
std::string Png(uint8_t green) {
    Kit::Image image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(4 * 4 * 4, 255);
    // Green is the second byte of each pixel, hence the stride of 4 and the offset of 1. The
    // invite picture test reads the same offset back to tell which picture was loaded.
    for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i + 1] = green;
    const std::vector<uint8_t> bytes = image.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// Collects the labels' texts in the order given, so a comparison also checks their order on
// screen. The cast is unchecked: pass only elements whose class is used on a Label.
std::vector<std::string> Texts(const std::vector<Element*>& elements) {
    std::vector<std::string> texts;
    for (Element* e : elements) texts.push_back(static_cast<Label*>(e)->Text());
    return texts;
}

// Feeds fixed rounds to the activity log. The lambda holds its own copy, because the log calls it
// after this function has returned. Call it before Bind, so that the screen finds the rounds when
// it is built.
void UseRounds(std::vector<GameActivityEntry> rounds) {
    Korvessa::Services::GameActivityLog::Register(
        "test", [rounds] { return std::optional<std::vector<GameActivityEntry>>(rounds); });
}

class HomeTabsTest : public PlatformUiTest::HomeFixture {};

// ---- records ----

TEST(HomeRecordsText, WinRatesRoundHalvesToEven) {
    struct Case {
        int wins, rounds;
        const char* rate;
    };
    // The halves are the telling cases: 1/8 is 12.5 and goes down to 12, while 3/8 is 37.5 and
    // goes up to 38. Rounding halves up would give 13 for the first. With no rounds the rate is an
    // empty text, not "0".
    for (const Case& c :
         {Case{1, 3, "33"}, Case{1, 8, "12"}, Case{3, 8, "38"}, Case{2, 3, "67"}, Case{0, 0, ""}})
        EXPECT_EQ(HomeScreen::WinRate(c.wins, c.rounds), c.rate) << c.wins << "/" << c.rounds;
}

TEST(HomeRecordsText, OrdinalsInBothLanguages) {
    Loc::ForceForTests(Language::English);
    // 11, 12, 13 and 111 take TH although they end in 1, 2 or 3, so the last two digits have to be
    // looked at before the last one. From 21 on the last digit decides again.
    for (auto [n, text] : {std::pair{1, "1ST"},
                           {2, "2ND"},
                           {3, "3RD"},
                           {4, "4TH"},
                           {11, "11TH"},
                           {12, "12TH"},
                           {13, "13TH"},
                           {111, "111TH"},
                           {21, "21ST"},
                           {22, "22ND"},
                           {23, "23RD"}})
        EXPECT_EQ(HomeScreen::Ordinal(n), text);
    Loc::ForceForTests(Language::Chinese);
    EXPECT_EQ(HomeScreen::Ordinal(3), "第3名");
    // Lifts the forced language, which is global state that would otherwise carry over into the
    // tests run after this one.
    Loc::ForceForTests(std::nullopt);
}

TEST(HomeRecordsText, ResultTextFromPlaceOrLabel) {
    Loc::ForceForTests(Language::English);
    // The numbers are the place, the stake and the payout. Third place with 150 paid reads as the
    // place, and first place reads WIN. The same third place with nothing paid reads NO WIN, so
    // the payout is looked at before the place.
    EXPECT_EQ(HomeScreen::ResultText(Round("horse-racing", 3, 100, 150)), "3RD");
    EXPECT_EQ(HomeScreen::ResultText(Round("horse-racing", 1, 100, 150)), "WIN");
    EXPECT_EQ(HomeScreen::ResultText(Round("horse-racing", 3, 100, 0)), "NO WIN");
    Loc::ForceForTests(Language::Chinese);
    EXPECT_EQ(HomeScreen::ResultText(Round("horse-racing", 3, 100, 150)), "第3名");
    // Builds rounds whose result is given by a label such as "LEMON x3" instead of a finishing
    // place.
    auto fruit = [](std::string label) {
        return GameActivityEntry("fruit-machine", "Fruit Machine", "", std::move(label), true, 10, 30, 0, {});
    };
    // The symbol is translated, the multiplier stays as written.
    EXPECT_EQ(HomeScreen::ResultText(fruit("LEMON x3")), "柠檬 x3");
    // With no symbol in front of the multiplier there is nothing to translate separately, so the
    // result has to equal a lookup of the whole label.
    EXPECT_EQ(HomeScreen::ResultText(fruit(" x3")), Loc::T(" x3"));
    Loc::ForceForTests(std::nullopt);
}

TEST(HomeRecordsText, RoundCardsTakeTheirGamesKindAndTheProfitsTone) {
    auto poker = HomeScreen::RoundCard(Round("poker", 0, 100, 100));
    // There is no separate look for poker here: its card carries the horse class.
    EXPECT_TRUE(poker->HasClass("rc-round--horse"));
    auto* net = static_cast<Label*>(Kit::UI::Query::ByClass(*poker, "rc-round__net").front());
    // 100 staked and 100 paid back nets to zero, which is written without a sign and gets neither
    // the gain nor the loss tone.
    EXPECT_EQ(net->Text(), "0");
    EXPECT_FALSE(net->HasClass("rc-round__net--gain"));
    EXPECT_FALSE(net->HasClass("rc-round__net--loss"));
    auto dog = HomeScreen::RoundCard(Round("dog-racing", 5, 1200, 0));
    EXPECT_TRUE(dog->HasClass("rc-round--dog"));
    net = static_cast<Label*>(Kit::UI::Query::ByClass(*dog, "rc-round__net").front());
    // Nothing paid on a stake of 1200 gives -1200, shown with a thousands separator.
    EXPECT_EQ(net->Text(), "-1,200");
    EXPECT_TRUE(net->HasClass("rc-round__net--loss"));
}

TEST_F(HomeTabsTest, TheRecordsShowTotalsCardsAndTheLedgerForAllGames) {
    UseRounds({Round("horse-racing", 1, 100, 600), Round("horse-racing", 4, 100, 0),
               Round("dog-racing", 6, 250, 0)});
    SignInOffline();
    auto& wallet = Korvessa::Services::PlatformServices::Wallet();
    // 35 credits are more than the ledger shows: the check below expects 30 rows. Each credit has
    // its own request id.
    for (int i = 0; i < 35; ++i) wallet.Credit(10, "Test credit", "req-" + std::to_string(i));
    // The pending tab is read when the screen is bound, so it has to be set before Bind.
    HomeScreen::PendingTab() = "history";
    Bind();
    // The figures are rounds, wins with their rate, total staked, total paid and net: 100 + 100 +
    // 250 = 450 staked, 600 paid, so +150. One win in three rounds gives 33%.
    EXPECT_EQ(Texts(ui.FindByClass("rc-sum__value")),
              (std::vector<std::string>{"3", "1  (33%)", "450", "600", "+150"}));
    EXPECT_TRUE(ui.FindByClass("rc-sum__value--gain").size() == 1);
    EXPECT_EQ(ui.FindByClass("rc-round").size(), 3u);
    EXPECT_EQ(ui.FindByClass("rc-ledger").size(), 30u);

    ASSERT_TRUE(ui.Click("records-fruit-machine"));
    ui.RunFor(0.1);
    // With no rounds the wins figure is a bare "0", since the rate text is empty. The dog filter
    // below has one lost round and therefore shows "0  (0%)".
    EXPECT_EQ(Texts(ui.FindByClass("rc-sum__value")), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(ui.FindByClass("rc-round").empty());
    EXPECT_EQ(ui.FindByClass("kv-state--empty").size(), 1u);
    // The wallet still holds its credits, but ledger rows are listed only under the filter for all
    // games.
    EXPECT_TRUE(ui.FindByClass("rc-ledger").empty());

    ASSERT_TRUE(ui.Click("records-dog-racing"));
    ui.RunFor(0.1);
    EXPECT_EQ(Texts(ui.FindByClass("rc-sum__value")),
              (std::vector<std::string>{"1", "0  (0%)", "250", "0", "-250"}));
    // The filter stays while the screen lives, and a balance change rebuilds with it.
    wallet.Credit(5, "Test credit", "req-late");
    ui.RunFor(0.1);
    // Had the rebuild fallen back to all games, three round cards would be here instead of the
    // single dog round.
    EXPECT_EQ(ui.FindByClass("rc-round").size(), 1u);
}

// ---- side cards ----

TEST(HomeSideText, CompactFigures) {
    // Figures from a million up are cut to two decimals, not rounded: 1,999,999 stays 1.99M and
    // never claims 2.00M. Below a million the full number is written with separators. The pair
    // names int64_t because 2.5 billion does not fit a 32-bit int.
    for (auto [value, text] : {std::pair<int64_t, const char*>{2'500'000'000, "2.50B"},
                               {1'234'567, "1.23M"},
                               {1'999'999, "1.99M"},
                               {999'999, "999,999"},
                               {0, "0"}})
        EXPECT_EQ(HomeScreen::Compact(value), text);
}

TEST(HomeSideText, RunnerColoursRepeatEveryTen) {
    // Runner 11 wraps round to the colour of runner 1. Zero and negative numbers do not wrap but
    // take the first colour too, so a bad number from a server still yields a valid one.
    EXPECT_EQ(HomeScreen::RunnerColour(11), HomeScreen::RunnerColour(1));
    EXPECT_EQ(HomeScreen::RunnerColour(0), HomeScreen::RunnerColour(1));
    EXPECT_EQ(HomeScreen::RunnerColour(-4), HomeScreen::RunnerColour(1));
    EXPECT_NE(HomeScreen::RunnerColour(2), HomeScreen::RunnerColour(1));
}

TEST_F(HomeTabsTest, TheWeekAndLatestResultsComeFromTheLog) {
    // The third round is 60 * 24 * 10 minutes old, ten days, which puts it outside the week but
    // not outside the latest results.
    UseRounds({Round("horse-racing", 1, 100, 600), Round("dog-racing", 6, 250, 0),
               Round("horse-racing", 2, 100, 200, 60 * 24 * 10)});
    SignInOffline();
    Bind();
    Element* week = ui.FindByClass("hl-card--week").front();
    // Two rounds, one win and a net of 500 - 250 = +250. If the old round were counted, this would
    // read 3 rounds and +350.
    EXPECT_EQ(Texts(Kit::UI::Query::ByClass(*week, "hl-number__value")),
              (std::vector<std::string>{"2", "1", "+250"}));
    // The latest results have no such age limit here, so the ten day old round still appears last
    // with 200 - 100 = +100.
    EXPECT_EQ(Texts(ui.FindByClass("hl-res__net")), (std::vector<std::string>{"+500", "-250", "+100"}));
    EXPECT_EQ(Texts(ui.FindByClass("hl-res__game")), (std::vector<std::string>{"HORSE", "DOG", "HORSE"}));
}

TEST_F(HomeTabsTest, TheFloorCardCountsUpAndDrawsHotNumbersOnce) {
    SignInOnline();
    // The answer is in place before Bind, so the first request already gets these figures.
    server.On(
        "GET", "/api/floor",
        {.status = 200,
         .body =
             R"({"online":1,"playersToday":57,"roundsToday":1234567,"paidToday":900,)"
             R"("biggestWin":{"amount":0,"gameId":"dog-racing"},"hot":[)"
             R"({"gameId":"horse-racing","races":5,"hot":[{"number":3},{"number":11}],"cold":[{"number":2}]},)"
             R"({"gameId":"dog-racing","races":4,"hot":[{"number":1}],"cold":[]}]})"});
    Bind();
    // Gives the text of the one label with this class. Any other count becomes a text such as "<0
    // labels>", which keeps the wait below from indexing an empty list and puts the count into a
    // failure message.
    auto only = [&](const char* cls) {
        auto texts = Texts(ui.FindByClass(cls));
        return texts.size() == 1 ? texts[0] : std::string("<" + std::to_string(texts.size()) + " labels>");
    };
    ASSERT_TRUE(StepUntil([&] { return only("fl-online__label") == "PLAYERS TODAY"; }));
    ui.RunFor(0.1);
    // The first answer counts up from 92% of the figure.
    const int early = std::stoi(only("fl-online__value"));
    // 92% of 57 is 52.44, so shortly after the answer the figure is at least 52 but has not
    // reached 57.
    EXPECT_GE(early, 52);
    EXPECT_LT(early, 57);
    ui.RunFor(1.3);
    EXPECT_EQ(only("fl-online__value"), "57");
    // A biggest win of 0 means there is none yet: the card shows "-", and the game's name stays
    // empty although the answer names dog-racing.
    EXPECT_EQ(Texts(ui.FindByClass("fl-stat__value")), (std::vector<std::string>{"1.23M", "900", "-"}));
    EXPECT_EQ(only("fl-stat__game"), "");
    EXPECT_EQ(Texts(ui.FindByClass("fl-hot__game")), (std::vector<std::string>{"HORSE RACING"}));
    // The balls come out hot numbers first, then cold: 3 and 11, then 2. The dog-racing entry,
    // with 4 races and no cold numbers, adds neither balls nor a heading.
    EXPECT_EQ(Texts(ui.FindByClass("fl-ball")), (std::vector<std::string>{"3", "11", "2"}));
    EXPECT_EQ(ui.FindByClass("fl-hot__note").size(), 1u);
    // The element's address is the evidence: drawing the area again would put new elements in
    // place of the old ones.
    Element* firstBall = ui.FindByClass("fl-ball").front();
    // The next answer is the same: the hot area is not drawn again.
    const std::size_t asked = server.RequestsTo("/api/floor").size();
    ui.RunFor(8.5);
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/floor").size() > asked; }));
    // The wait above ends once the request is sent. These frames give the answer time to be
    // applied, without which the comparison would prove nothing.
    ui.RunFor(0.3);
    EXPECT_EQ(ui.FindByClass("fl-ball").front(), firstBall);
}

TEST_F(HomeTabsTest, TheFloorIsAskedOnlyWhileTheHomeTabShows) {
    SignInOnline();
    server.On("GET", "/api/floor", {.status = 200, .body = R"({"online":5})"});
    Bind();
    // A first request shows that polling works at all, so the silence checked later means
    // something.
    ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/floor").empty(); }));
    ASSERT_TRUE(ui.Click("nav-history"));
    // Lets the tab change finish before the record is cleared, so that a request from the home tab
    // is not counted against the history tab.
    ui.RunFor(0.5);
    server.ClearRequests();
    // 17 seconds is twice the 8.5 seconds other steps wait for the next request, so the silence
    // cannot be a mere gap between two of them.
    ui.RunFor(17);
    EXPECT_TRUE(server.RequestsTo("/api/floor").empty());
    ASSERT_TRUE(ui.Click("nav-home"));
    ui.RunFor(8.5);
    EXPECT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/floor").empty(); }));
}

TEST_F(HomeTabsTest, TheLiveDotBlinks) {
    SignInOnline();
    Bind();
    Element* dot = ui.FindByClass("fl-live__dot").front();
    // The dot may be in either state at this point, so the test only looks for a change and works
    // out the expected opacity from the state it started in.
    const bool before = dot->HasClass("fl-live__dot--dim");
    // A hard blink: the dot shows its new state in the frame it toggles, one frame drawn, no fade.
    for (int frame = 0; frame < 60 && dot->HasClass("fl-live__dot--dim") == before; ++frame) ui.Step();
    EXPECT_NE(dot->HasClass("fl-live__dot--dim"), before);
    // The resolved opacity is the drawn value. With a fade it would still be somewhere between
    // 0.25 and 1 in this frame.
    EXPECT_FLOAT_EQ(dot->Resolved().opacity, before ? 1.0f : 0.25f);
}

// ---- profile ----

TEST_F(HomeTabsTest, AGuestOfflineSeesTheHeadAccountSettingsAndSignOut) {
    SignInOffline();
    HomeScreen::PendingTab() = "profile";
    Bind();
    EXPECT_EQ(Texts(ui.FindByClass("kv-profile__status")), (std::vector<std::string>{"GUEST PLAYER"}));
    EXPECT_TRUE(ui.FindByClass("my-pill").empty());
    // The search is kept to the profile's own content, since the same section classes may be used
    // elsewhere on the home screen.
    Element* profile = ui.Find("profile-content");
    std::vector<std::string> sections;
    for (Element* e : Kit::UI::Query::ByClass(*profile, "kv-section__title"))
        sections.push_back(static_cast<Label*>(e)->Text());
    EXPECT_EQ(sections, (std::vector<std::string>{"ACCOUNT", "SETTINGS"}));
    EXPECT_EQ(Texts(Kit::UI::Query::ByClass(*profile, "kv-info__key")),
              (std::vector<std::string>{"USERNAME"}));
    EXPECT_NE(ui.Find("signout-button"), nullptr);
}

TEST_F(HomeTabsTest, TheGraphicsChoiceIsStoredAtOnce) {
    SignInOffline();
    HomeScreen::PendingTab() = "profile";
    Bind();
    ASSERT_TRUE(ui.Click("quality-0"));
    // No save step lies between the click and this check: the click itself has to write the
    // setting.
    EXPECT_EQ(Korvessa::Services::PlatformSettings::Quality(), 0);
    Loc::Set(Language::Chinese);  // a rebuild of the tab
    ui.RunFor(0.1);
    // The rebuilt control knows nothing of the click, so its selection must come from the stored
    // setting.
    EXPECT_TRUE(ui.Find("quality-0")->HasClass(Korvessa::UI::SegmentedControl::SelectedClass));
}

TEST_F(HomeTabsTest, OnlineTheAccountFactsAndSectionsArrive) {
    // The creation time of 0 stands for an unknown date and is shown as "-", while the login time
    // is a real one in milliseconds.
    SignInOnline(R"({"id":7,"username":"ann","playerId":"P7","balance":500,"hasWithdrawPassword":true,)"
                 R"("createdAt":0,"lastLoginAt":1700000000000})");
    HomeScreen::PendingTab() = "profile";
    Bind();
    Element* profile = ui.Find("profile-content");
    std::vector<std::string> sections;
    for (Element* e : Kit::UI::Query::ByClass(*profile, "kv-section__title"))
        sections.push_back(static_cast<Label*>(e)->Text());
    EXPECT_EQ(sections, (std::vector<std::string>{"WALLET", "ACCOUNT", "SECURITY", "SETTINGS"}));
    // The last fact is "-" until the account answer is in. The content is looked up afresh on each
    // try because a rebuild may replace it, and the size is checked before the fourth value is
    // read.
    ASSERT_TRUE(StepUntil([&] {
        auto values = Texts(Kit::UI::Query::ByClass(*ui.Find("profile-content"), "kv-info__value"));
        return values.size() == 4 && values[3] != "-";
    }));
    // The expected time is made with the screen's own formatter, so the test holds in whichever
    // time zone it runs.
    EXPECT_EQ(Texts(Kit::UI::Query::ByClass(*ui.Find("profile-content"), "kv-info__value")),
              (std::vector<std::string>{"ann", "P7", "-",
                                        HomeScreen::LocalDate(1700000000000, "d MMM yyyy, HH:mm")}));
}

TEST(HomeProfileText, ShareQrUrlUsesTheSiteOfTheLink) {
    const std::string base = Korvessa::Services::ServerSettings::BaseUrl();
    // The site is taken from the link only if the link is absolute and ends in the invite path
    // with the code. An empty link, a relative one and one with another path all fall back to the
    // configured server.
    EXPECT_EQ(HomeScreen::ShareQrUrl("https://b.example/i/ANN7", "ANN7"), "https://b.example/qr/ANN7");
    EXPECT_EQ(HomeScreen::ShareQrUrl("", "ANN7"), base + "/qr/ANN7");
    EXPECT_EQ(HomeScreen::ShareQrUrl("/i/ANN7", "ANN7"), base + "/qr/ANN7");
    EXPECT_EQ(HomeScreen::ShareQrUrl("https://b.example/join", "ANN7"), base + "/qr/ANN7");
}

TEST(HomeProfileText, InviteSitesDropEmptyAndRepeatedHosts) {
    // The first entry of a host wins and the order is kept: the entry without a host and the
    // second a.example go, leaving links "1" and "3".
    const auto sites = HomeScreen::UsableSites(
        {{"a.example", "1", ""}, {"", "2", ""}, {"b.example", "3", ""}, {"a.example", "4", ""}});
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].link, "1");
    EXPECT_EQ(sites[1].link, "3");
}

TEST_F(HomeTabsTest, TheInvitePictureAlwaysBelongsToTheSiteShownLast) {
    SignInOnline();
    server.On(
        "GET", "/api/me/invite",
        {.status = 200,
         .body =
             R"({"invite":{"code":"ANN7","link":"https://x/i/ANN7","qrPng":"/qr0.png","current":5,"sites":[)"
             R"({"host":"a.example","link":"https://a.example/i/ANN7","qrPng":"/qa.png"},)"
             R"({"host":"b.example","link":"https://b.example/i/ANN7","qrPng":"/qb.png"},)"
             R"({"host":"c.example","link":"https://c.example/i/ANN7","qrPng":"/qc.png"}]}})"});
    // The delays set up the race: the third site's picture takes 0.6 seconds and the second's 0.1,
    // so the one asked for first arrives last. The different greens tell them apart.
    server.On("GET", "/qa.png", Reply{.status = 200, .body = Png(10), .contentType = "image/png"});
    server.On("GET", "/qb.png",
              Reply{.status = 200, .body = Png(20), .contentType = "image/png", .delaySeconds = 0.1});
    server.On("GET", "/qc.png",
              Reply{.status = 200, .body = Png(30), .contentType = "image/png", .delaySeconds = 0.6});
    HomeScreen::PendingTab() = "profile";
    Bind();
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("invite-site-2"); }));
    // The answer's "current" is 5, beyond its three sites, so the first site is shown. Its own
    // link is used rather than the general one at the top of the answer.
    EXPECT_EQ(Text("invite-link"), "https://a.example/i/ANN7");
    // The first picture has to be in before the sites are switched, so that only the two delayed
    // requests compete.
    ASSERT_TRUE(StepUntil([&] { return ui.Find("invite-qr")->InlineStyle().backgroundImage.has_value(); }));
    ui.Find<Kit::UI::Button>("invite-site-2")->Click();
    EXPECT_EQ(Text("invite-link"), "https://c.example/i/ANN7");
    ui.Find<Kit::UI::Button>("invite-site-1")->Click();
    EXPECT_EQ(Text("invite-link"), "https://b.example/i/ANN7");
    // Both requests must have gone out first. Otherwise nothing in flight could simply mean that
    // nothing had been sent yet.
    ASSERT_TRUE(StepUntil([&] {
        return server.RequestsTo("/qc.png").size() == 1 && server.RequestsTo("/qb.png").size() == 1;
    }));
    // Both answers are in once nothing is in flight (the server sleeps for real on the slower one).
    ASSERT_TRUE(StepUntil([] { return Kit::Net::Http::InFlight() == 0; }));
    const auto& image = ui.Find("invite-qr")->InlineStyle().backgroundImage;
    ASSERT_TRUE(image.has_value() && image->texture);
    // The second site's picture (green 20), not the third's that came later.
    const auto pixels = image->texture->Pixels();
    ASSERT_GE(pixels.size(), 4u);
    EXPECT_EQ(pixels[1], 20);
}

// The site picker keeps to its card with the operator's longer host names, on every screen in both
// languages (the profile tab scrolls, so the layout check's screen edge does not see a picker running
// past the card).
TEST_F(HomeTabsTest, TheInviteSitePickerFitsItsCard) {
    SignInOnline();
    server.On(
        "GET", "/api/me/invite",
        {.status = 200,
         .body = R"({"invite":{"code":"ANN7","link":"https://harbour.example/i/ANN7","qrPng":"/q.png",)"
                 R"("sites":[{"host":"harbour.example","link":"https://harbour.example/i/ANN7"},)"
                 R"({"host":"harbour2.example","link":"https://harbour2.example/i/ANN7"},)"
                 R"({"host":"lighthouse-quay.example","link":"https://lighthouse-quay.example/i/ANN7"}]}})"});
    // The first callback builds the page for a screen and the second checks it. A failed ASSERT
    // leaves only the callback it is in, not the whole test.
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            HomeScreen::PendingTab() = "profile";
            ui.BindScene("Home");
            ASSERT_TRUE(StepUntil([&] { return ui.Exists("invite-site-2"); }));
            // One more frame lays out the picker that has just appeared, so the scroll position is
            // worked out from its real place.
            ui.Step();
            if (auto* page = ui.Find<Kit::UI::ScrollView>("tab-profile"))
                page->ScrollTo(*ui.Find("invite-code"));
        },
        [&](const TestSupport::ScreenCase& c) {
            const auto cards = ui.FindByClass("iv-panel");
            ASSERT_EQ(cards.size(), 1u) << c.Label();
            const Kit::UI::RectF card = cards[0]->WorldBound();
            for (const char* name : {"invite-site-0", "invite-site-1", "invite-site-2"}) {
                Element* option = ui.Find(name);
                ASSERT_TRUE(option) << c.Label() << " " << name;
                const Kit::UI::RectF b = option->WorldBound();
                // The right and bottom edges allow half a unit, because adding position and size
                // can leave a small rounding difference.
                EXPECT_TRUE(b.x >= card.x && b.y >= card.y && b.XMax() <= card.XMax() + 0.5f &&
                            b.YMax() <= card.YMax() + 0.5f)
                    << c.Label() << ": " << name << " (" << b.x << ", " << b.y << ", " << b.width << "x"
                    << b.height << ") sticks out of its card (" << card.x << ", " << card.y << ", "
                    << card.width << "x" << card.height << ")";
            }
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty()) << c.Label();
            // Pictures are written only if a folder for them is configured. The names carry
            // profile and language, so the screens do not overwrite each other.
            if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
                ui.SaveScreenshot(folder + "/invite_" + c.profile + "_" + c.languageCode + ".png");
        },
        1.0);
}

TEST_F(HomeTabsTest, AnInviteWithOneSiteHasNoPickerAndUsesItsOwnLink) {
    SignInOnline();
    server.On("GET", "/api/me/invite",
              {.status = 200,
               .body = R"({"invite":{"code":"ANN7","link":"https://x/i/ANN7","qrPng":"/qr0.png",)"
                       R"("sites":[{"host":"a.example","link":"https://a.example/i/ANN7"}]}})"});
    HomeScreen::PendingTab() = "profile";
    Bind();
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("invite-link"); }));
    // With a single site the general link and picture are used, not the site's own link. Compare
    // the test with three sites, where the site's link wins.
    EXPECT_EQ(Text("invite-link"), "https://x/i/ANN7");
    EXPECT_FALSE(ui.Exists("invite-site-0"));
    EXPECT_TRUE(StepUntil([&] { return server.RequestsTo("/qr0.png").size() == 1; }));
}

}  // namespace
