/*
 * Drives the round notices against a fake game server: settled rounds named in the resume answer
 * are queued once, and their ids go into a stored seen list that keeps them from being queued
 * again. The fixture signs a player in and clears the request log, so a test counts only the
 * traffic it causes itself. A test then calls Fetch, steps frames until the answer and the wallet
 * and round-list pulls it sets off have gone through, and checks the queue, the list and the
 * balance. Take empties the queue, while the seen list stays in the key-value store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/net/Http.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerRounds.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesFixtures.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

namespace {

std::string Login(int id) {
    return R"({"token":"tok-)" + std::to_string(id) + R"(","user":{"id":)" + std::to_string(id) +
           R"(,"username":"u","balance":1}})";
}

// Two of these rounds are settled and one is still running, so a first fetch can queue live-41 and
// r-7 but not r-8. The balance of 777 differs from the wallet answer's 1, which shows whose figure
// ends up in use.
const char* kResume = R"({"balance":777,"rounds":[
    {"gameId":"fruit-machine","raceId":"live-41","stake":10,"status":"settled","payout":30,"result":"Bell"},
    {"gameId":"horse-racing","raceId":"r-7","stake":20,"status":"settled","position":1,"payout":40},
    {"gameId":"horse-racing","raceId":"r-8","stake":20,"status":"running"}]})";

}  // namespace

class RoundNoticesTest : public ServicesTest::ServerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServerFixture::SetUp());
        server.On("GET", "/api/wallet", Reply{.body = R"({"balance":1,"history":[]})"});
        server.On("GET", "/api/rounds/mine", Reply{.body = R"({"rounds":[]})"});
        server.On("POST", "/api/rounds/resume", Reply{.body = kResume});
        server.On("POST", "/api/login", Reply{.body = Login(17)});
        ASSERT_NO_FATAL_FAILURE(SignIn());
        // Signing in pulls the wallet too; left in the log, that request could satisfy part of the
        // wait in FetchAndSettle before the fetch had done anything.
        server.ClearRequests();
    }
    // Fetches and waits for the wallet pull and the round-list refresh that follow a good answer.
    void FetchAndSettle(std::size_t pullsBefore = 0) {
        // pullsBefore is the number of pulls the test has already logged. A second call passes 1,
        // so the wait needs two requests on both paths and cannot end on the first call's traffic.
        RoundNotices::Fetch();
        ASSERT_TRUE(ServicesTest::StepUntil([&] {
            return server.RequestsTo("/api/rounds/mine").size() > pullsBefore &&
                   server.RequestsTo("/api/wallet").size() > pullsBefore;
        }));
        // The wait ends once the requests have reached the server; these frames give their answers
        // time to come back and be applied.
        ServicesTest::StepFrames(5);
    }
    std::string Seen() { return store->GetString(RoundNotices::SeenKey, ""); }
};

TEST_F(RoundNoticesTest, TheSeenListKeepsTheNewestSixtyInOrder) {
    for (int i = 1; i <= 61; ++i) RoundNotices::MarkSeen("id" + std::to_string(i));
    std::string expected;
    // 61 ids overflow the list by one, so id1 drops out and the text runs
    // ["id2","id3",...,"id61"]. The first item brings the bracket, the later ones their comma.
    for (int i = 2; i <= 61; ++i) expected += (i > 2 ? R"(,"id)" : R"(["id)") + std::to_string(i) + "\"";
    expected += "]";
    EXPECT_EQ(Seen(), expected);
    RoundNotices::MarkSeen("id5");  // already there: keeps its place
    RoundNotices::MarkSeen("");
    EXPECT_EQ(Seen(), expected);

    // The list as earlier versions stored it, joined by "|", is read and then rewritten in the new form.
    store->SetString(RoundNotices::SeenKey, "a|b");
    EXPECT_TRUE(RoundNotices::IsSeen("b"));
    EXPECT_FALSE(RoundNotices::IsSeen("c"));
    // In the old form the bar separates two ids, so the joined text is not an id itself.
    EXPECT_FALSE(RoundNotices::IsSeen("a|b"));
    EXPECT_FALSE(RoundNotices::IsSeen(""));
    RoundNotices::MarkSeen("c");
    EXPECT_EQ(Seen(), R"(["a","b","c"])");
}

// Any id is stored as it is, so no round is announced twice; a round without an id is never announced.
TEST_F(RoundNoticesTest, AnyRoundIdIsAnnouncedOnceAndAnEmptyOneNever) {
    // The third round has no raceId at all, and the last one's id looks like a stored list itself,
    // so it only survives if it is escaped when written.
    server.On("POST", "/api/rounds/resume", Reply{.body = R"({"balance":1,"rounds":[
        {"gameId":"horse-racing","raceId":"a|b","stake":20,"status":"settled","position":1,"payout":40},
        {"gameId":"horse-racing","raceId":"","stake":20,"status":"settled","position":2,"payout":30},
        {"gameId":"horse-racing","stake":20,"status":"settled","position":3,"payout":0},
        {"gameId":"horse-racing","raceId":"[\"x\"]","stake":20,"status":"settled","position":1,"payout":40}]})"});
    for (int i = 0; i < 59; ++i) RoundNotices::MarkSeen("old-" + std::to_string(i));
    FetchAndSettle();
    std::vector<std::string> ids;
    for (const auto& entry : RoundNotices::Take()) ids.push_back(entry.RoundId().value_or("(none)"));
    EXPECT_EQ(ids, (std::vector<std::string>{"a|b", R"(["x"])"}));
    EXPECT_TRUE(RoundNotices::IsSeen("a|b"));
    EXPECT_FALSE(RoundNotices::IsSeen("a"));
    EXPECT_FALSE(RoundNotices::IsSeen("old-0"));  // 59 + 2 ids: the oldest one made room
    EXPECT_TRUE(RoundNotices::IsSeen("old-1"));

    // The same answer again must leave the list alone: adding its two ids a second time would push
    // out old-1.
    FetchAndSettle(1);
    EXPECT_FALSE(RoundNotices::HasWaiting());
    EXPECT_TRUE(RoundNotices::IsSeen("old-1"));
}

TEST_F(RoundNoticesTest, QueuesUnseenSettledRoundsOnceAndPullsTheWalletAndRounds) {
    // With r-7 seen and r-8 still running, live-41 is the one round left to announce.
    RoundNotices::MarkSeen("r-7");
    int changed = 0;
    auto sub = RoundNotices::Changed().Subscribe([&] { ++changed; });
    FetchAndSettle();

    const auto resume = server.RequestsTo("/api/rounds/resume");
    ASSERT_EQ(resume.size(), 1u);
    EXPECT_EQ(resume[0].method, "POST");
    EXPECT_EQ(resume[0].body, "{}");
    EXPECT_EQ(resume[0].Header("Authorization"), "Bearer tok-17");
    EXPECT_EQ(changed, 1);
    // The id is stored when the round is queued, before anyone calls Take.
    EXPECT_EQ(Seen(), R"(["r-7","live-41"])");
    ASSERT_TRUE(RoundNotices::HasWaiting());
    const auto taken = RoundNotices::Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].RoundId(), "live-41");
    EXPECT_EQ(taken[0].ResultLabel(), "Bell");
    EXPECT_TRUE(RoundNotices::Take().empty());
    EXPECT_FALSE(RoundNotices::HasWaiting());
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 1);  // the wallet pull's answer replaces the known 777

    // The same answer again: nothing new, no event, but the pulls still go out.
    FetchAndSettle(1);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(RoundNotices::HasWaiting());
    EXPECT_EQ(server.RequestsTo("/api/wallet").size(), 2u);
}

TEST_F(RoundNoticesTest, AFailedOrForeignAnswerIsDropped) {
    // The body is a good one, so the status alone has to make the answer count as failed.
    server.On("POST", "/api/rounds/resume", Reply{.status = 500, .body = kResume});
    RoundNotices::Fetch();
    ASSERT_TRUE(ServicesTest::StepUntil([] { return Kit::Net::Http::InFlight() == 0; }));
    ServicesTest::StepFrames(3);
    EXPECT_FALSE(RoundNotices::HasWaiting());
    EXPECT_TRUE(server.RequestsTo("/api/wallet").empty());
    EXPECT_EQ(Seen(), "");

    // The delay keeps the answer out until after the sign-out, so it arrives for a session that
    // has ended.
    server.On("POST", "/api/rounds/resume", Reply{.body = kResume, .delaySeconds = 0.3});
    RoundNotices::Fetch();
    auth->SignOut();
    ASSERT_TRUE(ServicesTest::StepUntil([] { return Kit::Net::Http::InFlight() == 0; }));
    ServicesTest::StepFrames(3);
    EXPECT_EQ(server.RequestsTo("/api/rounds/resume").size(), 2u);
    EXPECT_FALSE(RoundNotices::HasWaiting());
    // Ids from a dropped answer stay unmarked, so a later fetch can still announce those rounds.
    EXPECT_EQ(Seen(), "");

    server.ClearRequests();
    RoundNotices::Fetch();  // signed out: nothing is sent
    ServicesTest::StepFrames(3);
    EXPECT_TRUE(server.RequestsTo("/api/rounds/resume").empty());
}

TEST_F(RoundNoticesTest, AnAnswerWithoutABalanceKeepsTheLastKnownFigureWhenThePullFails) {
    // If the missing balance were read as zero, the figure would fall from 1 to 0, and the failing
    // wallet pull could not put it back.
    server.On("POST", "/api/rounds/resume", Reply{.body = R"({"rounds":[]})"});
    server.On("GET", "/api/wallet", Reply{.status = 500});
    ASSERT_EQ(PlatformServices::Wallet().Balance(), 1);
    FetchAndSettle();
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 1);
}
