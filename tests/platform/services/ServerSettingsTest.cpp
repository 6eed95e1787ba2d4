/*
 * Checks how the current server address is worked out from the settings resource, the remembered
 * list and the remembered choice, and which addresses are accepted at all. Tests put a
 * ServerSettings.json into a temporary overlay folder or write preferences, then read BaseUrl(),
 * Enabled() or Candidates(). A test that changes these sources after a first read calls Reset()
 * before it reads again. A small SQLite lock helper shows whether a call writes to the preference
 * file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"

using namespace Korvessa::Services;
using Kit::Store::Preferences;

class ServerSettingsTest : public testing::Test {
protected:
    // A stored choice or list would add to what the settings resource says, so both are removed
    // first.
    void SetUp() override {
        Preferences::Delete(ServerSettings::ChosenKey);
        Preferences::Delete(ServerSettings::ListKey);
    }
    void Settings(const std::string& base, const std::vector<std::string>& servers = {}) {
        ServicesTest::UseServerSettings(folder, base, servers);
    }
    TestSupport::TempDataFolder folder;
};

// No overlay is written here, so the packaged resource itself is read: naming a server in it makes
// this test fail.
TEST_F(ServerSettingsTest, PackagedSettingsAreOffline) {
    EXPECT_EQ(ServerSettings::BaseUrl(), "");
    EXPECT_FALSE(ServerSettings::Enabled());
    EXPECT_TRUE(ServerSettings::Candidates().empty());
}

// Blanks at both ends and repeated trailing slashes go, while the path stays, so a route such as
// "/api/live" can be appended without doubling the slash.
TEST_F(ServerSettingsTest, BaseUrlIsCleanedOfBlanksAndTrailingSlashes) {
    Settings("  https://game.example/api// ");
    EXPECT_EQ(ServerSettings::BaseUrl(), "https://game.example/api");
    EXPECT_TRUE(ServerSettings::Enabled());
}

// An empty main address switches the server off as a whole; neither the listed server nor the
// matching remembered choice can stand in for it.
TEST_F(ServerSettingsTest, EmptyBaseUrlIsOfflineWhateverWasChosen) {
    Preferences::SetString(ServerSettings::ChosenKey, "https://b.example");
    Settings("", {"https://b.example"});
    EXPECT_EQ(ServerSettings::BaseUrl(), "");
    EXPECT_FALSE(ServerSettings::Enabled());
}

TEST_F(ServerSettingsTest, RememberedChoiceMustBeACandidate) {
    // This address is in no list, so it is ignored when the address is worked out, but the stored
    // value is not erased.
    Preferences::SetString(ServerSettings::ChosenKey, "https://gone.example");
    Settings("https://a.example", {"https://b.example"});
    EXPECT_EQ(ServerSettings::BaseUrl(), "https://a.example");
    EXPECT_EQ(Preferences::GetString(ServerSettings::ChosenKey, ""),
              "https://gone.example");  // kept as it is

    ServerSettings::Reset();
    // The stored value is cleaned before it is compared with the candidates, so the blanks and the
    // slash do not keep it from matching b. Choose() cleans as well, before it stores.
    Preferences::SetString(ServerSettings::ChosenKey, " https://b.example/ ");
    EXPECT_EQ(ServerSettings::BaseUrl(), "https://b.example");
    ServerSettings::Choose("https://a.example/");
    EXPECT_EQ(ServerSettings::BaseUrl(), "https://a.example");
    EXPECT_EQ(Preferences::GetString(ServerSettings::ChosenKey, ""), "https://a.example");
}

TEST_F(ServerSettingsTest, CandidatesInOrderWithoutDuplicatesOrUnsafeAddresses) {
    Preferences::SetString(ServerSettings::ListKey,
                           "https://c.example\nhttps://b.example/\nftp://d.example\n");
    Settings("https://a.example", {"https://b.example", "game.example", "http://plain.example",
                                   "http://127.0.0.1:8080", "https://a.example/"});
    const std::vector<std::string> expected = {"https://a.example", "https://b.example",
                                               "http://127.0.0.1:8080", "https://c.example"};
    EXPECT_EQ(ServerSettings::Candidates(), expected);
}

TEST_F(ServerSettingsTest, OnlyHttpsOrLoopbackServersAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://game.example", true},
        {"https://game.example:8443/base", true},
        {"http://127.0.0.1:5000", true},
        {"http://127.8.9.10", true},
        {"http://localhost:3000", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8080", true},
        {"http://game.example", false},
        {"http://10.0.0.2", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://127.0.0.1@evil.example", false},
        {"http://localhost.evil.example", false},
        {"http://[::2]", false},
        {"http://1270.0.0.1", false},
        {"HTTPS://game.example", false},
        {"https://", false},
        {"game.example", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerSettings::IsAcceptable(c.url), c.ok) << c.url;
}

// An address that is refused counts like an empty one: the game goes offline instead of using it.
TEST_F(ServerSettingsTest, InsecureMainAddressMeansNoServer) {
    Settings("http://game.example");
    EXPECT_EQ(ServerSettings::BaseUrl(), "");
    EXPECT_FALSE(ServerSettings::Enabled());
}

TEST_F(ServerSettingsTest, MissingOrBrokenResourceIsOffline) {
    // The address lacks its opening quote, so the file is not valid JSON. The temporary stream
    // closes at the end of this statement, before the overlay is read.
    std::ofstream(folder.Path() / "ServerSettings.json") << "{\"baseUrl\": https://a.example";
    Kit::Resources::SetOverlay(folder.Path());
    EXPECT_FALSE(ServerSettings::Enabled());
    // Drops what the broken file led to, so that the second half really looks for a resource, now
    // with no overlay and a root that does not exist.
    ServerSettings::Reset();
    Kit::Resources::SetRoot(folder.Path() / "nothing-here");
    Kit::Resources::SetOverlay(std::nullopt);
    EXPECT_FALSE(ServerSettings::Enabled());
}

namespace {

// Holds the preference file's write lock from a connection of its own: while it is held, any write
// of the store waits out its busy timeout and fails with a logged error.
class PreferenceWriteLock {
public:
    PreferenceWriteLock() {
        Preferences::HasKey("open");  // the store opens (and sets up) its file first
        const std::string path = (Kit::Store::DataFolder::Path() / "preferences.db").string();
        // Opened without SQLITE_OPEN_CREATE, so the file must already exist; that is why the store
        // is made to open it first.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
        // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
        // write. Other connections can still read.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The transaction changed nothing, so rolling back merely releases the lock before the
    // connection closes.
    ~PreferenceWriteLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

TEST_F(ServerSettingsTest, RememberKeepsSafeAddressesAndWritesOnlyChanges) {
    // No list and an empty list both mean there is nothing to remember: the key is not even
    // created.
    ServerSettings::Remember(std::nullopt);
    ServerSettings::Remember(std::vector<std::string>{});
    EXPECT_FALSE(Preferences::HasKey(ServerSettings::ListKey));

    // Entries are cleaned, refused ones are left out, and the rest is stored one per line.
    ServerSettings::Remember(
        std::vector<std::string>{" https://b.example/ ", "http://evil.example", "https://c.example"});
    EXPECT_EQ(Preferences::GetString(ServerSettings::ListKey, ""), "https://b.example\nhttps://c.example");
    {
        // The same list again, however written: nothing is written (a write would fail under the lock).
        PreferenceWriteLock lock;
        // Created after the lock, so it holds only what Remember() logs.
        Kit::LogCapture log;
        ServerSettings::Remember(
            std::vector<std::string>{"https://b.example", "http://evil.example", "https://c.example/"});
        EXPECT_TRUE(log.Lines().empty());
    }

    // Unlike an empty list, a list whose entries are all refused does replace the stored one. The
    // default "absent" tells a stored empty string from a missing key.
    ServerSettings::Remember(std::vector<std::string>{"http://evil.example"});
    EXPECT_EQ(Preferences::GetString(ServerSettings::ListKey, "absent"), "");
}

// The second argument switches the override on: no address with true means forced offline, and
// with false the settings count again.
TEST_F(ServerSettingsTest, TestOverrideAnswersItsAddress) {
    Settings("https://a.example");
    ServerSettings::ForceForTests("http://127.0.0.1:1", true);
    EXPECT_TRUE(ServerSettings::HasOverride());
    EXPECT_EQ(ServerSettings::BaseUrl(), "http://127.0.0.1:1");
    ServerSettings::ForceForTests(std::nullopt, true);
    EXPECT_EQ(ServerSettings::BaseUrl(), "");
    ServerSettings::ForceForTests(std::nullopt, false);
    EXPECT_EQ(ServerSettings::BaseUrl(), "https://a.example");
}
