/*
 * Checks the activity list from its parts up to the merged result. GameActivityLog gathers entries
 * from providers registered under a key and sorts and totals them. Once ServerRounds holds an
 * answer for the signed-in account, its rounds and totals lead, and recent local entries fill in
 * what the server hasn't listed yet. The server tests sign in first, since that list is tied to an
 * account. Times are ticks of 100 nanoseconds, while server times are milliseconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/core/Time.h"
#include "platform/services/Backend.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerRounds.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesFixtures.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

namespace {

// Ticks in one second.
constexpr int64_t kSecond = 10'000'000;

// Reads the clock at the call, so an entry built inside a provider keeps its age however late the
// provider runs. Ago(60) lies 600,000,000 ticks back.
int64_t Ago(int64_t seconds) { return Kit::Time::UtcNowTicks() - seconds * kSecond; }

// Builds the kind of entry that has a position and no win flag, with the game id doubling as its
// name.
GameActivityEntry Race(const std::string& game, int32_t position, int64_t stake, int64_t payout, int64_t time,
                       std::optional<std::string> id) {
    return GameActivityEntry(game, game, "#1 Bolt", position, stake, payout, time, std::move(id));
}

// Entries without an id stay in the result as nullopt, so their number and place can still be
// checked.
std::vector<std::optional<std::string>> Ids(const std::vector<GameActivityEntry>& entries) {
    std::vector<std::optional<std::string>> ids;
    for (const auto& e : entries) ids.push_back(e.RoundId());
    return ids;
}

// Token and user id both follow id, so 17 and 18 are two separate accounts.
std::string Login(int id) {
    return R"({"token":"tok-)" + std::to_string(id) + R"(","user":{"id":)" + std::to_string(id) +
           R"(,"username":"u","balance":1}})";
}

// r-1 was settled ten minutes ago; r-3 carries no time and counts as now.
std::string RoundList() {
    // Worked out at each call. A reply registered again in a test gets a fresh time, where one
    // built earlier would have aged.
    const std::string tenMinutesAgo = std::to_string(Kit::Time::UtcNowMs() - 600'000);
    // The totals are far larger than the listed rounds add up to, 40 horse rounds against one
    // settled. A test can therefore tell the server's figures from a sum over the list.
    return R"({"rounds":[
    {"gameId":"horse-racing","gameName":"Horses","raceId":"r-1","stake":10,"status":"settled","position":1,
     "payout":20,"settledAt":)" +
           tenMinutesAgo + R"(},
    {"gameId":"horse-racing","raceId":"r-2","stake":10,"status":"running"},
    {"gameId":"dog-racing","raceId":"r-3","stake":10,"status":"settled","position":4,"payout":0}],
  "totals":[{"gameId":"horse-racing","rounds":40,"wins":10,"podium":20,"payout":900,"net":-100},
            {"gameId":"dog-racing","rounds":5,"wins":1,"podium":2,"payout":50,"net":0}],
  "week":[{"gameId":"horse-racing","rounds":4,"wins":1,"podium":2,"payout":90,"net":-10}]})";
}

}  // namespace

TEST(GameActivityLogRegisterTest, KeysAreRequiredAndASecondProviderReplacesTheFirst) {
    // A provider may answer nullopt when it has nothing to list.
    GameActivityLog::Provider none = [] { return std::nullopt; };
    try {
        GameActivityLog::Register("", none);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "A provider key is required.");
    }
    EXPECT_THROW(GameActivityLog::Register("races", nullptr), std::invalid_argument);
    // Also shows that the two refused registrations left nothing behind.
    EXPECT_TRUE(GameActivityLog::All().empty());

    GameActivityLog::Register("races",
                              [] { return std::vector{Race("horse-racing", 1, 10, 20, Ago(5), "a")}; });
    GameActivityLog::Register("races",
                              [] { return std::vector{Race("horse-racing", 1, 10, 20, Ago(5), "b")}; });
    GameActivityLog::Register("fruit-machine", none);
    // The second registration under the same key took the first one's place, and the provider
    // without entries added nothing.
    EXPECT_EQ(Ids(GameActivityLog::All()), (std::vector<std::optional<std::string>>{"b"}));
}

TEST(GameActivityEntryTest, WinsFollowTheFlagElseTheProfit) {
    // This constructor takes a result label and an explicit flag. The flag decides: it says lost
    // although 30 - 10 leaves a profit of 20.
    const GameActivityEntry lostWithProfit("fruit-machine", "Fruit Machine", "BET 10", "Cherry", false, 10,
                                           30, 0, std::nullopt);
    EXPECT_FALSE(lostWithProfit.IsWin());
    EXPECT_EQ(lostWithProfit.Profit(), 20);
    EXPECT_EQ(lostWithProfit.Position(), 0);
    EXPECT_EQ(lostWithProfit.ResultLabel(), "Cherry");
    // Breaking even isn't a win, while one chip of profit is, even in fifth place. Without a flag
    // the position plays no part.
    const GameActivityEntry even = Race("horse-racing", 2, 10, 10, 0, std::nullopt);
    EXPECT_FALSE(even.IsWin());
    EXPECT_FALSE(even.ResultLabel());
    EXPECT_TRUE(Race("horse-racing", 5, 10, 11, 0, std::nullopt).IsWin());
    // Payout minus stake would be 2^64 - 1 here. Signed overflow is undefined, so the result is
    // held at the largest value.
    EXPECT_EQ(Race("x", 1, INT64_MIN, INT64_MAX, 0, std::nullopt).Profit(), INT64_MAX);  // saturates
}

TEST(GameActivityLogOfflineTest, ListsEveryProviderNewestFirstAndTotalsByWeek) {
    ServerSettings::ForceForTests(std::nullopt, true);
    // The dog race is eight days old and drops out of the weekly totals; position 0 stands for no
    // place and earns no podium.
    GameActivityLog::Register("races", [] {
        return std::vector{Race("horse-racing", 1, 10, 20, Ago(3600), std::nullopt),
                           Race("dog-racing", 4, 10, 0, Ago(8 * 24 * 3600), "old"),
                           Race("horse-racing", 0, 10, 0, Ago(60), "p0")};
    });
    GameActivityLog::Register("fruit-machine", [] {
        return std::vector{
            GameActivityEntry("fruit-machine", "Fruit Machine", "BET 5", "Bell", true, 5, 15, Ago(10), "f")};
    });
    EXPECT_EQ(Ids(GameActivityLog::All()),
              (std::vector<std::optional<std::string>>{"f", "p0", std::nullopt, "old"}));
    // The figures are rounds, wins, podium, payout and net. The wins are the race paying 20 for 10
    // and the flagged fruit round; payout is 20 + 15, and net is 10 - 10 - 10 + 10 = 0. Leaving
    // out the old dog race, which lost 10, gives the weekly net of 10.
    EXPECT_EQ(GameActivityLog::Totals(std::nullopt, false), ActivityTotals(4, 2, 1, 35, 0));
    EXPECT_EQ(GameActivityLog::Totals(std::nullopt, true), ActivityTotals(3, 2, 1, 35, 10));
    EXPECT_EQ(GameActivityLog::Totals("horse-racing", false), ActivityTotals(2, 1, 1, 20, 0));
    // Game ids are matched by exact case, and an id that matches nothing gives zeros.
    EXPECT_EQ(GameActivityLog::Totals("Horse-Racing", false), ActivityTotals());
}

TEST(ServerRoundsToEntryTest, ConvertsPositionAndResultRounds) {
    // Taken before the conversion, as the lower bound for an entry that falls back to the current
    // time.
    const int64_t before = Kit::Time::UtcNowTicks();
    ApiRound round;
    round.gameId = "horse-racing";
    round.raceId = "r-9";
    round.stake = 1500;
    round.position = 2;
    round.payout = 2250;
    // An empty name leaves the number and a trailing space. gameName is unset too, so the game id
    // is shown in its place.
    round.pick = ApiPick{3, ""};
    GameActivityEntry entry = ServerRounds::ToEntry(round);
    EXPECT_EQ(entry.GameName(), "horse-racing");
    EXPECT_EQ(entry.Subject(), "#3 ");
    EXPECT_GE(entry.TimeUtc(), before);  // neither time set: now
    EXPECT_EQ(entry.RoundId(), "r-9");
    EXPECT_EQ(entry.Position(), 2);
    EXPECT_FALSE(entry.WinFlag());

    // A name that already starts with its number isn't given a second one.
    round.pick = ApiPick{3, "#3 Thunder (fav)"};
    round.gameName = "Horses";
    round.startedAt = 1000;
    round.settledAt = 2000;
    entry = ServerRounds::ToEntry(round);
    EXPECT_EQ(entry.Subject(), "#3 Thunder (fav)");
    EXPECT_EQ(entry.GameName(), "Horses");
    // The settled time wins over the start: 2000 milliseconds at 10,000 ticks each, counted from
    // the Unix epoch.
    EXPECT_EQ(entry.TimeUtc(), Kit::Time::UnixEpochTicks + 2000 * 10'000);
    round.pick = ApiPick{7, "Comet"};
    // Zero means not set, so the start time steps in.
    round.settledAt = 0;
    entry = ServerRounds::ToEntry(round);
    EXPECT_EQ(entry.Subject(), "#7 Comet");
    EXPECT_EQ(entry.TimeUtc(), Kit::Time::UnixEpochTicks + 1000 * 10'000);
    round.pick.reset();
    // Turning this many milliseconds into ticks would overflow.
    round.settledAt = INT64_MAX;  // beyond any date: the start time is used
    EXPECT_EQ(ServerRounds::ToEntry(round).TimeUtc(), Kit::Time::UnixEpochTicks + 1000 * 10'000);
    EXPECT_EQ(ServerRounds::ToEntry(round).Subject(), "");

    // A result text switches the round to the other kind of entry. The subject now comes from the
    // stake, with a thousands comma, the position reads 0 although the round still holds 2, and
    // the flag is true because 2250 is more than 1500.
    round.result = "Seven";
    entry = ServerRounds::ToEntry(round);
    EXPECT_EQ(entry.Subject(), "BET 1,500");
    EXPECT_EQ(entry.ResultLabel(), "Seven");
    EXPECT_EQ(entry.Position(), 0);
    EXPECT_EQ(entry.WinFlag(), true);
    round.payout = 1500;
    // The flag is set to false here, not left empty: a payout equal to the stake is no win.
    EXPECT_EQ(ServerRounds::ToEntry(round).WinFlag(), false);
}

// Signs in as account 17 with the wallet and round list already scripted, so whatever the sign-in
// fetches finds an answer.
class ServerRoundsTest : public ServicesTest::ServerFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper stops
        // this one too.
        ASSERT_NO_FATAL_FAILURE(ServerFixture::SetUp());
        server.On("GET", "/api/wallet", Reply{.body = R"({"balance":1,"history":[]})"});
        server.On("GET", "/api/rounds/mine", Reply{.body = RoundList()});
        SignIn(17);
    }
    // Scripts the login answer for the wanted account before running the base sign-in. Calling it
    // again after a sign-out changes accounts.
    void SignIn(int id) {
        server.On("POST", "/api/login", Reply{.body = Login(id)});
        ServerFixture::SignIn();
    }
    // Waits for the callback, so the list can be read on the next line.
    void Refresh() {
        bool done = false;
        ServerRounds::Refresh([&] { done = true; });
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    }
};

TEST_F(ServerRoundsTest, MergesServerRoundsWithRecentUnlistedLocalOnes) {
    // The local entries lie on both sides of the age limit: 90 seconds is kept, 180 is not. The
    // local r-1 gives way to the server's copy, which keeps that round from being counted twice.
    GameActivityLog::Register("races", [] {
        return std::vector{Race("horse-racing", 1, 10, 20, Ago(1), "r-1"),  // listed: the server's counts
                           Race("horse-racing", 2, 10, 15, Ago(90), "local-90"),    // recent, not listed
                           Race("horse-racing", 3, 10, 12, Ago(180), "local-180"),  // too old
                           Race("horse-racing", 1, 10, 20, Ago(1), std::nullopt),   // no id: never shown
                           Race("dog-racing", 1, 10, 20, Ago(30), "dog-30")};
    });
    server.On("GET", "/api/rounds/mine", Reply{.body = RoundList()});  // times from the test's clock
    Refresh();
    EXPECT_EQ(server.RequestsTo("/api/rounds/mine").back().query, "limit=60");
    ASSERT_TRUE(ServerRounds::HasData());
    // The running round is left out; the server's entries keep their order and the list is newest first.
    EXPECT_EQ(Ids(GameActivityLog::All()),
              (std::vector<std::optional<std::string>>{"r-3", "dog-30", "local-90", "r-1"}));

    // Server totals plus the recent local rounds the server does not list.
    EXPECT_EQ(GameActivityLog::Totals("horse-racing", false), ActivityTotals(41, 11, 21, 915, -95));
    // Only local-90 is added for horses, at stake 10 and payout 15. The week goes from 4 rounds,
    // payout 90 and net -10 to 5, 105 and -5.
    EXPECT_EQ(GameActivityLog::Totals("horse-racing", true), ActivityTotals(5, 2, 3, 105, -5));
    // Here dog-30 counts as well: 40 + 5 rounds plus two local ones make 47, and the net is -100 +
    // 0 + 5 + 10 = -85.
    EXPECT_EQ(GameActivityLog::Totals(std::nullopt, false), ActivityTotals(47, 13, 24, 985, -85));
}

TEST_F(ServerRoundsTest, ChangedOnlyForANewTextAndTheListBelongsToItsAccount) {
    int changed = 0;
    auto sub = ServerRounds::Changed().Subscribe([&] { ++changed; });
    Refresh();
    Refresh();
    // The second answer had the same text, so it raised nothing.
    EXPECT_EQ(changed, 1);

    server.On("GET", "/api/rounds/mine", Reply{.status = 500, .body = "{}"});
    Refresh();
    // Two of the three listed rounds, since the running one makes no entry.
    EXPECT_EQ(ServerRounds::Entries().size(), 2u);  // a failure keeps the list

    // The held list belongs to account 17, so it must stop showing as soon as 18 is signed in,
    // before any refresh.
    auth->SignOut();
    SignIn(18);
    EXPECT_FALSE(ServerRounds::HasData());
    EXPECT_TRUE(ServerRounds::Entries().empty());
    EXPECT_TRUE(ServerRounds::TotalsFor(false).empty());
    server.On("GET", "/api/rounds/mine", Reply{.body = RoundList()});
    Refresh();  // the same answer for another account is news
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(ServerRounds::HasData());
}

TEST_F(ServerRoundsTest, AnAnswerArrivingAfterAnotherAccountSignedInIsDropped) {
    // Half a second keeps the answer on its way while the account changes.
    server.On("GET", "/api/rounds/mine", Reply{.body = RoundList(), .delaySeconds = 0.5});
    int changed = 0;
    auto sub = ServerRounds::Changed().Subscribe([&] { ++changed; });
    bool done = false;
    ServerRounds::Refresh([&] { done = true; });
    auth->SignOut();
    SignIn(18);
    // The callback still runs although the answer is dropped, so whoever waits for the refresh
    // isn't left hanging.
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(ServerRounds::HasData());
}

TEST_F(ServerRoundsTest, SignedOutOrOfflineRefreshCompletesAtOnce) {
    auth->SignOut();
    // Forgets the requests made while signing in, which would otherwise count in the last check.
    server.ClearRequests();
    bool done = false;
    ServerRounds::Refresh([&] { done = true; });
    // No frame was stepped, so the callback ran inside Refresh itself. Backend::Get differs: its
    // callback waits even when offline.
    EXPECT_TRUE(done);
    // Gives a request sent late the chance to show up before the check.
    ServicesTest::StepFrames(3);
    EXPECT_TRUE(server.RequestsTo("/api/rounds/mine").empty());
}
