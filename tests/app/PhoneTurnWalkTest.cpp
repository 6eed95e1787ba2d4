// A player on an upright phone goes home -> fishing -> home -> poker -> home -> horse lobby against
// the fake game server. Fishing and poker turn the phone to landscape; every screen the player comes
// back to must be laid out for the upright phone again: the same screen shape, layout classes and
// safe-area borders as before the first game, and a sound layout at each stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "kit/core/Scenes.h"
#include "kit/device/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/PokerDealer.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using TestSupport::Reply;

// One run of the walk: the device profile to use, the language to set, and the short code that
// marks the run in test names and picture files.
struct Walk {
    const char* device;
    Korvessa::Core::Language language;
    const char* code;
};

// GoogleTest finds this overload by the argument's type and prints a parameter as, for example,
// phone-small/zh instead of its raw bytes.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.device << "/" << walk.code; }

// What makes a screen "laid out for this device": its size, its layout classes, its borders.
struct Shape {
    int width = 0, height = 0;
    std::vector<std::string> classes;
    float borders[4] = {0, 0, 0, 0};
    // The class lists are compared in order, so they must be sorted before two shapes are
    // compared; ShapeOf does that. Borders are compared exactly, with no tolerance.
    bool operator==(const Shape& o) const {
        return width == o.width && height == o.height && classes == o.classes &&
               std::equal(std::begin(borders), std::end(borders), std::begin(o.borders));
    }
};

// Lets a failed comparison print both shapes in readable form.
std::ostream& operator<<(std::ostream& out, const Shape& s) {
    out << s.width << "x" << s.height << " [";
    for (const std::string& c : s.classes) out << c << " ";
    return out << "] borders " << s.borders[0] << "," << s.borders[1] << "," << s.borders[2] << ","
               << s.borders[3];
}

class PhoneTurnWalkTest : public testing::TestWithParam<Walk> {
protected:
    // The replies must be in place before the walk signs in, and the server address must be forced
    // before any scene asks for it. The fake server already exists by now, because members are
    // built before SetUp runs.
    void SetUp() override {
        const std::string user =
            R"({"id":7,"username":"ann","playerId":"P7","balance":3000,"hasWithdrawPassword":true})";
        server.On("POST", "/api/login", Reply{.body = R"({"token":"tok-7","user":)" + user + "}"});
        server.On("GET", "/api/me", Reply{.body = R"({"user":)" + user + "}"});
        server.On("GET", "/api/me/notices", Reply{.body = R"({"notices":[],"ticketReplies":0})"});
        dealer.SetHandInProgress(true);
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Program::RegisterScenes();
    }
    // The forced address is set through a static call and would outlive this fixture, so it is
    // cleared for the tests that run after it in the same process.
    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    Shape ShapeOf(const char* screenName) const {
        Shape s;
        s.width = Kit::Device::Screen::Width();
        s.height = Kit::Device::Screen::Height();
        // Keeps only the classes that begin with kv-; rfind with position 0 is a prefix test.
        // Other classes on the element do not count towards the shape.
        for (const std::string& c : ui.Classes(screenName))
            if (c.rfind("kv-", 0) == 0) s.classes.push_back(c);
        std::sort(s.classes.begin(), s.classes.end());
        // An unset border counts as 0, and so do all four when the element is not found.
        if (const Kit::UI::Element* e = ui.Find(screenName)) {
            const auto& style = e->InlineStyle();
            s.borders[0] = style.borderLeftWidth.value_or(0);
            s.borders[1] = style.borderTopWidth.value_or(0);
            s.borders[2] = style.borderRightWidth.value_or(0);
            s.borders[3] = style.borderBottomWidth.value_or(0);
        }
        return s;
    }
    // Lets the screen run for 0.6 seconds before checking it, then reports all layout problems in
    // one failure under the name of the stop. It uses EXPECT, so one bad screen does not end the
    // walk.
    void ExpectSound(const std::string& stop) {
        ui.RunFor(0.6);
        const std::vector<std::string> problems = Kit::Testing::LayoutCheck(ui);
        std::string text;
        for (const std::string& p : problems) text += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << stop << ": " << problems.size() << " layout problems:" << text;
        // Pictures are saved only when a frames folder is given. The home stop of the second run
        // becomes phone_turn_phone-small_zh_home.png.
        if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
            ui.SaveScreenshot(folder + "/phone_turn_" + GetParam().device + "_" + GetParam().code + "_" +
                              stop + ".png");
    }
    // Scrolls the nearest enclosing scroll view to the tile and then clicks it, since a tile
    // further down an upright screen may be out of view. With no scroll view above it, the tile is
    // clicked where it stands. A failed ASSERT leaves only this helper, not the test.
    void Open(const char* tile) {
        ASSERT_TRUE(ui.RunUntilExists(tile, 10)) << tile;
        Kit::UI::Element* e = ui.Find(tile);
        for (Kit::UI::Element* p = e->Parent(); p; p = p->Parent())
            if (auto* scroll = dynamic_cast<Kit::UI::ScrollView*>(p)) {
                scroll->ScrollTo(*e);
                break;
            }
        ui.RunFor(0.3);
        ASSERT_TRUE(ui.Click(tile)) << tile;
    }
    // Waits for the scene first and its root element second, because the scene can be current
    // before its screen is built. The short run afterwards gives the layout time to settle before
    // it is compared with the shape taken before the first game.
    void BackHome(const Shape& home) {
        ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Home"; }, 15));
        ASSERT_TRUE(ui.RunUntilExists("home-screen", 5));
        ui.RunFor(0.3);
        EXPECT_EQ(ShapeOf("home-screen"), home);
    }

    // The order of these members matters: the dealer is built on the server and the UI driver on
    // the driver, so each must be declared after what it refers to. Destruction then runs the
    // other way round.
    TestSupport::FakeGameServer server;
    TestSupport::PokerDealer dealer{server};
    Kit::Testing::Driver driver;
    // The second argument is true exactly when a frames folder is set, the same condition under
    // which ExpectSound saves pictures.
    Kit::Testing::UiDriver ui{driver, !TestSupport::FramesFolder().empty()};
};

TEST_P(PhoneTurnWalkTest, ScreensAfterALandscapeGameAreLaidOutForTheUprightPhoneAgain) {
    const Walk& walk = GetParam();
    ASSERT_TRUE(ui.UseDevice(walk.device));
    Korvessa::Core::Loc::Set(walk.language);
    ASSERT_TRUE(ui.BindScene("Login"));
    ASSERT_TRUE(ui.RunUntilExists("password-field", 10));
    ASSERT_TRUE(ui.Type("name-field", "ann"));
    ASSERT_TRUE(ui.Type("password-field", "secret"));
    ASSERT_TRUE(ui.Click("continue-button"));
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Home"; }, 15));
    ASSERT_TRUE(ui.RunUntilExists("home-screen", 5));
    ExpectSound("home");
    const Shape home = ShapeOf("home-screen");
    // This shape is the reference for both later returns, so the walk stops if it is not upright
    // to begin with; otherwise matching it would prove nothing.
    ASSERT_LT(home.width, home.height);
    ASSERT_TRUE(std::count(home.classes.begin(), home.classes.end(), "kv-portrait")) << home;

    // Fishing: the server has no table, so the table says so and offers BACK.
    Open("game-fishing");
    // Waits for the button to show and for the loader to be gone, so the screen is not measured
    // while loading.
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("fs-back") && !ui.Exists("game-loader"); }, 20));
    // Proves that the phone really turned, without which the return home would not test anything.
    EXPECT_GT(Kit::Device::Screen::Width(), Kit::Device::Screen::Height());
    ExpectSound("fishing");
    ASSERT_TRUE(ui.Click("fs-back"));
    BackHome(home);
    ExpectSound("home-after-fishing");

    // Poker: sit down, then the table's back key stands up and goes home.
    Open("game-poker");
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("pk-sheet-ok") && !ui.Exists("game-loader"); }, 20));
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    // The loader is waited for again, as the first plate must be showing without it before the
    // table's layout is judged.
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("pk-plate-0") && !ui.Exists("game-loader"); }, 20));
    ExpectSound("poker");
    ASSERT_TRUE(ui.Click("pk-key-back"));
    BackHome(home);
    ExpectSound("home-after-poker");

    // The horse lobby is upright too.
    Open("game-horse-racing");
    ASSERT_TRUE(ui.RunUntilExists("runner-3", 10));
    // No turn is expected on this path, so width must still be below height after two landscape
    // games.
    EXPECT_LT(Kit::Device::Screen::Width(), Kit::Device::Screen::Height());
    EXPECT_TRUE(ui.HasClass("lobby-screen", "kv-portrait"));
    ExpectSound("horse-lobby");
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneTurnWalkTest,
                         testing::Values(Walk{"phone", Korvessa::Core::Language::English, "en"},
                                         Walk{"phone-small", Korvessa::Core::Language::Chinese, "zh"}),
                         [](const testing::TestParamInfo<Walk>& info) {
                             std::string name = std::string(info.param.device) + "_" + info.param.code;
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so phone-small with zh becomes phone_small_zh.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
