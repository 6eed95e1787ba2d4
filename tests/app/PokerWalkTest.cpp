// The program run headless against the scripted poker dealer: sign in, open poker from home,
// the buy-in sheet at 100 big blinds, SIT DOWN, and the table in table mode; pictured in English
// and Chinese, in a landscape window and on a landscape phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/PokerDealer.h"
#include "tests/support/ScreenMatrix.h"
#include "tests/support/TempDataFolder.h"

namespace {

using TestSupport::Reply;

struct Walk {
    const char* language;  // the language screen's button
    const char* code;
    std::vector<std::string> screen;  // size or device options
    const char* shape;
};

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.shape << "/" << walk.code; }

class PokerWalkTest : public testing::TestWithParam<Walk> {};

TEST_P(PokerWalkTest, APlayerSitsDownAtTheTableFromHome) {
    const Walk& walk = GetParam();
    TestSupport::FakeGameServer server;
    TestSupport::PokerDealer dealer(server);
    dealer.SetHandInProgress(true);
    const std::string user =
        R"({"id":7,"username":"ann","playerId":"P7","balance":3000,"hasWithdrawPassword":true})";
    server.On("GET", "/healthz", Reply{.status = 200, .body = "ok\n", .contentType = "text/plain"});
    server.On("GET", "/api/config", Reply{.status = 200, .body = "{}"});
    server.On("POST", "/api/login", Reply{.status = 200, .body = R"({"token":"tok-7","user":)" + user + "}"});
    server.On("GET", "/api/me", Reply{.status = 200, .body = R"({"user":)" + user + "}"});
    server.On("GET", "/api/me/notices", Reply{.status = 200, .body = R"({"notices":[],"ticketReplies":0})"});
    TestSupport::TempDataFolder overlay, data;
    std::ofstream(overlay.Path() / "ServerSettings.json")
        << R"({"baseUrl":")" << server.BaseUrl() << R"(","webBaseUrl":"","servers":[]})";
    const std::filesystem::path kept = TestSupport::FramesFolder();
    const auto shots = kept.empty() ? data.Path() / "shots" : kept;
    std::filesystem::create_directories(shots);
    const std::string prefix =
        (shots / (std::string("poker_") + walk.shape + "_" + walk.code + "_")).string();
    std::ofstream(data.Path() / "walk.txt")
        << "wait-for " << walk.language << " 30\nclick " << walk.language << "\n"
        << "wait-for password-field 10\ntype name-field ann\ntype password-field secret\nkey return\n"
        << "wait-for game-poker 15\nscroll-to game-poker\nwait 0.3\nclick game-poker\n"
        << "wait-shown pk-sheet-ok 20\nwait-gone game-loader 20\nwait 0.8\nscreenshot " << prefix
        << "buyin.png\n"
        << "click pk-sheet-ok\nwait-shown pk-plate-0 10\nwait 0.5\nscreenshot " << prefix << "table.png\n"
        << "click pk-key-raise\nwait 0.35\nscreenshot " << prefix << "raise.png\nexit 0\n";
    std::vector<std::string> args{"--headless",
                                  "--assets-overlay",
                                  overlay.Text(),
                                  "--data",
                                  (data.Path() / "data").string(),
                                  "--script",
                                  (data.Path() / "walk.txt").string()};
    args.insert(args.end(), walk.screen.begin(), walk.screen.end());
    const auto parsed = Korvessa::Program::ParseOptions(args);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(Korvessa::Program::Run(parsed.options), 0);
    for (const char* shot : {"buyin.png", "table.png", "raise.png"})
        EXPECT_GT(std::filesystem::file_size(prefix + shot), 10000u) << shot;
    EXPECT_EQ(dealer.Joins(), 1);
    EXPECT_TRUE(dealer.Seated());
    const auto joins = server.RequestsTo("/api/poker/join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].body, R"({"stake":"nl20","buyIn":2000})");
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndShapes, PokerWalkTest,
    // English in a landscape window, Chinese on a landscape phone: both languages and both shapes
    // without four whole runs of the software renderer. The phone keeps its profile (notches,
    // handheld) at two thirds of its pixels, which the software renderer draws in half the time.
    testing::Values(
        Walk{"english-button", "en", {"--size", "960x540"}, "landscape"},
        Walk{"chinese-button", "zh", {"--device", "phone-landscape", "--size", "1600x720"}, "phone"}),
    [](const testing::TestParamInfo<Walk>& info) {
        return std::string(info.param.shape) + "_" + info.param.code;
    });

}  // namespace
