/*
 * Checks a wallet that keeps a balance and a ledger per account in a key-value store. Each change
 * names a request id, and an id still in the ledger is answered with its first entry instead of
 * being booked again. The tests pin the order of the checks: account, amount, overflow for a
 * credit, replay, and last the funds for a spend. State sent by the server bypasses these checks
 * and replaces the figures. The account is asked for through a callback, so one wallet follows
 * whoever is signed in.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/LocalWalletService.h"

using namespace Korvessa::Services;

// The providers below return pointers to these names, so they must outlive the wallets that use
// them.
const std::string kAnn = "local-ann", kZed = "local-zed";

class LocalWalletServiceTest : public testing::Test {
protected:
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    std::optional<std::string> account = "local-ann";
    // The lambda looks at account when it is called, so a test changes player or signs out by
    // assigning to that member. Both members it needs are declared above it and so exist first.
    LocalWalletService wallet{store, [this] { return account ? &*account : nullptr; }};
    int events = 0;
    int64_t lastEvent = -1;
    Kit::Subscription watch = wallet.BalanceChanged().Subscribe([this](int64_t b) {
        ++events;
        lastEvent = b;
    });
};

TEST_F(LocalWalletServiceTest, NewAccountStartsWithOneHundredAndOneEntryQuietly) {
    EXPECT_EQ(wallet.Balance(), 100);
    const auto history = wallet.History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Type(), WalletTransactionType::Credit);
    EXPECT_EQ(history[0].Delta(), 100);
    EXPECT_EQ(history[0].BalanceAfter(), 100);
    EXPECT_EQ(history[0].Reason(), "Starting balance");
    EXPECT_EQ(history[0].RequestId(), "starting-balance");
    EXPECT_EQ(history[0].Id().size(), 32u);
    // Opening an account books an entry but raises no event.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(store->GetString("wallet.local-ann.balance", ""), "100");
}

TEST_F(LocalWalletServiceTest, BadAmountsAndMissingAccountFail) {
    struct Case {
        const char* name;
        bool signedIn;
        bool spend;
        int64_t amount;
        WalletError error;
        int64_t balance;
    };
    // The last row shows the account being tested before the amount: a credit of 0 is reported as
    // a missing account when nobody is signed in. The balance given is then 0.
    const Case cases[] = {
        {"spend 0", true, true, 0, WalletError::InvalidAmount, 100},
        {"credit -5", true, false, -5, WalletError::InvalidAmount, 100},
        {"spend over balance", true, true, 101, WalletError::InsufficientFunds, 100},
        {"spend signed out", false, true, 10, WalletError::NoAccount, 0},
        {"credit signed out", false, false, 10, WalletError::NoAccount, 0},
        {"credit 0 signed out", false, false, 0, WalletError::NoAccount, 0},
    };
    for (const Case& c : cases) {
        account = c.signedIn ? std::optional<std::string>("local-ann") : std::nullopt;
        // The cases share one request id. A failed request must not be remembered, or the spend
        // over the balance would come back as a replay of an earlier case.
        const WalletResult r =
            c.spend ? wallet.TrySpend(c.amount, "x", "id") : wallet.Credit(c.amount, "x", "id");
        EXPECT_FALSE(r.Success) << c.name;
        EXPECT_EQ(r.Error, c.error) << c.name;
        EXPECT_EQ(r.Balance, c.balance) << c.name;
        EXPECT_FALSE(r.Transaction) << c.name;
    }
    account = "local-ann";
    EXPECT_EQ(wallet.Balance(), 100);
    EXPECT_EQ(events, 0);
}

TEST_F(LocalWalletServiceTest, RepeatedRequestIdIsAReplayOfTheFirstEntry) {
    const WalletResult first = wallet.TrySpend(30, "Race stake", "r1");
    ASSERT_TRUE(first.Success);
    EXPECT_EQ(first.Balance, 70);
    EXPECT_FALSE(first.IsReplay);
    const WalletResult again = wallet.TrySpend(30, "Race stake", "r1");
    EXPECT_TRUE(again.Success && again.IsReplay);
    EXPECT_EQ(again.Balance, 70);
    EXPECT_EQ(again.Transaction, first.Transaction);
    // Only the id decides. Amount, reason and even direction are ignored, so the credit of 500
    // below is answered with the debit of 30.
    const WalletResult bigger = wallet.TrySpend(50, "other", "r1");
    EXPECT_TRUE(bigger.IsReplay);
    EXPECT_EQ(bigger.Transaction->Delta(), -30);
    const WalletResult credit = wallet.Credit(500, "payout", "r1");
    EXPECT_TRUE(credit.IsReplay);
    EXPECT_EQ(credit.Transaction->Type(), WalletTransactionType::Debit);
    EXPECT_EQ(wallet.Balance(), 70);
    // The two entries are the starting balance and the one spend. Replays add none and raise no
    // event.
    EXPECT_EQ(wallet.History().size(), 2u);
    EXPECT_EQ(events, 1);
}

TEST_F(LocalWalletServiceTest, ReplayIsAnsweredBeforeTheFundsTestButAfterTheAmountTest) {
    ASSERT_TRUE(wallet.TrySpend(80, "stake", "s1").Success);
    ASSERT_TRUE(wallet.TrySpend(15, "stake", "s2").Success);  // balance 5, below the first spend
    // 100 - 80 - 15 leaves 5, so a new spend of 80 would fail. The replay is found before the
    // funds are compared.
    EXPECT_TRUE(wallet.TrySpend(80, "stake", "s1").IsReplay);
    const WalletResult zero = wallet.TrySpend(0, "stake", "s1");
    EXPECT_EQ(zero.Error, WalletError::InvalidAmount);
    EXPECT_EQ(wallet.Balance(), 5);
}

TEST_F(LocalWalletServiceTest, EmptyRequestIdsNeverReplay) {
    // An empty id marks a request that cannot be recognised again, so both spends are booked: 100
    // - 10 - 10 = 80.
    EXPECT_FALSE(wallet.TrySpend(10, "a", "").IsReplay);
    EXPECT_FALSE(wallet.TrySpend(10, "a", "").IsReplay);
    EXPECT_EQ(wallet.Balance(), 80);
}

TEST_F(LocalWalletServiceTest, CreditThatWouldOverflowIsRefused) {
    // One below the maximum leaves room for exactly one more coin.
    wallet.ApplyServerState(std::numeric_limits<int64_t>::max() - 1, std::nullopt);
    EXPECT_TRUE(wallet.Credit(1, "win", "c1").Success);
    const WalletResult over = wallet.Credit(1, "win", "c2");
    EXPECT_EQ(over.Error, WalletError::InvalidAmount);
    EXPECT_EQ(over.Balance, std::numeric_limits<int64_t>::max());
    // Not even a replay gets past the overflow test.
    EXPECT_EQ(wallet.Credit(1, "win", "c1").Error, WalletError::InvalidAmount);
}

TEST_F(LocalWalletServiceTest, LedgerKeepsTheNewestTwoHundredEntries) {
    // With the starting entry these make 201, one more than the ledger holds, so the oldest is
    // dropped. History lists the newest first.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(wallet.Credit(1, "tick", "c" + std::to_string(i)).Success);
    const auto history = wallet.History();
    ASSERT_EQ(history.size(), 200u);
    EXPECT_EQ(history.front().RequestId(), "c199");
    EXPECT_EQ(history.back().RequestId(), "c0");  // the starting entry went first
    ASSERT_TRUE(wallet.Credit(1, "tick", "c200").Success);
    EXPECT_EQ(wallet.History().back().RequestId(), "c1");
    // c0 has left the ledger: the same request now credits again.
    const WalletResult again = wallet.Credit(1, "tick", "c0");
    EXPECT_FALSE(again.IsReplay);
    // The 202 credits are the first 200, c200 and the second booking of c0. Dropping an entry does
    // not touch the balance.
    EXPECT_EQ(wallet.Balance(), 100 + 202);
}

TEST_F(LocalWalletServiceTest, ServerStateReplacesFiguresAndAlwaysRaises) {
    // The figure equals the current balance, and the event is raised all the same.
    wallet.ApplyServerState(100, std::nullopt);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(lastEvent, 100);
    std::vector<WalletTransaction> ledger;
    // The list is handed over oldest first. Of 205 entries the newest 200 stay, so 0 to 4 go and
    // srv:5 becomes the last in the history.
    for (int i = 0; i < 205; ++i)
        ledger.push_back(WalletTransaction::FromServer(WalletTransactionType::Credit, 1, i, "srv",
                                                       "srv:" + std::to_string(i), 1000));
    // A negative balance from the server is taken as it is, although no local spend could lead to
    // one.
    wallet.ApplyServerState(-20, ledger);
    EXPECT_EQ(wallet.Balance(), -20);
    const auto history = wallet.History();
    ASSERT_EQ(history.size(), 200u);
    EXPECT_EQ(history.back().RequestId(), "srv:5");
    // The server's time is in milliseconds and a tick is 100 nanoseconds, which makes 10,000 ticks
    // for each millisecond.
    EXPECT_EQ(history.back().TimestampUtcTicks(), WalletTransaction::UnixEpochTicks + 1000 * 10000);
    account.reset();
    wallet.ApplyServerState(5, std::nullopt);  // nobody signed in: nothing
    EXPECT_EQ(events, 2);
}

TEST_F(LocalWalletServiceTest, StoredFormIsReadBackWholeAndFollowsTheAccount) {
    ASSERT_TRUE(wallet.TrySpend(25, "Fruit \"stake\"", "fruit-machine:9:stake").Success);
    const std::string stored = store->GetString("wallet.local-ann.history", "");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(stored.rfind(R"({"items":[{"id":")", 0), 0u) << stored;
    // The id before this piece and the time after it differ on each run, so only the part between
    // them is compared. Field names and their order belong to the stored form.
    EXPECT_NE(
        stored.find(
            R"(","type":1,"delta":-25,"balanceAfter":75,"reason":"Fruit \"stake\"","requestId":"fruit-machine:9:stake","timestampUtcTicks":)"),
        std::string::npos)
        << stored;

    // The second wallet shares only the store, so what it reports was read from the stored text.
    // Request ids are stored too, and replays still work after a restart.
    LocalWalletService reopened(store, [] { return &kAnn; });
    EXPECT_EQ(reopened.Balance(), 75);
    EXPECT_EQ(reopened.History(), wallet.History());
    EXPECT_TRUE(reopened.TrySpend(25, "again", "fruit-machine:9:stake").IsReplay);

    // An account not seen before opens with its own 100. Going back to the first finds 100 - 25 =
    // 75 untouched.
    account = "local-bob";
    EXPECT_EQ(wallet.Balance(), 100);
    account = "local-ann";
    EXPECT_EQ(wallet.Balance(), 75);
    account.reset();
    EXPECT_EQ(wallet.Balance(), 0);
    EXPECT_TRUE(wallet.History().empty());
}

TEST_F(LocalWalletServiceTest, UnreadableLedgerCountsAsEmptyAndTheBalanceStays) {
    // These range from text that is no JSON to an entry whose delta is a string. None of them may
    // throw or cost the player the balance, which has its own key.
    const char* broken[] = {"not json", R"({"items":"x"})", R"({"other":[]})", "",
                            R"({"items":[{"delta":"1"}]})"};
    for (const char* text : broken) {
        store->SetLong("wallet.local-zed.balance", 42);
        store->SetString("wallet.local-zed.history", text);
        LocalWalletService w(store, [] { return &kZed; });
        EXPECT_EQ(w.Balance(), 42) << text;
        EXPECT_TRUE(w.History().empty()) << text;
    }
    // An unreadable balance counts as 0. The account exists already, so it does not get the
    // starting 100 again.
    store->SetString("wallet.local-zed.balance", "lots");
    LocalWalletService w(store, [] { return &kZed; });
    EXPECT_EQ(w.Balance(), 0);
}

TEST(LocalWalletServiceArgs, MissingStoreOrProviderIsAProgrammingError) {
    // A provider that answers null is valid and means that nobody is signed in; it is the missing
    // store that throws here.
    EXPECT_THROW(LocalWalletService(nullptr, []() -> const std::string* { return nullptr; }),
                 std::invalid_argument);
    EXPECT_THROW(LocalWalletService(std::make_shared<MemoryKeyValueStore>(), nullptr), std::invalid_argument);
}
