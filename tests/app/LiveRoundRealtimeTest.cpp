// A headless run with --realtime follows a live horse round on the server as it runs by the wall
// clock: the player signs in, watches the open round count down to its close and is taken into
// the race when the server starts it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using TestSupport::RecordedRequest;
using TestSupport::Reply;

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The server's round 41: open for bets until 15 s after the board first asks (time for a loaded
// machine, sanitizers included, to reach the waiting view before the close), then running.
class LiveRound {
public:
    explicit LiveRound(TestSupport::FakeGameServer& server) {
        server.On("GET", "/api/live/horse-racing",
                  [this](const RecordedRequest&) { return Reply{.body = State()}; });
    }
    int64_t ClosesAt() const { return closesAt_.load(); }
    int RunningAnswers() const { return running_.load(); }

private:
    std::string State() {
        const int64_t now = WallMs();
        int64_t expected = 0;
        closesAt_.compare_exchange_strong(expected, now + 15000);
        const int64_t close = closesAt_.load();
        const std::string head = R"({"serverTime":)" + std::to_string(now) +
                                 R"(,"balance":500,"odds":{"number":9.5},"quickStakes":[10,50,100],)";
        const std::string times =
            R"("opensAt":)" + std::to_string(close - 30000) + R"(,"closesAt":)" + std::to_string(close);
        if (now < close)
            return head + R"("open":{"id":41,"seq":1041,"status":"betting",)" + times +
                   R"(,"mine":[],"myStake":0}})";
        ++running_;
        std::string order;
        for (int n = 1; n <= 10; ++n)
            order += std::string(n > 1 ? "," : "") + R"({"position":)" + std::to_string(n) + R"(,"number":)" +
                     std::to_string(11 - n) + R"(,"name":"R)" + std::to_string(11 - n) + R"(","time":)" +
                     std::to_string(40 + n) + "}";
        return head + R"("running":{"id":41,"seq":1041,"status":"racing",)" + times + R"(,"startsAt":)" +
               std::to_string(close + 1000) + R"(,"endsAt":)" + std::to_string(close + 46000) +
               R"(,"seed":"987654321","mine":[],"myStake":0,"result":{"order":[)" + order +
               R"(],"winner":10}}})";
    }

    std::atomic<int64_t> closesAt_{0};
    std::atomic<int> running_{0};
};

TEST(LiveRoundRealtimeTest, AHeadlessRunByTheWallClockWatchesTheRoundCloseAndEntersTheRace) {
    TestSupport::FakeGameServer server;
    const std::string user =
        R"({"id":7,"username":"ann","playerId":"P7","balance":500,"hasWithdrawPassword":true})";
    server.On("GET", "/healthz", Reply{.body = "ok\n", .contentType = "text/plain"});
    server.On("POST", "/api/login", Reply{.body = R"({"token":"tok-7","user":)" + user + "}"});
    server.On("GET", "/api/me", Reply{.body = R"({"user":)" + user + "}"});
    server.On("GET", "/api/wallet", Reply{.body = R"({"balance":500,"history":[]})"});
    server.On("GET", "/api/me/notices", Reply{.body = R"({"notices":[],"ticketReplies":0})"});
    server.On("GET", "/api/rounds/mine", Reply{.body = R"({"rounds":[]})"});
    LiveRound round(server);
    TestSupport::TempDataFolder folder;
    std::ofstream(folder.Path() / "ServerSettings.json")
        << R"({"baseUrl":")" << server.BaseUrl() << R"(","webBaseUrl":"","servers":[]})";
    // The waiting view stands until the server starts the round; then the race scene replaces it.
    std::ofstream(folder.Path() / "walk.txt")
        << "wait-for english-button 60\nclick english-button\n"
        << "wait-for password-field 20\ntype name-field ann\ntype password-field secret\nkey return\n"
        << "wait-for game-horse-racing 30\nscroll-to game-horse-racing\nwait 0.3\nclick game-horse-racing\n"
        << "wait-shown lv-watch 30\nclick lv-watch\nwait-shown wait-box 30\n"
        << "wait-gone wait-box 60\nwait-shown order-list 30\nexit 0\n";
    const auto parsed = Korvessa::Program::ParseOptions(
        {"--headless", "--realtime", "--size", "640x360", "--assets-overlay", folder.Text(), "--data",
         (folder.Path() / "data").string(), "--script", (folder.Path() / "walk.txt").string()});
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(Korvessa::Program::Run(parsed.options), 0);
    // The race was entered from the server's running round, after its close by the wall clock.
    EXPECT_GE(round.RunningAnswers(), 1);
    EXPECT_GE(WallMs(), round.ClosesAt());
    EXPECT_GE(server.RequestsTo("/api/live/horse-racing").size(), 3u);
}

}  // namespace
