// The program run headless against a scripted server asks for the fishing art list 1.5 s after the
// first scene, without the player's token, and fetches the pictures it names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Program.h"
#include "kit/core/Image.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using TestSupport::Reply;

// Eight by eight pixels of four bytes each make 256 bytes, all 90. The encoder returns a byte
// vector, which is copied into a string because a Reply's body is one.
std::string Png() {
    Kit::Image image;
    image.width = 8;
    image.height = 8;
    image.pixels.assign(8 * 8 * 4, 90);
    const auto bytes = image.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

class FishingArtAtStartTest : public testing::Test {
protected:
    // The settings file is written last because it needs the fake server's address. Run passes the
    // overlay folder to the program, so the address has to be there before the first Run.
    void SetUp() override {
        server.On("GET", "/healthz", Reply{.status = 200, .body = "ok", .contentType = "text/plain"});
        server.On("GET", "/api/fish/artlist",
                  Reply{.body = R"({"art":[{"slot":"bezel","url":"/art/bezel.png"}]})"});
        server.On("GET", "/art/bezel.png", Reply{.status = 200, .body = Png(), .contentType = "image/png"});
        std::ofstream(overlay.Path() / "ServerSettings.json")
            << R"({"baseUrl":")" << server.BaseUrl() << R"(","webBaseUrl":"","servers":[]})";
    }
    // Each call is a separate start of the program on the same data folder, so what one run stores
    // is there for the next.
    int Run(int frames) {
        const auto parsed =
            Korvessa::Program::ParseOptions({"--headless", "--frames", std::to_string(frames),
                                             "--assets-overlay", overlay.Text(), "--data", data.Text()});
        EXPECT_EQ(parsed.error, "");
        return Korvessa::Program::Run(parsed.options);
    }

    TestSupport::FakeGameServer server;
    TestSupport::TempDataFolder overlay, data;
};

TEST_F(FishingArtAtStartTest, TheListWaitsOneAndAHalfSecondsThenItsPicturesAreFetched) {
    ASSERT_EQ(Run(80), 0);  // 1.33 s at 60 frames a second
    EXPECT_TRUE(server.RequestsTo("/api/fish/artlist").empty());

    // The recorded requests are emptied so that the counts below belong to the second run alone.
    // Its 160 frames last 2.67 s, past the 1.5 s wait.
    server.ClearRequests();
    ASSERT_EQ(Run(160), 0);
    const auto lists = server.RequestsTo("/api/fish/artlist");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0].HasHeader("Authorization"));
    const auto pictures = server.RequestsTo("/art/bezel.png");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0].HasHeader("Authorization"));
}

}  // namespace
