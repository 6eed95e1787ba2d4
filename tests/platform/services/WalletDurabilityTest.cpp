// A wallet written by another process that is killed mid-stream reads back whole: every spend that
// returned is in the ledger, and balance and ledger agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "kit/core/Log.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"
#include "tests/support/TempDataFolder.h"

using namespace Korvessa::Services;

namespace {

LocalWalletService Open(std::shared_ptr<IKeyValueStore> store) {
    return LocalWalletService(std::move(store), [] {
        static const std::string account = "local-kill";
        return &account;
    });
}

}  // namespace

TEST(WalletDurabilityTest, KilledWriterLeavesAWholeWallet) {
    TestSupport::TempDataFolder folder;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    Kit::Store::Preferences::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Kit::Store::DataFolder::Set(folder.Path());
        LocalWalletService wallet = Open(std::make_shared<PreferencesKeyValueStore>());
        wallet.Credit(1'000'000, "grant", "grant");
        for (int i = 0;; ++i) {
            const bool spent = wallet.TrySpend(1, "stake", "s" + std::to_string(i)).Success;
            const char mark = spent ? '+' : '!';
            if (write(pipeFds[1], &mark, 1) != 1) _exit(3);
        }
    }
    close(pipeFds[1]);
    int confirmed = 0;
    char mark = 0;
    while (confirmed < 150 && read(pipeFds[0], &mark, 1) == 1) {
        ASSERT_EQ(mark, '+');
        ++confirmed;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    Kit::Store::DataFolder::Set(folder.Path());
    LocalWalletService wallet = Open(std::make_shared<PreferencesKeyValueStore>());
    const auto history = wallet.History();
    ASSERT_FALSE(history.empty());
    // The newest entry names the last spend that reached the disk: "s" followed by its number.
    const WalletTransaction& newest = history.front();
    ASSERT_EQ(newest.RequestId().rfind('s', 0), 0u) << newest.RequestId();
    const int spends = std::stoi(newest.RequestId().substr(1)) + 1;
    EXPECT_GE(spends, confirmed);
    EXPECT_EQ(wallet.Balance(), newest.BalanceAfter());
    EXPECT_EQ(wallet.Balance(), 100 + 1'000'000 - spends);
    // Every confirmed spend still in the ledger is remembered: repeating it takes nothing.
    for (int i = std::max(0, spends - 199); i < confirmed; ++i)
        EXPECT_TRUE(wallet.TrySpend(1, "stake", "s" + std::to_string(i)).IsReplay) << i;
    EXPECT_EQ(wallet.Balance(), 100 + 1'000'000 - spends);
}

TEST(WalletDurabilityTest, AWriteThatFailsIsReportedAndMovesNothing) {
    TestSupport::TempDataFolder folder;
    Kit::Store::Preferences::Close();
    Kit::Store::DataFolder::Set(folder.Path());
    LocalWalletService wallet = Open(std::make_shared<PreferencesKeyValueStore>());
    ASSERT_EQ(wallet.Balance(), 100);
    int raised = 0;
    Kit::Subscription sub = wallet.BalanceChanged().Subscribe([&](int64_t) { ++raised; });

    // The store becomes unwritable (a file where its folder should be).
    const auto blocked = folder.Path() / "plain-file";
    std::ofstream(blocked) << "x";
    Kit::Store::Preferences::Close();
    Kit::Store::DataFolder::Set(blocked / "sub");
    {
        Kit::LogCapture log;
        const WalletResult spent = wallet.TrySpend(30, "stake", "r1");
        const WalletResult credited = wallet.Credit(30, "win", "r2");
        for (const WalletResult& r : {spent, credited}) {
            EXPECT_FALSE(r.Success);
            EXPECT_EQ(r.Error, WalletError::NotSaved);
            EXPECT_FALSE(r.Transaction);
            EXPECT_EQ(r.Balance, 100);
        }
    }
    EXPECT_EQ(wallet.Balance(), 100);
    EXPECT_EQ(wallet.History().size(), 1u);
    EXPECT_EQ(raised, 0);

    // Back on a working store the same request was never taken: it spends once, durably.
    Kit::Store::Preferences::Close();
    Kit::Store::DataFolder::Set(folder.Path());
    const WalletResult retried = wallet.TrySpend(30, "stake", "r1");
    EXPECT_TRUE(retried.Success);
    EXPECT_FALSE(retried.IsReplay);
    EXPECT_EQ(Open(std::make_shared<PreferencesKeyValueStore>()).Balance(), 70);
}
