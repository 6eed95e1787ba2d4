/*
 * Exercises a store of texts and integers against a real SQLite file in the current data folder.
 * The calls share one static store that opens again by itself when used, so Close is what makes
 * the next call read the disk. Tests that copy or damage the file first close or checkpoint the
 * store, then work on the raw bytes and look at what the next call finds. Recovery leaves a path
 * in SetAside until Reset, so the tests that cause one end by clearing it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "kit/core/Log.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Kit::Store::Preferences;

TEST(PreferencesTest, ArbitraryTextsAsKeysAndValuesRoundTripThroughTheFile) {
    // The length is given because a plain C string would end at the NUL, leaving just "a".
    const std::string nul("a\0b", 3);
    const std::string big(1 << 20, 'z');
    const std::pair<std::string, std::string> entries[] = {
        {"auth.lastName", "Ada"},
        {"'; DROP TABLE preferences; --", "x' OR '1'='1"},
        {"", "empty key"},
        {"wallet.srv-1.history", ""},
        {"名前", "値 🎲"},
        {nul, nul},
        {"big", big},
    };
    for (const auto& [key, value] : entries) ASSERT_TRUE(Preferences::SetString(key, value));
    Preferences::Close();  // read back from disk, not from anything kept in memory
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(Preferences::HasKey(key));
        EXPECT_EQ(Preferences::GetString(key), value);
    }
    // Seven keys in, seven out: no two were merged, the empty key counts, and the quoted SQL was
    // stored as plain text.
    EXPECT_EQ(Preferences::Keys().size(), std::size(entries));
    EXPECT_TRUE(std::filesystem::exists(Kit::Store::DataFolder::Path() / "preferences.db"));
}

TEST(PreferencesTest, IntegersAndTextsConvertOnlyWhenExact) {
    ASSERT_TRUE(Preferences::SetLong("max", INT64_MAX));
    ASSERT_TRUE(Preferences::SetLong("min", INT64_MIN));
    ASSERT_TRUE(Preferences::SetString("digits", "-42"));
    ASSERT_TRUE(Preferences::SetString("junk", "12x"));
    // One more than INT64_MAX, so it is all digits and still has no exact integer.
    ASSERT_TRUE(Preferences::SetString("huge", "9223372036854775808"));
    EXPECT_EQ(Preferences::GetLong("max"), INT64_MAX);
    EXPECT_EQ(Preferences::GetLong("min"), INT64_MIN);
    EXPECT_EQ(Preferences::GetString("min"), "-9223372036854775808");
    EXPECT_EQ(Preferences::GetLong("digits"), -42);
    // No partial parse: "12x" gives nothing, not 12.
    EXPECT_EQ(Preferences::GetLong("junk"), std::nullopt);
    EXPECT_EQ(Preferences::GetLong("huge"), std::nullopt);
    // The fallback stands in for a text that does not convert as well as for a missing key.
    EXPECT_EQ(Preferences::GetLong("junk", 7), 7);
    EXPECT_EQ(Preferences::GetLong("absent", 5), 5);
    EXPECT_EQ(Preferences::GetString("absent", "d"), "d");
}

TEST(PreferencesTest, OverwriteAndDelete) {
    ASSERT_TRUE(Preferences::SetString("k", "one"));
    // An integer replaces a text under the same key, so a key holds one value whatever its type.
    ASSERT_TRUE(Preferences::SetLong("k", 2));
    EXPECT_EQ(Preferences::GetLong("k"), 2);
    EXPECT_TRUE(Preferences::Delete("k"));
    EXPECT_FALSE(Preferences::HasKey("k"));
    EXPECT_EQ(Preferences::GetString("k"), std::nullopt);
    // Deleting a missing key counts as success; false is left for a store that cannot be written.
    EXPECT_TRUE(Preferences::Delete("never-there"));
}

TEST(PreferencesTest, UnusableFolderFailsWritesWithAnErrorAndNoCrash) {
    const auto file = TestSupport::CurrentTestDataFolder() / "plain-file";
    std::ofstream(file) << "x";
    // A folder cannot be made beneath a regular file, whoever runs the test, so this fails even
    // for root, where permission bits would not.
    Kit::Store::DataFolder::Set(file / "sub");
    Kit::LogCapture log;
    EXPECT_FALSE(Preferences::SetString("k", "secret-value"));
    EXPECT_FALSE(Preferences::SetLong("n", 1));
    // With no usable store, reads act as if it were empty.
    EXPECT_FALSE(Preferences::HasKey("k"));
    EXPECT_EQ(Preferences::GetString("k"), std::nullopt);
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "DataFolder"));
    // The error may name the folder, but the value that was being written must stay out of the
    // log.
    EXPECT_FALSE(log.Contains("secret-value"));
}

// Reads a whole file's bytes.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes, where formatted reading would skip whitespace. A
    // file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PreferencesTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const std::filesystem::path folder = Kit::Store::DataFolder::Path();
    const std::filesystem::path file = folder / "preferences.db";
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    } cases[] = {
        {"random bytes",
         [](const std::string& b) {
             // A fixed seed gives the same noise on each run. The unsigned product wraps, and the
             // shift takes higher bits, as the low ones of such a generator repeat quickly. The
             // SQLite header is lost too, so nothing is left to recover.
             std::string out(b.size(), '\0');
             uint32_t x = 12345;
             for (char& c : out) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
             return out;
         }},
        {"cut to half its length", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"a page overwritten",
         [](const std::string& b) {
             std::string out = b;
             // With 4096-byte pages this is the second page, bytes 4104 to 8191. Its first eight
             // bytes and the file header stay intact, so the damage shows up inside the file and
             // not at its start.
             for (size_t i = 4096 + 8; i < 8192 && i < out.size(); ++i) out[i] = static_cast<char>(0xA5);
             return out;
         }},
    };
    for (const auto& c : cases) {
        // 300 values of 100 bytes make at least 30,000 bytes, enough to spread over several pages
        // for the cut and the overwrite to hit.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(Preferences::SetString("key-" + std::to_string(i), std::string(100, 'v')));
        // Closed so that the file holds all the writes and the next call has to open the damaged
        // bytes.
        Preferences::Close();
        const std::string damaged = c.damage(FileBytes(file));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;

        Kit::LogCapture log;
        // This first call meets the damage, moves the file away and still completes its own write
        // in the new store.
        EXPECT_TRUE(Preferences::SetString("fresh", "yes")) << c.name;
        EXPECT_EQ(Preferences::GetString("fresh"), "yes") << c.name;
        // What could still be read came across as it was written; nothing else did.
        for (const auto& key : Preferences::Keys()) {
            if (key == "fresh") continue;
            EXPECT_EQ(Preferences::GetString(key), std::string(100, 'v')) << c.name << key;
        }
        EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "is damaged")) << c.name;
        // SQLite's message for "no error"; finding it would mean the log gave a stale status as
        // the reason.
        EXPECT_FALSE(log.Contains("not an error")) << c.name;
        // The damaged file is kept, byte for byte, under a dated name that the log gives.
        std::vector<std::filesystem::path> aside;
        // A reverse search from position 0 can match just at the start, which makes it a prefix
        // test. The extension check passes over companions such as a "-wal" file.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("preferences.damaged-", 0) == 0 &&
                entry.path().extension() == ".db")
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(FileBytes(aside[0]), damaged) << c.name;
        EXPECT_TRUE(log.Contains(aside[0].string())) << c.name;
        EXPECT_EQ(Preferences::SetAside(), aside[0]) << c.name;
        // Removed so that the next case again finds exactly one file set aside.
        std::filesystem::remove(aside[0]);
        for (const auto& key : Preferences::Keys()) ASSERT_TRUE(Preferences::Delete(key));
        // Reset forgets the path set aside, so the next case cannot pass on this one's result.
        Preferences::Reset();
        EXPECT_FALSE(Preferences::SetAside()) << c.name;
        ASSERT_TRUE(Preferences::SetString("fresh", "yes"));
        Preferences::Close();
        EXPECT_EQ(Preferences::GetString("fresh"), "yes") << c.name;  // the new store is a sound one
        ASSERT_TRUE(Preferences::Delete("fresh"));
    }
}

// A file that fails the check only in pages the store does not use keeps every entry.
TEST(PreferencesTest, EveryEntryThatCanStillBeReadIsCarriedIntoTheNewStore) {
    const std::filesystem::path file = Kit::Store::DataFolder::Path() / "preferences.db";
    ASSERT_TRUE(Preferences::SetStrings({{"wallet.ann.balance", "75"}, {"wallet.ann.history", "[...]"}}));
    ASSERT_TRUE(Preferences::SetLong("count", -5));
    // Leaving write-ahead mode needs the database to itself, so the store's connection has to go
    // before the next block opens its own.
    Preferences::Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE other (x); "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                         "INSERT INTO other SELECT randomblob(200) FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // The other table's pages are the file's last ones: overwrite a run of them.
    std::string bytes = FileBytes(file);
    // 400 blobs of 200 bytes come to 80,000 bytes, so the 8,000 bytes overwritten below lie well
    // within the other table and away from the three entries.
    ASSERT_GT(bytes.size(), 40000u);
    for (size_t i = bytes.size() - 20000; i < bytes.size() - 12000; ++i) bytes[i] = static_cast<char>(0x5A);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    Kit::LogCapture log;
    // Here a read, not a write, is what opens the file and sets off the recovery.
    EXPECT_EQ(Preferences::GetString("wallet.ann.balance"), "75");
    EXPECT_EQ(Preferences::GetString("wallet.ann.history"), "[...]");
    EXPECT_EQ(Preferences::GetLong("count"), -5);
    EXPECT_TRUE(Preferences::SetAside().has_value());
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "with the 3 entries that could still be read"));
    for (const auto& key : Preferences::Keys()) ASSERT_TRUE(Preferences::Delete(key));
    // The path has to be used before Reset, which forgets it.
    std::filesystem::remove(*Preferences::SetAside());
    Preferences::Reset();
}

// After a checkpoint the file alone holds every write: a copy of it without its log reads them all.
TEST(PreferencesTest, ACheckpointLeavesEveryWriteInTheFileItself) {
    const std::filesystem::path folder = Kit::Store::DataFolder::Path();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Preferences::SetLong("n." + std::to_string(i), i));
    ASSERT_TRUE(Preferences::Checkpoint());
    TestSupport::TempDataFolder copy;
    // Copied while the store is still open: closing the last connection makes SQLite checkpoint by
    // itself, which would hide a Checkpoint that did nothing.
    std::filesystem::copy_file(folder / "preferences.db", copy.Path() / "preferences.db");
    Preferences::Close();
    Kit::Store::DataFolder::Set(copy.Path());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Preferences::GetLong("n." + std::to_string(i)), i);
    // Closed before the temporary folder goes out of scope, then pointed back at the test's own
    // folder.
    Preferences::Close();
    Kit::Store::DataFolder::Set(folder);
}

// A child process writes (single values and pairs in one write), reporting each finished write
// down a pipe; the parent kills it mid-stream and then reads the file itself.
TEST(PreferencesTest, EveryFinishedWriteSurvivesAKilledProcessAndPairsStayWhole) {
    Preferences::Close();  // no connection may cross the fork
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        for (int i = 0;; ++i) {
            const std::string n = std::to_string(i);
            // The report for i follows both writes, so once it is read, all three keys for i have
            // been accepted by the store.
            const bool ok = Preferences::SetLong("single." + n, i) &&
                            Preferences::SetStrings({{"pair." + n + ".a", n}, {"pair." + n + ".b", n}});
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test runner.
            if (!ok || write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // With the parent's write end closed, the read below returns 0 if the child dies early;
    // otherwise it would wait forever.
    close(pipeEnds[1]);
    int reported = -1, value = 0;
    while (reported < 150 && read(pipeEnds[0], &value, sizeof value) == sizeof value) reported = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    // False if the child left through _exit(1) after a failed write, so this also proves it was
    // still writing when killed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported, 150);

    for (int i = 0; i <= reported; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(Preferences::GetLong("single." + n), i);
        ASSERT_EQ(Preferences::GetString("pair." + n + ".b"), n);
    }
    // Whatever the child did after its last report: each pair is whole or absent.
    for (int i = reported + 1; i < reported + 50; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Preferences::HasKey("pair." + n + ".a"), Preferences::HasKey("pair." + n + ".b"));
    }
    // The killed process left no lock behind that blocks a new write.
    EXPECT_TRUE(Preferences::SetString("after", "ok"));
}

}  // namespace
