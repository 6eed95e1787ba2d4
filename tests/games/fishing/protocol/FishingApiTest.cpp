/*
 * Runs the fishing API client against a fake server and checks the exact requests it sends and how
 * it reads the answers. The fixture points the platform services at that server and sets a token;
 * Await starts a call and pumps the network until its callback arrives. A reply record comes only
 * with a successful status and a body that fits it, while the backend result carries the status
 * and error either way. The last tests cover the item counters and the JSON mapping without a
 * network.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "games/fishing/protocol/FishingApi.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::Fishing;
using Korvessa::Services::BackendResult;
using TestSupport::Reply;

class FishingApiTest : public testing::Test {
protected:
    // The in-memory store goes in before the token is set, so anything kept from the sign-in stays
    // out of the real store.
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("tok-9");
    }
    // The fake server goes away with the fixture, so the forced address is cleared or a later test
    // would still use it.
    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    // Inside this template and the next, Reply is the record type being awaited and hides the fake
    // server's Reply.
    template <typename Reply>
    struct Outcome {
        BackendResult result;
        std::optional<Reply> reply;
    };
    template <typename Reply, typename Call>
    Outcome<Reply> Await(Call call) {
        std::optional<Outcome<Reply>> got;
        int calls = 0;
        call([&](const BackendResult& result, std::optional<Reply> reply) {
            ++calls;
            got = Outcome<Reply>{result, std::move(reply)};
        });
        EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
        // Pumps a little longer after the first completion, so that a callback fired twice is
        // counted and fails the test.
        TestSupport::PumpNetworkFor(0.05);
        EXPECT_EQ(calls, 1);
        // If no answer came in time, the expectations above have already failed, and an empty
        // outcome lets the caller go on to its own checks without reading an empty optional.
        return got.value_or(Outcome<Reply>{});
    }
    // Answers a tick with the given body and status. Some tests call it several times over, so a
    // new answer for the path must replace the one before it; the content of the request plays no
    // part.
    Outcome<TickResponse> TickWith(const std::string& body, int status = 200) {
        server.On("POST", FishingApi::TickPath, Reply{.status = status, .body = body});
        return Await<TickResponse>([](auto done) { FishingApi::Tick(TickRequest{.sid = "s"}, done); });
    }

    TestSupport::FakeGameServer server;
};

TEST_F(FishingApiTest, EveryCallPostsItsBodyByteForByteSignedIn) {
    // An empty object is a readable answer for each awaited call, as missing members take their
    // defaults.
    server.SetFallback([](const auto&) { return Reply{.status = 200, .body = "{}"}; });
    Await<EnterResponse>([](auto done) { FishingApi::Enter("landscape", false, done); });
    // The quote and the backslash must come out escaped, here and in the leave body.
    Await<SitResponse>([](auto done) { FishingApi::Sit("ab\"c\\d", 3, done); });
    TickRequest tick{.sid = "s1", .have = 41, .cannon = 50, .ev = 7};
    // The second shot leaves out most fields, and those must still be written, as zeros. The time
    // 1234567.5 must keep all its digits without an exponent, and -2 must appear without a
    // fraction.
    tick.shots = {{.n = 1, .cannon = 50, .lock = 0, .t = 1234567.5, .x = 10.5f, .y = -2},
                  {.n = 2, .lock = 12}};
    tick.uses = {{.kind = "freezeBomb", .cannon = 50, .target = 0}};
    tick.buy = {{.kind = "lock", .qty = 1}};
    Await<TickResponse>([&](auto done) { FishingApi::Tick(tick, done); });
    FishingApi::Leave("ab\"c\\d");
    // Leave has no callback to wait for, so its arrival is judged by the request count. The other
    // calls were each awaited before the next began, which fixes the order of the list.
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return server.RequestCount() == 4; }));

    const auto requests = server.Requests();
    struct Expected {
        const char* path;
        const char* body;
    };
    const Expected expected[] = {
        {"/api/fish/enter", R"({"layout":"landscape","sit":false})"},
        {"/api/fish/sit", R"({"sid":"ab\"c\\d","seat":3})"},
        {"/api/fish/tick",
         R"({"sid":"s1","have":41,"cannon":50,"ev":7,"shots":[{"n":1,"cannon":50,"lock":0,"t":1234567.5,"x":10.5,"y":-2},)"
         R"({"n":2,"cannon":0,"lock":12,"t":0,"x":0,"y":0}],"uses":[{"kind":"freezeBomb","cannon":50,"target":0}],)"
         R"("buy":[{"kind":"lock","qty":1}]})"},
        {"/api/fish/leave", R"({"sid":"ab\"c\\d"})"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, expected[i].path);
        EXPECT_EQ(requests[i].body, expected[i].body) << expected[i].path;
        EXPECT_EQ(requests[i].Header("Authorization"), "Bearer tok-9") << expected[i].path;
        EXPECT_EQ(requests[i].Header("Content-Type"), "application/json") << expected[i].path;
    }
}

TEST_F(FishingApiTest, MissingMembersTakeTheirDefaultsAndAbsenceIsKept) {
    server.On("POST", FishingApi::EnterPath,
              Reply{.body = R"({"sessionId":"s","t":5,"config":{"fish":[{"id":"koi"}],"seats":[{"x":1}]},)"
                            R"("fish":[{"id":3,"path":"loop"}],"art":[{"slot":"bezel"}]})"});
    const auto enter = Await<EnterResponse>([](auto done) { FishingApi::Enter("landscape", false, done); });
    ASSERT_TRUE(enter.reply);
    const EnterResponse& e = *enter.reply;
    EXPECT_EQ(e.sessionId, "s");
    ASSERT_EQ(e.fish.size(), 1u);
    // A missing ps has to read as 1 because it multiplies a zigzag's sideways offset; 0 would
    // flatten the path.
    EXPECT_EQ(e.fish[0].ps, 1.0f);
    EXPECT_EQ(e.fish[0].path, "loop");
    ASSERT_EQ(e.config.fish.size(), 1u);
    EXPECT_EQ(e.config.fish[0].tilt, 180.0f);
    EXPECT_TRUE(e.config.fish[0].shadow);
    EXPECT_EQ(e.config.fish[0].swimWaves, -1.0f);
    EXPECT_EQ(e.config.fish[0].pathSize, 1.0f);
    // Optional parts stay empty when their key is absent, so a caller can tell a part that was not
    // sent from one that holds only defaults.
    EXPECT_FALSE(e.table);
    EXPECT_FALSE(e.config.hud);
    EXPECT_FALSE(e.config.ion);
    EXPECT_FALSE(e.config.cannonLook);
    EXPECT_TRUE(e.freezes.empty());

    const auto bare = TickWith(R"({"t":9,"balance":100})");
    ASSERT_TRUE(bare.reply);
    EXPECT_FALSE(bare.reply->items);
    EXPECT_FALSE(bare.reply->state);
    EXPECT_TRUE(bare.reply->seats.empty());

    // The tick record has no config member, and an unknown key is skipped even when its value is
    // plain text.
    const auto full =
        TickWith(R"({"items":{"lock":2},"state":{"lockUntil":77},"seats":[{"seat":1,"me":true}],)"
                 R"("config":"ignored","freezes":[{"from":1,"to":9}]})");
    ASSERT_TRUE(full.reply);
    ASSERT_TRUE(full.reply->items);
    EXPECT_EQ(full.reply->items->lock, 2);
    ASSERT_TRUE(full.reply->state);
    EXPECT_EQ(full.reply->state->lockUntil, 77);
    ASSERT_EQ(full.reply->seats.size(), 1u);
    EXPECT_TRUE(full.reply->seats[0].me);
    ASSERT_EQ(full.reply->freezes.size(), 1u);
    EXPECT_EQ(full.reply->freezes[0].to, 9);
}

TEST_F(FishingApiTest, BadAnswersGiveNoRecordAndKeepTheServerError) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        std::optional<std::string> code;
    };
    // With status 200, one member of the wrong type or one integer outside the 32-bit range
    // rejects the whole record; 2147483648 is one above the largest value. Such answers carry no
    // error code, since the server reported none. The last case shows that a failing status alone
    // withholds a record, even a readable one.
    const Case cases[] = {
        {"not JSON", 200, "<html>oops</html>", std::nullopt},
        {"empty body", 200, "", std::nullopt},
        {"an array", 200, "[1,2]", std::nullopt},
        {"balance as text", 200, R"({"balance":"100"})", std::nullopt},
        {"seats as object", 200, R"({"seats":{"seat":1}})", std::nullopt},
        {"int32 overflow", 200, R"({"t":2147483648})", std::nullopt},
        {"fish id overflow", 200, R"({"fish":[{"id":-2147483649}]})", std::nullopt},
        {"cut short", 200, R"({"t":1,"shots":[{"n":1})", std::nullopt},
        {"server error", 409, R"({"error":"session_lost","message":"Your table session ended."})",
         "session_lost"},
        {"maintenance", 503, R"({"error":"maintenance","message":"Back soon"})", "maintenance"},
        {"good record on failure", 500, R"({"t":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto outcome = TickWith(c.body, c.status);
        EXPECT_FALSE(outcome.reply) << c.what;
        EXPECT_EQ(outcome.result.Status, c.status) << c.what;
        EXPECT_EQ(outcome.result.ErrorCode, c.code) << c.what;
    }
    const auto lost = TickWith(R"({"error":"session_lost","message":"Your table session ended."})", 409);
    EXPECT_EQ(lost.result.Message, "Your table session ended.");
}

TEST_F(FishingApiTest, AnUnreachableServerCompletesOnceWithANetworkError) {
    // Replaces the address set by the fixture with a local port on which no server is expected to
    // listen.
    Korvessa::Services::ServerSettings::ForceForTests("http://127.0.0.1:1", true);
    const auto outcome = Await<SitResponse>([](auto done) { FishingApi::Sit("s", 0, done); });
    EXPECT_TRUE(outcome.result.NetworkError);
    EXPECT_FALSE(outcome.reply);
    FishingApi::Leave("s");  // nobody waits for it; nothing may break
    // Gives the failed leave call time to finish inside this test instead of during a later one.
    TestSupport::PumpNetworkFor(0.1);
}

// Ids match by exact case. Writing an unknown id changes nothing and reading one gives 0, so a
// misspelt id looks the same as an item with none left.
TEST(ItemsDtoTest, ReadsAndWritesOnlyTheFiveItemIds) {
    ItemsDto items;
    // The distinct values 10 to 14 tie each place in the id list to one field, so two swapped ids
    // would show.
    for (int i = 0; i < 5; ++i) items.Set(ItemIds[i], 10 + i);
    items.Set("Lock", 99);
    items.Set("", 99);
    EXPECT_EQ(items.lock, 10);
    EXPECT_EQ(items.sameBomb, 11);
    EXPECT_EQ(items.freezeBomb, 12);
    EXPECT_EQ(items.superBomb, 13);
    EXPECT_EQ(items.energy, 14);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(items.Get(ItemIds[i]), 10 + i);
    EXPECT_EQ(items.Get("LOCK"), 0);
    EXPECT_EQ(items.Get("bomb"), 0);
}

// The JSON key auto is a C++ keyword, so the member is called autoFire and only the mapping links
// the two names.
TEST(FishingRecordsTest, TheHudSeatKeepsTheAutoKeyOnTheWire) {
    // An empty object still gives a present record filled with defaults, as coins shows; a missing
    // key leaves the member empty, as minus shows.
    const auto seat = Kit::Json::Read<HudSeatDto>(R"({"auto":{"x":5,"colour":"cyan"},"coins":{}})");
    ASSERT_TRUE(seat);
    ASSERT_TRUE(seat->autoFire);
    EXPECT_EQ(seat->autoFire->x, 5.0f);
    EXPECT_EQ(seat->autoFire->colour, "cyan");
    EXPECT_EQ(seat->autoFire->w, 72.0f);
    ASSERT_TRUE(seat->coins);
    EXPECT_EQ(seat->coins->size, 42.0f);
    EXPECT_FALSE(seat->minus);
    const std::string written = Kit::Json::Write(*seat);
    EXPECT_NE(written.find(R"("auto":{"x":5,)"), std::string::npos) << written;
    // Reading the written text and writing it again must give the same text, so no written field
    // is lost or renamed on the way back.
    EXPECT_EQ(Kit::Json::Write(*Kit::Json::Read<HudSeatDto>(written)), written);
}

}  // namespace
