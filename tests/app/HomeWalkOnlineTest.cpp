// The program run headless against a scripted game server: boot, language, sign-in with a
// password, then every home tab with the server's floor, live badges and invite; each pictured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using TestSupport::Reply;

// Run plays the whole script before it returns, so replies, settings and script must all be in
// place first; the checks then use what is left behind: the exit code, the pictures and the
// requests the server recorded.
TEST(HomeWalkOnlineTest, ASignedInPlayerWalksEveryHomeTabAgainstTheServer) {
    TestSupport::FakeGameServer server;
    // One player object serves both the login and the /api/me reply, spliced in unquoted with a
    // final brace closing the outer object. Its balance of 12500 is repeated in the wallet reply,
    // so change the two together.
    const std::string user =
        R"({"id":7,"username":"ann","playerId":"P7","balance":12500,"hasWithdrawPassword":true,)"
        R"("createdAt":1690000000000,"lastLoginAt":1700000000000})";
    server.On("GET", "/healthz", Reply{.status = 200, .body = "ok\n", .contentType = "text/plain"});
    server.On("GET", "/api/config",
              Reply{.status = 200, .body = R"({"announcement":"Double points all weekend"})"});
    server.On("POST", "/api/login", Reply{.status = 200, .body = R"({"token":"tok-7","user":)" + user + "}"});
    server.On("GET", "/api/me", Reply{.status = 200, .body = R"({"user":)" + user + "}"});
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":12500,"history":[]})"});
    server.On("GET", "/api/me/notices", Reply{.status = 200, .body = R"({"notices":[],"ticketReplies":0})"});
    server.On(
        "GET", "/api/floor",
        Reply{.status = 200,
              .body =
                  R"({"online":37,"playersToday":420,"roundsToday":18250,"paidToday":2450000,)"
                  R"("biggestWin":{"amount":96000,"gameId":"horse-racing"},"hot":[{"gameId":"horse-racing",)"
                  R"("races":50,"hot":[{"number":3},{"number":7},{"number":1}],"cold":[{"number":9},)"
                  R"({"number":10},{"number":4}]}]})"});
    server.On("GET", "/api/me/invite",
              Reply{.status = 200,
                    .body = R"({"invite":{"code":"ANN7","link":"https://play.example/i/ANN7",)"
                            R"("qrPng":"/qr/ANN7.png"}})"});
    TestSupport::TempDataFolder overlay, data;
    // The address is known only once the fake server exists, so the settings are written at run
    // time. The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Run starts.
    std::ofstream(overlay.Path() / "ServerSettings.json")
        << R"({"baseUrl":")" << server.BaseUrl() << R"(","webBaseUrl":"","servers":[]})";
    const auto shots = data.Path() / "shots";
    std::filesystem::create_directories(shots);
    // The trailing slash lets the script append bare names: s followed by home.png is the same
    // file as shots / "home.png" in the size check.
    const std::string s = shots.string() + "/";
    // Each newline ends one step. The closing "exit 0" supplies the code that Run is expected to
    // return.
    std::ofstream(data.Path() / "walk.txt")
        << "wait-for english-button 30\nclick english-button\n"
        << "wait-for password-field 10\ntype name-field ann\ntype password-field secret\nclick "
           "continue-button\n"
        << "wait-for game-horse-racing 15\nwait 1.5\nscreenshot " << s << "home.png\n"
        << "click nav-history\nwait 0.6\nscreenshot " << s << "records.png\n"
        << "click nav-profile\nwait-for invite-code 10\nwait 0.6\nscreenshot " << s
        << "profile.png\nexit 0\n";
    const auto parsed = Korvessa::Program::ParseOptions(
        {"--headless", "--size", "960x540", "--assets-overlay", overlay.Text(), "--data",
         (data.Path() / "data").string(), "--script", (data.Path() / "walk.txt").string()});
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(Korvessa::Program::Run(parsed.options), 0);
    // The size must exceed 10000 bytes, so exactly 10000 fails. For a picture that was never
    // written, file_size throws, which ends the test there.
    for (const char* shot : {"home.png", "records.png", "profile.png"})
        EXPECT_GT(std::filesystem::file_size(shots / shot), 10000u) << shot;
    // The pictures alone don't show where their content came from; these requests prove the walk
    // asked the server for the floor and the invite.
    EXPECT_FALSE(server.RequestsTo("/api/floor").empty());
    EXPECT_FALSE(server.RequestsTo("/api/me/invite").empty());
}

}  // namespace
