/*
 * Checks how the art preloader fetches a list of pictures, puts them in use slot by slot and takes
 * them out again, against a fake HTTP server. Some tests start the background host with Boot and
 * move time on with the driver; others hand a list straight to Ensure. Results are read from three
 * sides: the requests the server recorded, the Applied map of slot to address, and the width of
 * the picture now in use. The forced server address and the resource overlay are static state, so
 * the fixture undoes both after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingPreload.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Http.h"
#include "kit/store/Preferences.h"
#include "kit/testing/Driver.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerPicker.h"
#include "platform/services/ServerSettings.h"
#include "tests/games/fishing/protocol/FishingArtFiles.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::Fishing;
using Korvessa::Services::ServerSettings;
using TestSupport::Reply;

Reply PictureReply(int width, int height) {
    return Reply{.status = 200, .body = FishingTest::Png(width, height), .contentType = "image/png"};
}

// Gives 0 when there is no texture, so a missing picture fails as a wrong width instead of a null
// dereference.
int WidthOf(const std::string& path) {
    const auto picture = FishingAssets::Texture(path);
    return picture ? picture->Width() : 0;
}

class FishingPreloadTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh in-memory store, put in place before the settings and the token
        // are touched.
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        // A token must exist here, or the check that art requests carry no Authorization header
        // would pass without proving anything.
        Korvessa::Services::Backend::SetToken("player-token");
        // Every picture has its own width, so a width read back tells which download is in use: 40
        // is bezel.png, 44 is bezel2.png.
        server.On("GET", "/art/bezel.png", PictureReply(40, 10));
        server.On("GET", "/art/bezel2.png", PictureReply(44, 10));
        server.On("GET", "/art/leather.png", PictureReply(30, 30));
        server.On("GET", "/art/koi.png", PictureReply(64, 16));
    }
    void TearDown() override {
        ServerSettings::ForceForTests(std::nullopt, false);
        Kit::Resources::SetOverlay(std::nullopt);
    }
    // Applies a list on the host and waits for its completion.
    void Ensure(const std::vector<ArtDto>& art) {
        bool done = false;
        FishingPreload::Ensure(&art, [&] { done = true; });
        // The wait lets callers check the applied art on the next line. A timeout ends this helper
        // but not the calling test, as gtest's fatal assertions return from the current function.
        ASSERT_TRUE(driver.RunUntil([&] { return done; }));
    }
    std::vector<std::string> PathsAsked() {
        std::vector<std::string> paths;
        for (const auto& request : server.Requests()) paths.push_back(request.path);
        return paths;
    }

    // Declared before the driver, so it is destroyed after it: the server still stands while the
    // driver shuts down.
    TestSupport::FakeGameServer server;
    Kit::Testing::Driver driver;
};

TEST_F(FishingPreloadTest, TheListIsFetchedOneAndAHalfSecondsInWithoutTheTokenAndItsArtApplied) {
    server.On(
        "GET", FishingPreload::ArtListPath,
        Reply{.body = R"({"art":[{"slot":"bezel","url":"/art/bezel.png"},)"
                      R"({"slot":"fish:koi","url":"/art/koi.png","cols":4,"rows":1,"frames":4,"fps":6}]})"});
    FishingPreload::Boot();
    FishingPreload::Boot();  // a second boot makes no second host
    // Just short of the 1.5 s after which the list is asked for.
    driver.RunFor(1.4);
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_TRUE(driver.RunUntil([] { return FishingPreload::Applied().size() == 2; }));
    // The exact sequence also covers the second Boot: another host would have added a second list
    // request.
    EXPECT_EQ(PathsAsked(),
              (std::vector<std::string>{"/api/fish/artlist", "/art/bezel.png", "/art/koi.png"}));
    for (const auto& request : server.Requests())
        EXPECT_FALSE(request.HasHeader("Authorization")) << request.path;
    EXPECT_EQ(WidthOf("Table/bezel"), 40);
    const auto koi = FishingAssets::GetFish("koi");
    ASSERT_NE(koi, nullptr);
    // Four columns by one row cut the 64x16 sheet into four frames.
    EXPECT_EQ(koi->Frames.size(), 4u);
    EXPECT_EQ(koi->Fps, 6);

    // Every 90 s it looks again; unchanged art is not downloaded again.
    driver.FastForward(90);
    ASSERT_TRUE(driver.RunUntil([&] { return server.RequestsTo(FishingPreload::ArtListPath).size() == 2; }));
    // Leaves time for an unwanted second download to reach the server before the count is read.
    driver.RunFor(0.5);
    EXPECT_EQ(server.RequestsTo("/art/bezel.png").size(), 1u);
}

TEST_F(FishingPreloadTest, AListPastOneMegabyteOrUnreadableChangesNothing) {
    // The JSON is well formed and names a picture that exists, so size is the one reason to refuse
    // it. The padding alone is ListMaxBytes long; the text around it takes the body past the
    // limit.
    std::string big = R"({"art":[{"slot":"bezel","url":"/art/bezel.png"}],"pad":")";
    big += std::string(FishingPreload::ListMaxBytes, 'x') + "\"}";
    // Replies are served in order: the first look gets the oversized list, the look 90 s later
    // gets one whose "art" is an object instead of an array.
    server.OnSequence("GET", FishingPreload::ArtListPath,
                      {Reply{.body = big}, Reply{.body = R"({"art":{"slot":1}})"}});
    FishingPreload::Boot();
    ASSERT_TRUE(driver.RunUntil([&] { return server.RequestsTo(FishingPreload::ArtListPath).size() == 1; }));
    // The request is recorded before its reply has been handled, so the preloader gets time to act
    // on the reply.
    driver.RunFor(0.5);
    driver.FastForward(90);
    ASSERT_TRUE(driver.RunUntil([&] { return server.RequestsTo(FishingPreload::ArtListPath).size() == 2; }));
    driver.RunFor(0.5);
    EXPECT_TRUE(FishingPreload::Applied().empty());
    EXPECT_TRUE(server.RequestsTo("/art/bezel.png").empty());
}

TEST_F(FishingPreloadTest, OfflineNothingIsAskedAndThePackagedPicturesWaitForTheGameToOpen) {
    ServerSettings::ForceForTests("", true);
    TestSupport::TempDataFolder art;
    FishingTest::WritePicture(art.Path(), "Fishing/Table/bezel", 12, 12);
    FishingPreload::Boot();
    // Twice the 1.5 s delay of the first look, so a list request would have shown by now.
    driver.RunFor(3);
    EXPECT_FALSE(FishingPreload::Warm());
    FishingPreload::WarmWhenOpened();
    FishingPreload::WarmWhenOpened();  // opened again while warming: one warm-up
    ASSERT_TRUE(driver.RunUntil([] { return FishingPreload::Warm(); }, 2));
    EXPECT_TRUE(server.Requests().empty());
    // 12 is the width of the picture written to the temporary folder; the server's bezel would
    // give 40.
    EXPECT_EQ(WidthOf("Table/bezel"), 12);
}

TEST_F(FishingPreloadTest, AListThatChangesRestoresDroppedSlotsAndRedownloadsChangedOnes) {
    TestSupport::TempDataFolder art;
    // The packaged leather is 8 wide and the server's is 30, which makes a restored slot visible.
    FishingTest::WritePicture(art.Path(), "Fishing/Table/leather", 8, 8);
    Ensure({{.slot = "bezel", .url = "/art/bezel.png"}, {.slot = "leather", .url = "/art/leather.png"}});
    EXPECT_EQ(WidthOf("Table/bezel"), 40);
    EXPECT_EQ(WidthOf("Table/leather"), 30);
    const std::vector<ArtDto> next = {{.slot = "bezel", .url = "/art/bezel2.png"}};
    // The bezel slot is already filled, but from another address: Ready compares the url as well
    // as the slot.
    EXPECT_FALSE(FishingPreload::Ready(&next));
    Ensure(next);
    EXPECT_TRUE(FishingPreload::Ready(&next));
    EXPECT_EQ(WidthOf("Table/bezel"), 44);
    EXPECT_EQ(WidthOf("Table/leather"), 8);  // packaged again
    EXPECT_EQ(FishingPreload::Applied(), (std::map<std::string, std::string>{{"bezel", "/art/bezel2.png"}}));
    EXPECT_TRUE(FishingPreload::Ready(nullptr));
}

TEST_F(FishingPreloadTest, AddressesOffTheServerAreNeverFetchedAndEmptyOnesNeverReady) {
    const std::string elsewhere = server.BaseUrl() + "/art/bezel.png";
    // Even a full address of this very server is refused, as are one that starts with two slashes
    // and one without a leading slash. Five of the six entries cannot be applied, yet Ensure must
    // still report completion.
    const std::vector<ArtDto> art = {
        {.slot = "bezel", .url = elsewhere},
        {.slot = "sea:landscape", .url = "//127.0.0.1/art/bezel.png"},
        {.slot = "sea:portrait", .url = "art/bezel.png"},
        {.slot = "cannon:2", .url = ""},
        {.slot = "", .url = "/art/bezel.png"},
        {.slot = "leather", .url = "/art/leather.png"},
    };
    Ensure(art);
    EXPECT_EQ(PathsAsked(), (std::vector<std::string>{"/art/leather.png"}));
    EXPECT_EQ(FishingPreload::Applied(),
              (std::map<std::string, std::string>{{"leather", "/art/leather.png"}}));
    // Completion and readiness differ: Ensure has finished with the list, but not every entry is
    // in use.
    EXPECT_FALSE(FishingPreload::Ready(&art));
    EXPECT_TRUE(FishingPreload::IsServerPath("/a"));
    // The text is a slash and a backslash. Common URL parsers read a backslash as a slash, which
    // would turn this path into a host name.
    EXPECT_FALSE(FishingPreload::IsServerPath("/\\evil"));
}

TEST_F(FishingPreloadTest, AFailedOrOversizedDownloadKeepsTheSheetInUse) {
    // The sheet in use has 2 x 2 = 4 frames, while the entries below ask for 1, so a frame count
    // of 4 proves that the old sheet stayed.
    FishingAssets::SetFishPicture("koi", FishingTest::Picture(20, 20), 2, 2, 4, 5);
    server.On("GET", "/art/missing.png", Reply{.status = 404, .body = "{}"});
    std::string huge = FishingTest::Png(4, 4);
    // One byte over 8 MiB: 8,388,609 bytes.
    huge.resize(8 * 1024 * 1024 + 1, '\0');  // a readable picture, padded past the cap
    server.On("GET", "/art/huge.png", Reply{.status = 200, .body = huge, .contentType = "image/png"});
    server.On("GET", "/art/text.png",
              Reply{.status = 200, .body = "not a picture", .contentType = "image/png"});
    // Three ways to fail: by status, by size and by content. Each must still call the completion,
    // or the helper times out.
    for (const char* url : {"/art/missing.png", "/art/huge.png", "/art/text.png"}) {
        Ensure({{.slot = "fish:koi", .url = url, .cols = 1, .rows = 1, .frames = 1, .fps = 1}});
        EXPECT_EQ(FishingAssets::GetFish("koi")->Frames.size(), 4u) << url;
        EXPECT_TRUE(FishingPreload::Applied().empty()) << url;
    }
    // An oversized picture is not asked for again within the same Ensure.
    EXPECT_EQ(server.RequestsTo("/art/huge.png").size(), 1u);
}

TEST_F(FishingPreloadTest, TwoEntriesForOneSlotAreBothFetchedAndTheLaterStays) {
    Ensure({{.slot = "bezel", .url = "/art/bezel.png"}, {.slot = "bezel", .url = "/art/bezel2.png"}});
    // Both are asked for in list order, so the 44 wide picture replaces the 40 wide one.
    EXPECT_EQ(PathsAsked(), (std::vector<std::string>{"/art/bezel.png", "/art/bezel2.png"}));
    EXPECT_EQ(WidthOf("Table/bezel"), 44);
    EXPECT_EQ(FishingPreload::Applied().at("bezel"), "/art/bezel2.png");
}

TEST_F(FishingPreloadTest, TwoRoutinesNeverDownloadOneSlotTwice) {
    // The delay keeps the first download under way while the second Ensure starts.
    server.On("GET", "/art/bezel.png",
              Reply{.status = 200,
                    .body = FishingTest::Png(40, 10),
                    .contentType = "image/png",
                    .delaySeconds = 0.2});
    const std::vector<ArtDto> art = {{.slot = "bezel", .url = "/art/bezel.png"}};
    int done = 0;
    FishingPreload::Ensure(&art, [&] { ++done; });
    FishingPreload::Ensure(&art, [&] { ++done; });
    // Both callers must hear back, including the one that found the slot already being downloaded.
    ASSERT_TRUE(driver.RunUntil([&] { return done == 2; }));
    EXPECT_EQ(server.RequestsTo("/art/bezel.png").size(), 1u);
    EXPECT_TRUE(FishingPreload::Ready(&art));
}

// With a candidate list the configured server may be the sick one: the list waits for the pick.
TEST_F(FishingPreloadTest, TheFirstListWaitsForTheServerPickAndComesFromThePickedServer) {
    TestSupport::FakeGameServer sick, healthy;
    sick.On("GET", "/healthz", Reply{.status = 503, .body = "down", .contentType = "text/plain"});
    // Atomic because the test thread sets it while the handler spins on a server thread.
    std::atomic<bool> answer{false};  // the healthy server answers its probe when the test says so
    healthy.On("GET", "/healthz", [&answer](const TestSupport::RecordedRequest&) {
        while (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Reply{.status = 200, .body = "ok", .contentType = "text/plain"};
    });
    healthy.On("GET", FishingPreload::ArtListPath,
               Reply{.body = R"({"art":[{"slot":"bezel","url":"/art/bezel.png"}]})"});
    healthy.On("GET", "/art/bezel.png", PictureReply(40, 10));
    // Clears any kept choice or list, so that the settings start from the file written below.
    Kit::Store::Preferences::Delete(ServerSettings::ChosenKey);
    Kit::Store::Preferences::Delete(ServerSettings::ListKey);
    TestSupport::TempDataFolder folder;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the overlay is set.
    std::ofstream(folder.Path() / "ServerSettings.json")
        << R"({"baseUrl":")" << sick.BaseUrl() << R"(","webBaseUrl":"","servers":[")" << healthy.BaseUrl()
        << R"("]})";
    Kit::Resources::SetOverlay(folder.Path());
    // Drops the address forced by SetUp; from here on the file decides, which the next line
    // confirms before the pick starts.
    ServerSettings::ForceForTests(std::nullopt, false);
    ASSERT_EQ(ServerSettings::BaseUrl(), sick.BaseUrl());

    Korvessa::Services::ServerPicker::Pick(nullptr);  // as the boot screen does
    FishingPreload::Boot();
    driver.RunFor(2);  // past the first look, the pick still running
    answer = true;
    ASSERT_TRUE(driver.RunUntil([] { return FishingPreload::Applied().size() == 1; }));
    EXPECT_EQ(ServerSettings::BaseUrl(), healthy.BaseUrl());
    EXPECT_TRUE(sick.RequestsTo(FishingPreload::ArtListPath).empty());
    // One request, made after the pick: the look that fell due at 1.5 s was held back, not sent
    // elsewhere.
    EXPECT_EQ(healthy.RequestsTo(FishingPreload::ArtListPath).size(), 1u);
    Kit::Net::Http::Reset();  // close the client's connections before the servers stop
}

}  // namespace
