// The home screen's shell and hall: opening tab, tab switching, the hall's order and hiding, the
// banner, launching a game, live badges, notices, and that offline nothing is sent.

#include <gtest/gtest.h>

#include "kit/core/Scenes.h"
#include "kit/gfx/Texture.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerClock.h"
#include "platform/ui/GameCards.h"
#include "platform/ui/Pickers.h"
#include "tests/platform/ui/HomeFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using Korvessa::Services::RemoteConfig;
using Korvessa::UI::HomeScreen;

class HomeScreenTest : public PlatformUiTest::HomeFixture {};

// No sign-in comes first, so opening the home scene has to end in the sign-in scene.
TEST_F(HomeScreenTest, NotSignedInGoesToSignIn) {
    ui.BindScene("Home");
    ui.RunFor(0.3);
    EXPECT_EQ(Kit::Scenes::Current(), "Login");
}

TEST_F(HomeScreenTest, PendingTabChoosesTheOpeningTabAndIsCleared) {
    SignInOffline();
    struct Case {
        std::optional<std::string> pending;
        const char* page;
    };
    // "games" is another name for the home tab. "ranking" and the empty text name no tab that can
    // be opened, so they fall back to home just as no pending tab does.
    for (const Case& c :
         {Case{std::nullopt, "tab-home"}, Case{"games", "tab-home"}, Case{"history", "tab-history"},
          Case{"profile", "tab-profile"}, Case{"ranking", "tab-home"}, Case{"", "tab-home"}}) {
        SCOPED_TRACE(c.pending.value_or("<none>"));
        // Has to be set before Bind, because the screen reads the pending tab while it opens and
        // then empties it, so the value serves one opening only.
        HomeScreen::PendingTab() = c.pending;
        HomeScreen* home = Bind();
        ASSERT_NE(home, nullptr);
        EXPECT_FALSE(HomeScreen::PendingTab().has_value());
        for (const char* page : {"tab-home", "tab-history", "tab-profile"})
            EXPECT_EQ(Shown(page), std::string(page) == c.page) << page;
        EXPECT_FALSE(Shown("tab-ranking"));
        // Cuts off "tab-": the page "tab-history" belongs to the tab "history".
        EXPECT_EQ(*home->CurrentTab(), std::string(c.page).substr(4));
    }
}

TEST_F(HomeScreenTest, TheBarSwitchesTabsAndUnknownTabsChangeNothing) {
    SignInOffline();
    HomeScreen* home = Bind();
    ASSERT_TRUE(ui.Click("nav-history"));
    ui.RunFor(0.1);
    EXPECT_TRUE(Shown("tab-history"));
    EXPECT_FALSE(Shown("tab-home"));
    EXPECT_EQ(*home->CurrentTab(), "history");
    // Called while history is open, so that staying there differs from falling back to home. When
    // the screen opens, the same unknown name leads to home; here it changes nothing.
    home->ShowTab("ranking");
    EXPECT_TRUE(Shown("tab-history"));
    home->ShowTab("games");
    EXPECT_TRUE(Shown("tab-home"));
    EXPECT_EQ(*home->CurrentTab(), "home");
}

TEST_F(HomeScreenTest, TheHallFollowsTheOperatorsOrderAndHiding) {
    Korvessa::Services::ApiConfig config;
    // Dog racing is not named here. It still appears, behind the named games, so the order setting
    // moves games without dropping the rest; only homeHide takes one away.
    config.homeOrder = "fruit-machine,horse-racing";
    config.homeHide = "lottery";
    RemoteConfig::Apply(config);
    SignInOffline();
    Bind();
    EXPECT_EQ(TileNames("hl-tiles"),
              (std::vector<std::string>{"game-fruit-machine", "game-horse-racing", "game-dog-racing"}));
    // The row carries the number of its tiles in its class. With three tiles the last one has no
    // partner, and it alone gets the class for that.
    ASSERT_EQ(ui.FindByClass("hl-tiles--n3").size(), 1u);
    EXPECT_TRUE(ui.Find("game-dog-racing")->HasClass("hl-tile--last-odd"));
    EXPECT_FALSE(ui.Find("game-horse-racing")->HasClass("hl-tile--last-odd"));
    // Coming soon: the first two unavailable games in registry order; the hidden wide game is gone.
    EXPECT_EQ(TileNames("hl-soonrow"), (std::vector<std::string>{"game-poker", "game-fishing"}));
    EXPECT_TRUE(ui.FindByClass("hl-widerow").empty());
    EXPECT_EQ(ui.Find("game-lottery"), nullptr);
}

TEST_F(HomeScreenTest, AWideGameGetsItsOwnRow) {
    SignInOffline();
    Bind();
    EXPECT_EQ(TileNames("hl-widerow"), (std::vector<std::string>{"game-lottery"}));
    // Still three: the wide game is moved out of the ordinary tiles, not shown twice.
    EXPECT_EQ(TileNames("hl-tiles").size(), 3u);
}

TEST_F(HomeScreenTest, ATapOnATileLaunchesItsGame) {
    SignInOffline();
    Bind();
    ASSERT_TRUE(ui.Click("game-dog-racing"));
    // Up to ten seconds are allowed for the launch, and the wait ends as soon as the game's scene
    // is current.
    EXPECT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Test-dog-racing"; }, 10));
}

TEST_F(HomeScreenTest, UnderMaintenanceATapShowsTheMessageForFiveSeconds) {
    Korvessa::Services::ApiConfig config;
    config.maintenance = true;
    config.maintenanceMessage = "Back at six.";
    RemoteConfig::Apply(config);
    SignInOffline();
    Bind();
    EXPECT_EQ(Text("announce"), "Back at six.");
    EXPECT_TRUE(ui.Find("announce")->HasClass("hl-announce--alert"));

    // The same config object is changed and applied again, so the maintenance message is still in
    // it. Only the flag decides, and the banner has to turn to the announcement and lose its alert
    // look without the screen being opened again.
    config.maintenance = false;
    config.announcement = "Double points today";
    RemoteConfig::Apply(config);
    ui.RunFor(0.1);
    EXPECT_EQ(Text("announce"), "Double points today");
    EXPECT_FALSE(ui.Find("announce")->HasClass("hl-announce--alert"));

    config.homeHide.clear();
    // The game is switched off without a message of its own, so the reason checked below has to
    // come from a built-in text.
    config.games.push_back({});
    config.games.back().id = "horse-racing";
    config.games.back().enabled = false;
    RemoteConfig::Apply(config);
    ui.RunFor(0.1);
    const std::string reason = RemoteConfig::BlockedReason("horse-racing");
    ASSERT_FALSE(reason.empty());
    ASSERT_TRUE(ui.Click("game-horse-racing"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    // The reason is compared after translation, since the banner shows it in the current language.
    EXPECT_EQ(Text("announce"), Korvessa::Core::Loc::T(reason));
    EXPECT_TRUE(ui.Find("announce")->HasClass("hl-announce--alert"));
    // Together with the 0.2 seconds above this is 5.3 seconds after the tap, just past the five
    // the message stays; then the announcement has to return, not an empty banner.
    ui.RunFor(5.1);
    EXPECT_EQ(Text("announce"), "Double points today");
}

TEST_F(HomeScreenTest, ARefusedTapSaysWhyOnTheTappedTileWhereverTheHallIsScrolled) {
    ui.UseDevice("phone");
    Korvessa::Services::ApiConfig config;
    config.games.push_back({});
    config.games.back().id = "dog-racing";
    config.games.back().enabled = false;
    config.games.back().message = "Dogs run on Friday.";
    RemoteConfig::Apply(config);
    SignInOffline();
    Bind();
    // The tile is the last of the upright phone's column: the banner above is scrolled away.
    Kit::UI::Element* tile = ui.Find("game-dog-racing");
    ASSERT_NE(tile, nullptr);
    // Walks up from the tile to the nearest scroll view around it and brings the tile into sight,
    // so the test does not depend on how deep the tile is nested.
    for (Kit::UI::Element* p = tile->Parent(); p; p = p->Parent())
        if (auto* scroll = dynamic_cast<Kit::UI::ScrollView*>(p)) {
            scroll->ScrollTo(*tile);
            break;
        }
    ui.RunFor(0.3);
    const std::string reason = Korvessa::Core::Loc::T(RemoteConfig::BlockedReason("dog-racing"));
    ASSERT_FALSE(reason.empty());
    ASSERT_TRUE(ui.Click("game-dog-racing"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    ASSERT_TRUE(ui.IsShown("refusal-dog-racing"));
    EXPECT_EQ(Text("refusal-dog-racing"), reason);
    // Over the tile that was tapped, on the screen.
    const Kit::UI::RectF note = ui.Find("refusal-dog-racing")->WorldBound();
    const Kit::UI::RectF at = tile->WorldBound();
    // The note has to lie wholly inside the tile's own box. Checking only that it is shown would
    // also pass for a note over some other tile.
    EXPECT_TRUE(note.x >= at.x && note.XMax() <= at.XMax() && note.y >= at.y && note.YMax() <= at.YMax());
    // Being inside the tile is not enough if the tile itself is partly scrolled away, so top and
    // bottom are held against the screen as well.
    EXPECT_GE(note.y, 0.0f);
    EXPECT_LE(note.YMax(), ui.Find("home-screen")->WorldBound().YMax());
    ui.RunFor(5.1);
    EXPECT_FALSE(ui.IsShown("refusal-dog-racing"));
}

TEST_F(HomeScreenTest, APausedGameCountsNothingDown) {
    SignInOnline();
    Korvessa::Services::ServerClock::ForceForTests(0);
    const int64_t now = Korvessa::Services::ServerClock::NowMs();
    // 179 seconds ahead, far longer than the test runs, so a badge that disappears below was taken
    // away by the pause and not by its countdown running out.
    const std::string closes = std::to_string(now + 179000);
    server.On("GET", "/api/live",
              {.status = 200,
               .body = R"({"serverTime":)" + std::to_string(now) +
                       R"(,"games":[{"gameId":"horse-racing","open":{"closesAt":)" + closes +
                       R"(}},{"gameId":"dog-racing","open":{"closesAt":)" + closes + "}}]}"});
    Bind();
    auto badge = [&](const char* id) { return ui.Find<Korvessa::UI::GameTile>(id)->LiveBadge(); };
    // Both games come in one answer, so once this badge is up the other one has its data too.
    ASSERT_TRUE(StepUntil([&] { return Korvessa::UI::IsShownSelf(*badge("game-dog-racing")); }));

    Korvessa::Services::ApiConfig config;
    config.games.push_back({});
    config.games.back().id = "dog-racing";
    config.games.back().enabled = false;
    RemoteConfig::Apply(config);
    ui.RunFor(1.5);
    EXPECT_FALSE(Korvessa::UI::IsShownSelf(*badge("game-dog-racing")));
    // Pausing one game must leave the other's countdown alone; without this check, hiding all
    // badges would pass.
    EXPECT_TRUE(Korvessa::UI::IsShownSelf(*badge("game-horse-racing")));

    // Maintenance covers every game, so the badge of horse racing goes as well, though that game
    // is not switched off itself.
    config.maintenance = true;
    RemoteConfig::Apply(config);
    ui.RunFor(1.5);
    EXPECT_FALSE(Korvessa::UI::IsShownSelf(*badge("game-horse-racing")));
}

TEST_F(HomeScreenTest, OfflineNothingIsSentAndTheServerCardsAreLeftOut) {
    SignInOffline();
    Bind();
    // Every tab is opened once, since a tab could send something only when it is first shown.
    for (const char* tab : {"nav-history", "nav-profile", "nav-home"}) {
        ASSERT_TRUE(ui.Click(tab));
        ui.RunFor(1);
    }
    // A long quiet stretch gives repeating polls time to fire, so a count of zero speaks for them
    // too and not just for the opening of the tabs.
    ui.RunFor(25);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(ui.FindByClass("hl-card--floor").empty());
    EXPECT_TRUE(ui.FindByClass("hl-card--wallet").empty());
    // The week card needs no server and stays, which shows that the missing cards were left out
    // one by one and the page is not simply empty.
    EXPECT_EQ(ui.FindByClass("hl-card--week").size(), 1u);
    EXPECT_EQ(ui.Find("my-wallet-load"), nullptr);
    EXPECT_EQ(ui.Find("change-password"), nullptr);
    EXPECT_NE(ui.Find("signout-button"), nullptr);
}

TEST_F(HomeScreenTest, LiveBadgesCountDownAndShowARunningRace) {
    SignInOnline();
    Korvessa::Services::ServerClock::ForceForTests(0);
    const int64_t now = Korvessa::Services::ServerClock::NowMs();
    // One answer holds three states: a running race, bets that close in 45 seconds and bets that
    // close in 8. The running race and the 8 seconds are expected to look hot and the 45 seconds
    // not, so the change to hot lies somewhere between 8 and 45.
    const std::string live =
        R"({"serverTime":)" + std::to_string(now) + R"(,"games":[)" +
        R"({"gameId":"horse-racing","running":{"startsAt":)" + std::to_string(now + 2000) + R"(,"endsAt":)" +
        std::to_string(now + 60000) + "}}," + R"({"gameId":"dog-racing","open":{"closesAt":)" +
        std::to_string(now + 45000) + "}}," + R"({"gameId":"fruit-machine","open":{"closesAt":)" +
        std::to_string(now + 8000) + "}}]}";
    server.On("GET", "/api/live", {.status = 200, .body = live});
    Bind();
    auto badge = [&](const char* id) { return ui.Find<Korvessa::UI::GameTile>(id)->LiveBadge(); };
    ASSERT_TRUE(StepUntil([&] { return Korvessa::UI::IsShownSelf(*badge("game-dog-racing")); }));
    EXPECT_EQ(badge("game-horse-racing")->Text(), "LIVE NOW");
    EXPECT_TRUE(badge("game-horse-racing")->HasClass("hl-tile__live--hot"));
    EXPECT_NE(badge("game-dog-racing")->Text().find("BETS CLOSE IN"), std::string::npos);
    EXPECT_FALSE(badge("game-dog-racing")->HasClass("hl-tile__live--hot"));
    EXPECT_TRUE(badge("game-fruit-machine")->HasClass("hl-tile__live--hot"));
    // A failed answer keeps the badges of the last good one.
    server.On("GET", "/api/live", {.status = 500, .body = "{}"});
    ui.RunFor(2.5);
    EXPECT_EQ(badge("game-horse-racing")->Text(), "LIVE NOW");
}

TEST_F(HomeScreenTest, NoticesBecomeOneToastAndOnePull) {
    SignInOnline();
    // One approved load and two support replies. The replies share a single line whatever their
    // number, so two lines are expected, joined in one toast.
    server.On("GET", "/api/me/notices",
              {.status = 200,
               .body = R"({"notices":[{"kind":"load","status":"approved","coins":1500}],)"
                       R"("ticketReplies":2})"});
    Bind();
    ASSERT_TRUE(StepUntil([&] { return !ui.FindByClass("kv-toast").empty(); }));
    auto* toast = static_cast<Kit::UI::Label*>(ui.FindByClass("kv-toast").front());
    EXPECT_EQ(toast->Text(),
              "Your load of 1,500 was approved.\nSupport answered your report. Open HELP to read it.");
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/wallet").size() >= 2; }));
    // The wait above ends at the second request. The extra half second gives a third one time to
    // show up, so that the exact count below means something.
    ui.RunFor(0.5);
    // One pull by the poll itself, one for the notices.
    EXPECT_EQ(server.RequestsTo("/api/wallet").size(), 2u);
    EXPECT_EQ(server.RequestsTo("/api/me/notices").size(), 1u);
}

TEST_F(HomeScreenTest, NoNoticesShowNothing) {
    // The lines are made from the answer alone, without a screen or a sign-in, so the wording can
    // be checked directly.
    const auto lines = HomeScreen::NoticeLines({});
    EXPECT_TRUE(lines.empty());
    HomeScreen::ApiNotices declined;
    declined.notices.push_back({"withdraw", "rejected", 200, "W-9", "wrong account"});
    // With an empty id the sentence simply leaves the id out, where the entry above shows "W-9"
    // after "withdrawal". The amount gets its separators: 12000 reads 12,000.
    declined.notices.push_back({"withdraw", "paid", 12000, "", ""});
    EXPECT_EQ(HomeScreen::NoticeLines(declined),
              (std::vector<std::string>{"Your withdrawal W-9 was declined: wrong account",
                                        "Your withdrawal of 12,000 was paid."}));
}

TEST_F(HomeScreenTest, PollsStopWhenTheScreenUnbinds) {
    SignInOnline();
    server.On("GET", "/api/me/notices", {.status = 200, .body = R"({"notices":[]})"});
    server.On("GET", "/api/live", {.status = 200, .body = R"({"games":[]})"});
    Bind();
    // The polls must be seen running first; otherwise the silence checked at the end would prove
    // nothing.
    ui.RunFor(3);
    ASSERT_FALSE(server.RequestsTo("/api/live").empty());
    ASSERT_TRUE(ui.BindScene("Test-horse-racing"));
    // Lets a request already on its way arrive before the record is cleared, so it is not taken
    // for a poll that went on.
    ui.RunFor(0.5);
    server.ClearRequests();
    ui.RunFor(25);
    EXPECT_TRUE(server.RequestsTo("/api/live").empty());
    EXPECT_TRUE(server.RequestsTo("/api/me/notices").empty());
    EXPECT_TRUE(server.RequestsTo("/api/floor").empty());
}

TEST_F(HomeScreenTest, AStillTabDrawsOnlyWhenTheBackdropTakesAStep) {
    SignInOffline();
    Bind();
    for (const char* tab : {"nav-home", "nav-history", "nav-profile"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(ui.Click(tab));
        // The switch of tabs draws frames of its own; they have to be over before the count
        // starts.
        ui.RunFor(1);
        EXPECT_LE(ui.DrawnFramesOver(8), 2);  // two steps of the glows and streaks, each one frame
    }
}

TEST_F(HomeScreenTest, EveryTabIsSoundOnEveryScreenOffline) {
    // Three rounds with different outcomes, a small win, a loss and a large win, so that history
    // and profile are laid out with rows in them and not in their empty state.
    Korvessa::Services::GameActivityLog::Register("test", [] {
        return std::optional<std::vector<Korvessa::Services::GameActivityEntry>>(
            {PlatformUiTest::Round("horse-racing", 3, 100, 150),
             PlatformUiTest::Round("dog-racing", 5, 200, 0),
             PlatformUiTest::Round("horse-racing", 1, 100, 600)});
    });
    SignInOffline();
    for (const char* tab : {"home", "history", "profile"}) {
        SCOPED_TRACE(tab);
        TestSupport::ExpectSoundOnEveryScreen(
            ui,
            [&](const TestSupport::ScreenCase&) {
                // Set again for each screen, because opening the home scene uses the pending tab
                // up; set once, it would hold for the first screen only.
                HomeScreen::PendingTab() = tab;
                ui.BindScene("Home");
            },
            std::string("home_") + tab);
    }
}

// A guest's name in the top bar is shown whole beside the points, help and language buttons on every
// screen in both languages (the name may be cut only when it is longer than a guest's).
TEST_F(HomeScreenTest, AGuestsNameIsShownWholeInTheTopBar) {
    SignInOffline();
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ui.BindScene("Home");
            ui.RunFor(0.2);
            // Without its leave to be cut, a cut name is a problem the layout check reports.
            if (auto* greeting = ui.Find("greeting")) greeting->RemoveClass("may-cut");
        },
        [&](const TestSupport::ScreenCase& c) {
            ASSERT_EQ(Text("greeting").rfind("Guest", 0), 0u) << c.Label();
            // Only problems that name the greeting count here, so a fault elsewhere on the page
            // does not fail this test.
            for (const std::string& problem : Kit::Testing::LayoutCheck(ui))
                EXPECT_EQ(problem.find("greeting"), std::string::npos) << c.Label() << ": " << problem;
        });
}

// Every picture on the packaged games' tiles has at least the pixels it covers on every screen: a
// picture stretched past 15 % shows its steps.
TEST_F(HomeScreenTest, EveryTileShowsArtDrawnForItsSize) {
    // Replaces the test games that SetUp registered with the packaged ones, which have real art.
    // It must come before the home scene is opened.
    Korvessa::UI::PlatformScenes::RegisterHome(Korvessa::Services::GameRegistry::Load());
    SignInOffline();
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { ui.BindScene("Home"); },
        [&](const TestSupport::ScreenCase& c) {
            const auto arts = ui.FindByClass("hl-tile__art");
            ASSERT_GE(arts.size(), 5u) << c.Label();
            for (Kit::UI::Element* art : arts) {
                const auto& image = art->InlineStyle().backgroundImage;
                ASSERT_TRUE(image && image->texture) << c.Label();
                // Bounds are in panel units, and the scale turns them into screen pixels. A box
                // 200 wide at scale 2 covers 400 pixels: a texture 360 wide is stretched 1.11
                // times and passes, one 320 wide is stretched 1.25 times and fails.
                const float scale = art->GetPanel()->Scale();
                const Kit::UI::RectF box = art->WorldBound();
                const auto& texture = *image->texture;
                // The worse of the two directions counts, so a picture that is wide enough but too
                // low is still caught.
                const float stretch = std::max(box.width * scale / static_cast<float>(texture.Width()),
                                               box.height * scale / static_cast<float>(texture.Height()));
                EXPECT_LE(stretch, 1.15f) << c.Label() << " " << texture.Name() << " shown at "
                                          << box.width * scale << "x" << box.height * scale;
                // The texture has to come from the folder of game art, so a large enough picture
                // from elsewhere does not pass.
                EXPECT_NE(texture.Name().find("Games/Art/"), std::string::npos)
                    << c.Label() << " " << texture.Name();
            }
        });
}

// Between the top bar and the bottom nav the hall shows at least its first row of tiles whole, PLAY
// keys included, on every screen (a short landscape phone most of all), and nothing of the page lies
// under the nav.
TEST_F(HomeScreenTest, TheHallShowsAWholeRowOfTilesAboveTheNav) {
    Korvessa::UI::PlatformScenes::RegisterHome(Korvessa::Services::GameRegistry::Load());
    SignInOffline();
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { ui.BindScene("Home"); },
        [&](const TestSupport::ScreenCase& c) {
            Kit::UI::Element* page = ui.Find("tab-home");
            Kit::UI::Element* nav = ui.Find("nav");
            ASSERT_TRUE(page && nav) << c.Label();
            const Kit::UI::RectF view = page->WorldBound(), bar = nav->WorldBound();
            // Half a unit of slack here and in inView absorbs rounding in the layout.
            EXPECT_LE(view.YMax(), bar.y + 0.5f) << c.Label() << ": the page runs under the nav";
            const auto inView = [&](const Kit::UI::RectF& b) {
                return b.x >= view.x - 0.5f && b.y >= view.y - 0.5f && b.XMax() <= view.XMax() + 0.5f &&
                       b.YMax() <= view.YMax() + 0.5f;
            };
            // Only game tiles whose PLAY key is shown take part; a tile without one has no key
            // that could be out of view.
            std::vector<Kit::UI::Element*> tiles;
            for (Kit::UI::Element* tile : ui.FindByClass("hl-tile"))
                if (tile->Name().rfind("game-", 0) == 0 && ui.IsShown("play-" + tile->Name().substr(5)))
                    tiles.push_back(tile);
            ASSERT_FALSE(tiles.empty()) << c.Label();
            // The top row is found by the smallest y and not by the first tile in the tree, since
            // tree order need not be screen order.
            float top = tiles[0]->WorldBound().y;
            for (Kit::UI::Element* tile : tiles) top = std::min(top, tile->WorldBound().y);
            for (Kit::UI::Element* tile : tiles) {
                const Kit::UI::RectF b = tile->WorldBound();
                // Tiles within one unit of the top belong to the first row. With the top at 120, a
                // tile at 120.4 is checked and one at 300 is skipped, because later rows may run
                // below the view.
                if (b.y > top + 1) continue;
                EXPECT_TRUE(inView(b))
                    << c.Label() << ": " << tile->Name() << " (" << b.y << " to " << b.YMax()
                    << ") is not whole between " << view.y << " and " << view.YMax();
                // Cuts off "game-", so the tile "game-fishing" leads to the key "play-fishing".
                const std::string id = tile->Name().substr(5);
                Kit::UI::Element* play = ui.Find("play-" + id);
                ASSERT_TRUE(play) << c.Label() << " " << id;
                EXPECT_TRUE(inView(play->WorldBound())) << c.Label() << ": play-" << id << " is out of view";
            }
        },
        0.6);
}

TEST_F(HomeScreenTest, EveryTabIsSoundOnEveryScreenOnline) {
    SignInOnline();
    // Figures of very different lengths test the width of the cards. 2500000000 is also more than
    // a signed 32-bit number holds, so the amount has to be kept in a wider type.
    server.On(
        "GET", "/api/floor",
        {.status = 200,
         .body = R"({"online":12,"playersToday":80,"roundsToday":1234567,"paidToday":2500000000,)"
                 R"("biggestWin":{"amount":90000,"gameId":"horse-racing"},"hot":[{"gameId":"horse-racing",)"
                 R"("races":50,"hot":[{"number":3},{"number":7},{"number":1}],"cold":[{"number":9},)"
                 R"({"number":10}]}]})"});
    // Two sites in the invite give the card a list to lay out, not just a single link.
    server.On("GET", "/api/me/invite",
              {.status = 200,
               .body = R"({"invite":{"code":"ANN7","link":"https://a.example/i/ANN7","qrPng":"/q.png",)"
                       R"("sites":[{"host":"harbour.example","link":"https://harbour.example/i/ANN7"},)"
                       R"({"host":"harbour2.example","link":"https://harbour2.example/i/ANN7"}]}})"});
    for (const char* tab : {"home", "profile"}) {
        SCOPED_TRACE(tab);
        TestSupport::ExpectSoundOnEveryScreen(
            ui,
            [&](const TestSupport::ScreenCase&) {
                HomeScreen::PendingTab() = tab;
                ui.BindScene("Home");
                // The profile is measured only once the invite has arrived, or the check would see
                // the card without it. The home tab has no invite code to wait for, so its
                // condition is true at once.
                StepUntil([&] { return ui.Exists("invite-code") || std::string(tab) == "home"; });
            },
            std::string("home_online_") + tab, 1.5);
    }
}

}  // namespace

namespace {

class HomeSignOutTest : public PlatformUiTest::HomeFixture {};

TEST_F(HomeSignOutTest, SigningOutEndsTheSessionAndOpensSignIn) {
    SignInOffline();
    // Opens the home screen on the profile tab, so the press is made from there.
    Korvessa::UI::HomeScreen::PendingTab() = "profile";
    Bind();
    auto* button = ui.Find<Korvessa::UI::PlatformButton>("signout-button");
    ASSERT_NE(button, nullptr);
    button->Click();
    // Gives the change of scene time to happen. Both results are then checked, because the sign-in
    // scene could open while the session was still alive.
    ui.RunFor(0.3);
    EXPECT_FALSE(Korvessa::Services::PlatformServices::Auth().IsSignedIn());
    EXPECT_EQ(Kit::Scenes::Current(), "Login");
}

}  // namespace
