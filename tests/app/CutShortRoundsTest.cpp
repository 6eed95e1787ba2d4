// Offline rounds cut short the hard way: the real program (round_killer) plays one round of each
// kind through its screens and is ended abruptly right after each durable store write of the run
// (one process per write), and killed with SIGKILL at a few random moments; then the program starts
// again on the kept store and the player signs in on the offline sign-in screen. Each stake must
// then have been taken at most once and, when taken, paid or refunded exactly once, with the
// balance following the ledger and nothing left kept for later.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kit/json/Json.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "platform/services/LocalWalletService.h"
#include "tests/support/TempDataFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kKilledCode = 86;  // round_killer's exit at its write

struct RoundKind {
    const char* name;
    const char* tile;    // the game's tile on home
    const char* play;    // from the open game to the round's end
    const char* prefix;  // the round's request ids: prefix + id + ":stake"
};

const RoundKind kKinds[] = {
    {"horse", "game-horse-racing",
     "wait-for runner-3 10\nwait 0.6\nclick runner-3\nclick stake-25\nclick start-button\n"
     "wait-shown results-button 120\nclick results-button\nwait-for again-button 10\n",
     "horse-racing:"},
    {"dog", "game-dog-racing",
     "wait-for runner-3 10\nwait 0.6\nclick runner-3\nclick stake-25\nclick start-button\n"
     "wait-shown results-button 120\nclick results-button\nwait-for again-button 10\n",
     "dog-racing:"},
    {"fruit", "game-fruit-machine",
     "wait-for fm-bet-7 10\nwait 0.8\nclick fm-bet-7\nclick fm-bet-3\nclick fm-confirm\nwait 25\n",
     "fruit-machine:"},
};

std::string SignIn(const char* tile) {
    return std::string("wait-for continue-button 30\nclick continue-button\nwait-for ") + tile + " 10\n";
}

// The program's exit code, or minus the signal that ended it; `killAfter` sends SIGKILL then.
int RunProgram(const fs::path& data, const fs::path& script, long exitAtWrite = 0,
               const fs::path& countFile = {},
               std::optional<std::chrono::milliseconds> killAfter = std::nullopt) {
    std::vector<std::string> args = {KORVESSA_ROUND_KILLER, "--headless", "--size",       "960x540", "--data",
                                     data.string(),         "--script",   script.string()};
    if (exitAtWrite > 0) args.insert(args.end(), {"--exit-at-write", std::to_string(exitAtWrite)});
    if (!countFile.empty()) args.insert(args.end(), {"--count-writes", countFile.string()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // No GL context: the null renderer draws, which keeps a hundred runs quick.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=") &&
            !std::string_view(*e).starts_with("SDL_AUDIODRIVER="))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const fs::path log = data.parent_path() / "run.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1000;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

fs::path Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

// What the kept store holds for the one local player.
struct Kept {
    std::optional<int64_t> balance;
    std::optional<std::vector<Korvessa::Services::WalletTransaction>> ledger;
    std::string unsettledRaces;             // races.unsettled
    std::string settledRaces;               // races.settled
    std::string fruitPending, fruitRecord;  // fruit.pending.<player>, fruit.history.<player>
};

Kept Read(const fs::path& data) {
    Kit::Store::Preferences::Close();
    Kit::Store::DataFolder::Set(data);
    Kept kept;
    for (const auto& key : Kit::Store::Preferences::Keys()) {
        if (key.starts_with("wallet.local-") && key.ends_with(".history")) {
            const std::string account = key.substr(7, key.size() - 7 - 8);
            kept.ledger = Korvessa::Services::LocalWalletService::ReadLedger(
                Kit::Store::Preferences::GetString(key, ""));
            kept.balance = Kit::Store::Preferences::GetLong("wallet." + account + ".balance");
            kept.fruitPending = Kit::Store::Preferences::GetString("fruit.pending." + account, "");
            kept.fruitRecord = Kit::Store::Preferences::GetString("fruit.history." + account, "");
        }
    }
    kept.unsettledRaces = Kit::Store::Preferences::GetString("races.unsettled", "");
    kept.settledRaces = Kit::Store::Preferences::GetString("races.settled", "");
    Kit::Store::Preferences::Close();
    Kit::Store::DataFolder::Set(TestSupport::CurrentTestDataFolder());
    return kept;
}

// Each stake taken at most once, paid or refunded exactly once when taken, the balance the ledger's.
// Returns the number of stakes taken.
int CheckSettledOnce(const Kept& kept, const RoundKind& kind, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(kept.ledger.has_value());
    EXPECT_TRUE(kept.balance.has_value());
    if (!kept.ledger || !kept.balance) return 0;
    int64_t sum = 0;
    std::map<std::string, std::map<std::string, int>> moves;  // round id -> stake/payout/refund -> count
    for (const auto& t : *kept.ledger) {
        sum += t.Delta();
        const std::string& id = t.RequestId();
        if (id.starts_with(kind.prefix)) {
            const auto colon = id.rfind(':');
            moves[id.substr(std::string(kind.prefix).size(), colon - std::string(kind.prefix).size())]
                 [id.substr(colon + 1)]++;
        } else if (id.starts_with("refund:")) {
            moves[id.substr(7)]["refund"]++;
        } else {
            EXPECT_EQ(id, "starting-balance");
        }
    }
    EXPECT_EQ(*kept.balance, sum);
    EXPECT_EQ(*kept.balance, kept.ledger->back().BalanceAfter());
    EXPECT_LE(moves.size(), 1u);
    int stakes = 0;
    for (auto& [round, counts] : moves) {
        EXPECT_EQ(counts["stake"], 1) << round;
        EXPECT_LE(counts["payout"] + counts["refund"], 1) << round;
        stakes += counts["stake"];
        // A lost round moves nothing at its settlement: its record says it was settled.
        if (counts["payout"] + counts["refund"] == 0) {
            const bool recorded = std::string(kind.name) == "fruit"
                                      ? kept.fruitRecord.find(round) != std::string::npos
                                      : kept.settledRaces.find(round) != std::string::npos;
            EXPECT_TRUE(recorded) << round << " was neither paid, refunded nor settled";
        }
    }
    EXPECT_EQ(kept.unsettledRaces.find(kind.prefix), std::string::npos) << kept.unsettledRaces;
    EXPECT_EQ(kept.unsettledRaces.find("\"account\":\"local-"), std::string::npos) << kept.unsettledRaces;
    EXPECT_EQ(kept.fruitPending.find("\"settled\":false"), std::string::npos) << kept.fruitPending;
    return stakes;
}

class CutShortRoundsTest : public ::testing::TestWithParam<RoundKind> {
protected:
    TestSupport::TempDataFolder folder;

    // A device where "kim" has signed in once (100 points), kept as the start of every run.
    fs::path MakeDevice() {
        const fs::path base = folder.Path() / "device";
        fs::create_directories(base);
        const auto script =
            Write(folder.Path() / "setup.txt",
                  "wait-for english-button 30\nclick english-button\nwait-for name-field 10\n"
                  "type name-field kim\nclick continue-button\nwait-for game-horse-racing 10\n"
                  "exit 0\n");
        EXPECT_EQ(RunProgram(base / "data", script), 0);
        return base / "data";
    }

    fs::path Fresh(const fs::path& device, const std::string& name) {
        const fs::path run = folder.Path() / name;
        fs::remove_all(run);
        fs::create_directories(run);
        fs::copy(device, run / "data", fs::copy_options::recursive);
        return run / "data";
    }
};

TEST_P(CutShortRoundsTest, EveryStakeIsTakenOnceAndPaidOrRefundedOnceWhereverTheRunIsCut) {
    const RoundKind& kind = GetParam();
    const fs::path device = MakeDevice();
    ASSERT_FALSE(HasFailure());
    const auto play = Write(folder.Path() / "play.txt", SignIn("game-horse-racing") + "scroll-to " +
                                                            kind.tile + "\nwait 0.2\nclick " + kind.tile +
                                                            "\n" + kind.play + "exit 0\n");
    const auto again = Write(folder.Path() / "again.txt", SignIn("game-horse-racing") + "wait 1\nexit 0\n");

    // The whole run once: it counts its writes, and the round is staked and settled.
    const fs::path whole = Fresh(device, "whole");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram(whole, play, 0, folder.Path() / "count.txt"), 0);
    const auto duration = std::chrono::steady_clock::now() - started;
    long writes = 0;
    std::ifstream(folder.Path() / "count.txt") >> writes;
    ASSERT_GT(writes, 3);
    ASSERT_EQ(CheckSettledOnce(Read(whole), kind, "the whole run"), 1);

    // Each run draws its own outcome, and a won round writes its payout too: the cuts go on until a
    // run ends by itself before its cut, settled in full.
    for (long n = 1;; ++n) {
        ASSERT_LE(n, writes + 8) << "runs keep writing";
        const fs::path data = Fresh(device, "cut");
        const int code = RunProgram(data, play, n);
        if (code == 0) {
            EXPECT_EQ(CheckSettledOnce(Read(data), kind, "a whole run of fewer writes"), 1);
            break;
        }
        ASSERT_EQ(code, kKilledCode) << "cut at write " << n;
        ASSERT_EQ(RunProgram(data, again), 0) << "restart after write " << n;
        CheckSettledOnce(Read(data), kind, "cut after write " + std::to_string(n));
    }

    std::random_device entropy;
    const unsigned seed = entropy();
    std::mt19937 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    for (int k = 0; k < 3; ++k) {
        const auto at =
            std::chrono::milliseconds(std::uniform_int_distribution<long>(span / 4, span)(random));
        const fs::path data = Fresh(device, "killed");
        RunProgram(data, play, 0, {}, at);
        ASSERT_EQ(RunProgram(data, again), 0) << "restart after a kill at " << at.count() << " ms";
        CheckSettledOnce(
            Read(data), kind,
            "killed at " + std::to_string(at.count()) + " ms (seed " + std::to_string(seed) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Offline, CutShortRoundsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
