/*
 * Runs the mirroring of the server's balance and ledger into the local wallet against a fake game
 * server with a signed-in player. Pull() asks for the wallet, or for the open game's chips in
 * chips mode, while ApplyBalance() takes single live balances and orders them by server time. The
 * mode and the newest server time are state shared between calls, so tests set or reset them
 * before relying on them. Several tests delay an answer and change the account or the mode
 * meanwhile, to show that the late answer is dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerClock.h"
#include "platform/services/ServerSettings.h"
#include "platform/services/WalletSync.h"
#include "tests/platform/services/ServicesFixtures.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

namespace {

// Builds the body of a successful login. An id of 17 becomes the account "srv-17", whose balance
// is kept under "wallet.srv-17.balance"; each account starts with a balance of 1.
std::string Login(int id, const std::string& token) {
    return R"({"token":")" + token + R"(","user":{"id":)" + std::to_string(id) + R"(,"username":"u)" +
           std::to_string(id) + R"(","balance":1}})";
}

}  // namespace

// Adds a signed-in player, id 17 with balance 1, to the server fixture.
class WalletSyncTest : public ServicesTest::ServerFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns from that function only. This stops here as
        // well, before SignIn() uses an auth pointer that may be null.
        ASSERT_NO_FATAL_FAILURE(ServerFixture::SetUp());
        server.On("POST", "/api/login", Reply{.status = 200, .body = Login(17, "tok-17")});
        server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":1,"history":[]})"});
        SignIn();
    }
    // Pulls and steps frames until the callback has run. The optional tells "no answer yet" from
    // "answered false"; a pull that never answers fails the test and returns false.
    bool Pull(std::optional<int64_t> known = std::nullopt) {
        std::optional<bool> got;
        WalletSync::Pull([&](bool ok) { got = ok; }, known);
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(false);
    }
    IWalletService& Wallet() { return PlatformServices::Wallet(); }
};

TEST_F(WalletSyncTest, PullReplacesBalanceAndLedgerWithTheServers) {
    // Gives the local ledger an entry and a request id of its own, which the pull has to replace.
    ASSERT_TRUE(Wallet().Credit(5, "local", "local-1").Success);
    server.On(
        "GET", "/api/wallet",
        Reply{
            .status = 200,
            .body =
                R"({"balance":480,"history":[)"
                R"({"id":9,"delta":-20,"balanceAfter":480,"kind":"bet","reason":"Stake","gameId":"poker","at":1767225600000},)"
                R"({"id":8,"delta":0,"balanceAfter":500,"reason":"Adjust","at":0},)"
                R"({"id":7,"delta":400,"balanceAfter":500,"reason":"Top-up","at":1}]})"});
    EXPECT_TRUE(Pull());
    EXPECT_EQ(server.RequestsTo("/api/wallet").back().query, "limit=200");
    EXPECT_EQ(Wallet().Balance(), 480);
    const auto history = Wallet().History();  // newest first, as the server listed it
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].RequestId(), "srv:9");
    EXPECT_EQ(history[0].Type(), WalletTransactionType::Debit);
    // The server sends milliseconds and the ledger keeps ticks of 100 ns, so each millisecond is
    // 10,000 ticks, counted on from the Unix epoch.
    EXPECT_EQ(history[0].TimestampUtcTicks(), WalletTransaction::UnixEpochTicks + 1767225600000LL * 10000);
    EXPECT_EQ(history[1].Type(), WalletTransactionType::Credit);  // a zero change counts as a credit
    EXPECT_EQ(history[2].RequestId(), "srv:7");
    // The local request id went with the old ledger.
    EXPECT_FALSE(Wallet().Credit(5, "local", "local-1").IsReplay);
}

// The known balance is a coin figure the caller already has, and it serves as a fallback when the
// pull fails. In chips mode the wallet shows chips, so there it must not be used.
TEST_F(WalletSyncTest, FailedPullAppliesTheKnownBalanceOnlyInWalletMode) {
    server.On("GET", "/api/wallet", Reply{.status = 500, .body = ""});
    server.On("GET", "/api/chips", Reply{.status = 500, .body = ""});
    struct Case {
        bool chips;
        std::optional<int64_t> known;
        int64_t balanceAfter;
    };
    // The cases build on each other: the first sets 250 from the known balance, the second has
    // none and keeps 250, the third ignores 999 because chips mode is on.
    const Case cases[] = {{false, 250, 250}, {false, std::nullopt, 250}, {true, 999, 250}};
    for (const Case& c : cases) {
        WalletSync::SetChipsMode(c.chips);
        EXPECT_FALSE(Pull(c.known));
        EXPECT_EQ(Wallet().Balance(), c.balanceAfter) << c.chips;
    }
}

TEST_F(WalletSyncTest, ChipsModeMirrorsTheOpenGamesChips) {
    server.On("GET", "/api/chips", Reply{.status = 200, .body = R"({"coins":40,"chips":4000,"rate":100})"});
    WalletSync::SetChipsMode(true);
    // The known balance of 7 must lose to the answer, since the pull succeeds.
    EXPECT_TRUE(Pull(7));
    // The wallet holds the chips, 40 coins at a rate of 100, and not the coins.
    EXPECT_EQ(Wallet().Balance(), 4000);
    EXPECT_EQ(server.RequestsTo("/api/chips").back().Header("Authorization"), "Bearer tok-17");
    WalletSync::SetChipsMode(false);
    // The answer has no history, yet the pull succeeds: the balance is the one figure it cannot do
    // without.
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":40})"});
    EXPECT_TRUE(Pull());
    EXPECT_EQ(Wallet().Balance(), 40);
}

TEST_F(WalletSyncTest, LiveBalancesAreOrderedByServerTime) {
    struct Step {
        int64_t balance;
        int64_t serverTime;
        int64_t expected;
    };
    // A time older than the newest one seen is refused: 1500 after 2000 leaves 500. An equal time
    // is applied. Zero and negative times count as no time at all: the balance is applied but the
    // newest time stays 2000, so 1999 is still refused and 2001 gets through.
    const Step steps[] = {{500, 2000, 500}, {400, 1500, 500}, {450, 2000, 450}, {400, 0, 400},
                          {300, -1, 300},   {350, 1999, 300}, {320, 2001, 320}};
    for (const Step& s : steps) {
        WalletSync::ApplyBalance(s.balance, s.serverTime);
        EXPECT_EQ(Wallet().Balance(), s.expected) << s.balance << "@" << s.serverTime;
    }
}

// A server time far beyond the clock's estimate cannot order balances: it would hold back every later one.
TEST_F(WalletSyncTest, AFarFutureServerTimeDoesNotHoldBackLaterBalances) {
    // Two leads are tried: one that reaches for the top of the int64 range, and one of a single
    // day, 86,400,000 ms.
    for (const int64_t ahead : {INT64_MAX - ServerClock::NowMs(), int64_t{86'400'000}}) {
        SCOPED_TRACE(ahead);
        // Forgets the newest server time of the previous round, which would otherwise take part in
        // this one.
        WalletSync::Reset();
        const int64_t now = ServerClock::NowMs();
        WalletSync::ApplyBalance(500, now);
        WalletSync::ApplyBalance(400, now + ahead);
        // Had the far time been kept as the newest, now + 1 would count as older and 300 would be
        // refused.
        WalletSync::ApplyBalance(300, now + 1);
        EXPECT_EQ(Wallet().Balance(), 300);
        WalletSync::ApplyBalance(200, now);  // the genuine times still order
        EXPECT_EQ(Wallet().Balance(), 300);
    }
}

// A pull's answer belongs to the mode it was sent for: chips are never taken for coins, nor coins for chips.
TEST_F(WalletSyncTest, APullAnsweredAfterTheModeChangedIsDropped) {
    server.On("GET", "/api/chips",
              Reply{.status = 200, .body = R"({"coins":40,"chips":5000,"rate":100})", .delaySeconds = 0.3});
    server.On("GET", "/api/wallet",
              Reply{.status = 200, .body = R"({"balance":5000,"history":[]})", .delaySeconds = 0.3});
    for (const bool chipsWhenSent : {true, false}) {
        SCOPED_TRACE(chipsWhenSent ? "chips, then coins" : "coins, then chips");
        WalletSync::SetChipsMode(false);
        // Applied without a server time and in coin mode, so each round starts from 50 whatever
        // came before.
        WalletSync::ApplyBalance(50);
        WalletSync::SetChipsMode(chipsWhenSent);
        std::optional<bool> got;
        // The answers and the known balance all say 5000, so either way of wrongly applying this
        // pull would show against the 50.
        WalletSync::Pull([&](bool ok) { got = ok; }, 5000);
        WalletSync::SetChipsMode(!chipsWhenSent);
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        EXPECT_FALSE(*got);
        EXPECT_EQ(Wallet().Balance(), 50);
        // The saved balance is checked too, since a wrong figure there would come back when the
        // wallet is next loaded.
        EXPECT_EQ(store->GetLong("wallet.srv-17.balance", 0), 50);
    }
}

TEST_F(WalletSyncTest, PullAnsweredAfterAnAccountSwitchIsDropped) {
    server.On("GET", "/api/wallet",
              Reply{.status = 200, .body = R"({"balance":9999,"history":[]})", .delaySeconds = 0.3});
    std::optional<bool> got;
    // The known balance equals the late answer, so neither the answer nor the fallback may reach
    // the new account.
    WalletSync::Pull([&](bool ok) { got = ok; }, 9999);
    // The player signs out and in as someone else while the pull is out.
    auth->SignOut();
    server.On("POST", "/api/login", Reply{.status = 200, .body = Login(18, "tok-18")});
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":70,"history":[]})"});
    SignIn();
    ASSERT_EQ(auth->Current()->Id(), "srv-18");
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(*got);
    EXPECT_EQ(Wallet().Balance(), 70);
    EXPECT_EQ(store->GetLong("wallet.srv-18.balance", 0), 70);
    // The old account keeps the 1 from its own login: the late answer is not saved to it either.
    EXPECT_EQ(store->GetLong("wallet.srv-17.balance", 0), 1);
}

TEST_F(WalletSyncTest, LiveBalanceOfAnEndedSessionIsDropped) {
    server.On("GET", "/api/live/horse-racing",
              Reply{.status = 200, .body = R"({"balance":777,"serverTime":5000})", .delaySeconds = 0.3});
    bool got = false;
    Backend::Get("/api/live/horse-racing", [&](const BackendResult& r) {
        got = true;
        // ApplyBalance() is given no account. It is called inside the answer's callback, where the
        // request still belongs to the session it was sent in, and that session has ended by now.
        WalletSync::ApplyBalance(777, 5000);
        EXPECT_TRUE(r.Ok());
    });
    auth->SignOut();
    server.On("POST", "/api/login", Reply{.status = 200, .body = Login(18, "tok-18")});
    SignIn();
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got; }));
    EXPECT_EQ(Wallet().Balance(), 1);
    // The dropped answer did not move the newest server time either.
    WalletSync::ApplyBalance(12, 4000);
    // 4000 is below the 5000 of the dropped answer, so 12 could not have been applied if that time
    // had been recorded.
    EXPECT_EQ(Wallet().Balance(), 12);
}

TEST_F(WalletSyncTest, AnAnswerWithoutTheFigureIsNoPull) {
    struct Case {
        bool chips;
        const char* body;
        std::optional<int64_t> known;
        int64_t balanceAfter;
    };
    // A 200 without the expected figure is treated like a failed pull. The ledger's 480 is not
    // taken for the balance, so 300 stays; with a known balance, 250 is applied; in chips mode
    // neither 40 coins times 100 nor the known 7 is used, and 300 stays.
    const Case cases[] = {
        {false, R"({"history":[{"id":9,"delta":-20,"balanceAfter":480}]})", std::nullopt, 300},
        {false, R"({"history":[]})", 250, 250},
        {true, R"({"coins":40,"rate":100})", 7, 300},
    };
    for (const Case& c : cases) {
        // Puts the balance back to 300, since the second case leaves 250 behind.
        WalletSync::ApplyBalance(300);
        server.On("GET", c.chips ? "/api/chips" : "/api/wallet", Reply{.status = 200, .body = c.body});
        WalletSync::SetChipsMode(c.chips);
        EXPECT_FALSE(Pull(c.known)) << c.body;
        EXPECT_EQ(Wallet().Balance(), c.balanceAfter) << c.body;
    }
    // The last case leaves chips mode on, and the mode belongs to WalletSync, not to the fixture.
    WalletSync::SetChipsMode(false);
}

TEST(WalletSyncOtherWallet, DoesNothingForAnotherWalletImplementation) {
    // A wallet that is not the local one WalletSync mirrors into; its balance is fixed at 3 and it
    // refuses each spend and credit.
    class FixedWallet : public IWalletService {
    public:
        int64_t Balance() override { return 3; }
        std::vector<WalletTransaction> History() override { return {}; }
        Kit::Event<int64_t>& BalanceChanged() override { return changed; }
        bool CanAfford(int64_t) override { return false; }
        WalletResult TrySpend(int64_t, std::string_view, std::string_view) override {
            return WalletResult::Fail(WalletError::NoAccount, 3);
        }
        WalletResult Credit(int64_t, std::string_view, std::string_view) override {
            return WalletResult::Fail(WalletError::NoAccount, 3);
        }
        // BalanceChanged() returns a reference, so the event has to live as long as the wallet.
        Kit::Event<int64_t> changed;
    };
    auto wallet = std::make_shared<FixedWallet>();
    PlatformServices::Override(std::make_shared<MemoryKeyValueStore>(), nullptr, wallet);
    WalletSync::ApplyBalance(50);
    // Both ways in are tried, a single balance and a whole server wallet; neither may disturb a
    // wallet of another kind.
    WalletSync::Apply(ApiWallet{60, {}});
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 3);
}
