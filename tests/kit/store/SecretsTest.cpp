/*
 * Tests the store for secrets, mostly through its encrypted file backend, where secrets.dat holds
 * the sealed entries and secrets.key the key. The tests go through the static Secrets calls and
 * then inspect, damage or remove those two files in the data folder. Whatever cannot be decrypted
 * reads as absent, and the next write starts afresh.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "kit/core/Log.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Secrets.h"

namespace {

using Kit::Store::Secrets;

const std::string kToken = "tok-5f1e2d3c4b5a69788796a5b4c3d2e1f0";

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks the folder up at each call, so it follows the current test's folder.
std::filesystem::path In(const char* name) { return Kit::Store::DataFolder::Path() / name; }

TEST(SecretsTest, WithoutASecretServiceTheEncryptedFileIsUsed) {
    Secrets::UseBackend(Kit::Store::SecretBackend::Automatic);  // the test process has no session bus
    EXPECT_EQ(Secrets::ActiveBackend(), Kit::Store::SecretBackend::File);
    EXPECT_TRUE(Secrets::Set("auth.token", kToken));
    EXPECT_TRUE(std::filesystem::exists(In("secrets.dat")));
}

TEST(SecretsTest, FileRoundTripSurvivesRestartAndDelete) {
    EXPECT_EQ(Secrets::Get("auth.token"), std::nullopt);
    ASSERT_TRUE(Secrets::Set("auth.token", kToken));
    // An empty secret is a value of its own, distinct from a missing one.
    ASSERT_TRUE(Secrets::Set("other", ""));
    // Drops what is held in memory, so the reads below come from the file.
    Secrets::Close();
    EXPECT_EQ(Secrets::Get("auth.token"), kToken);
    EXPECT_EQ(Secrets::Get("other"), "");
    EXPECT_TRUE(Secrets::Delete("auth.token"));
    EXPECT_EQ(Secrets::Get("auth.token"), std::nullopt);
    EXPECT_EQ(Secrets::Get("other"), "");
    EXPECT_TRUE(Secrets::Delete("auth.token"));
}

TEST(SecretsTest, FilesAreTheUsersOnlyEncryptedAndTheSecretIsNeverLogged) {
    Kit::LogCapture log;
    ASSERT_TRUE(Secrets::Set("auth.token", kToken));
    for (const char* name : {"secrets.dat", "secrets.key"}) {
        struct stat info {};
        ASSERT_EQ(stat(In(name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    const std::string sealed = ReadAll(In("secrets.dat"));
    EXPECT_EQ(sealed.find(kToken), std::string::npos);
    // Entry names are sealed along with their values.
    EXPECT_EQ(sealed.find("auth.token"), std::string::npos);
    // 32 raw bytes make a 256-bit key.
    EXPECT_EQ(ReadAll(In("secrets.key")).size(), 32u);
    // Two writes of the same secret never give the same bytes (a fresh nonce each time).
    ASSERT_TRUE(Secrets::Set("auth.token", kToken));
    EXPECT_NE(ReadAll(In("secrets.dat")), sealed);

    // Damage the file: it reads as nothing, and a new write replaces it.
    std::string damaged = ReadAll(In("secrets.dat"));
    // A single flipped bit is enough for the whole file to be refused, with no altered text
    // returned.
    damaged[damaged.size() / 2] ^= 0x01;
    std::ofstream(In("secrets.dat"), std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(Secrets::Get("auth.token"), std::nullopt);
    ASSERT_TRUE(Secrets::Set("auth.token", kToken));
    EXPECT_EQ(Secrets::Get("auth.token"), kToken);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
}

TEST(SecretsTest, AnotherInstallsKeyCannotOpenTheFile) {
    ASSERT_TRUE(Secrets::Set("auth.token", kToken));
    std::filesystem::remove(In("secrets.key"));
    // No Close comes before this read, so it would succeed if a key kept in memory were still
    // used.
    EXPECT_EQ(Secrets::Get("auth.token"), std::nullopt);
    ASSERT_TRUE(Secrets::Set("auth.token", "new"));  // a new key is made
    EXPECT_EQ(Secrets::Get("auth.token"), "new");
}

}  // namespace
