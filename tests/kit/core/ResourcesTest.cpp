/*
 * Checks the loading of packaged files by relative path, with an optional overlay folder that is
 * looked at first. The fixture writes a small package into a temporary folder and makes it the
 * root; the tests then read text, bytes or pictures, at once or through a load that a later frame
 * finishes. Root, overlay and waiting loads are static state, so without the resets checked here
 * one test could leak into the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/testing/Driver.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Kit::Resources;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        Write(packaged.Path() / "ServerSettings.json", R"({"baseUrl":""})");
        Write(packaged.Path() / "UI" / "tips.txt", "packaged tips");
        Write(packaged.Path() / "UI" / "lobby.json", "{}");
        Write(packaged.Path() / "secret.txt", "outside");  // a file the overlay test must not reach
        Resources::SetRoot(packaged.Path() / "");
    }
    TestSupport::TempDataFolder packaged;
    TestSupport::TempDataFolder overlay;
};

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheFolders) {
    // The rule looks at each part of the path, not at where it leads: UI/tips/.. would stay inside
    // yet is refused, as are empty parts, backslashes and line breaks.
    const char* refused[] = {"",         "..",         "../secret", "UI/../../etc/passwd", "/etc/passwd",
                             "UI\\tips", "C:/Windows", "UI//tips",  "./ServerSettings",    "UI/",
                             "a\nb",     "UI/tips/.."};
    for (const char* path : refused) {
        EXPECT_FALSE(Resources::IsSafePath(path)) << path;
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
    }
    EXPECT_TRUE(Resources::IsSafePath("UI/tips"));
    EXPECT_TRUE(Resources::IsSafePath("Poker/table.v2"));
    EXPECT_TRUE(Resources::IsSafePath("..hidden"));  // a name, not a step up
}

TEST_F(ResourcesTest, ReadsByPathWithOrWithoutTheExtension) {
    EXPECT_EQ(Resources::LoadText("ServerSettings").value_or(""), R"({"baseUrl":""})");
    EXPECT_EQ(Resources::LoadText("UI/tips.txt").value_or(""), "packaged tips");
    EXPECT_EQ(Resources::LoadBytes("UI/tips")->size(), 13u);
    EXPECT_FALSE(Resources::LoadText("UI/missing").has_value());
    EXPECT_FALSE(Resources::LoadImage("UI/tips").has_value());
    // A folder may end in a slash here, which IsSafePath refuses for a file. Names come back
    // without extensions, and lobby comes first although tips was written before it.
    EXPECT_EQ(Resources::List("UI/"), (std::vector<std::string>{"lobby", "tips"}));
}

TEST_F(ResourcesTest, OverlayTakesPrecedenceAndCannotBeEscaped) {
    Write(overlay.Path() / "ServerSettings.json", R"({"baseUrl":"http://127.0.0.1:1"})");
    Resources::SetOverlay(overlay.Path());
    EXPECT_EQ(Resources::LoadText("ServerSettings").value_or(""), R"({"baseUrl":"http://127.0.0.1:1"})");
    EXPECT_EQ(Resources::LoadText("UI/tips").value_or(""), "packaged tips");  // falls through
    // Leads through the parent folder to a real file if both temporary folders share a parent, so
    // the refusal has to come from the path itself.
    EXPECT_FALSE(Resources::LoadText("../" + packaged.Path().filename().string() + "/secret").has_value());
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    Kit::Testing::Driver driver;
    auto text = Resources::LoadTextAsync("UI/tips");
    // A refused path still completes, with an empty value, so a caller waiting on it is not left
    // hanging.
    auto missing = Resources::LoadTextAsync("../secret");
    EXPECT_FALSE(text.Done());
    driver.Step();
    ASSERT_TRUE(text.Done());
    EXPECT_EQ(text.Value().value_or(""), "packaged tips");
    ASSERT_TRUE(missing.Done());
    EXPECT_FALSE(missing.Value().has_value());
}

TEST_F(ResourcesTest, TheStaticResetsRestoreTheFoldersAndDropWaitingLoads) {
    const fs::path packagedRoot = Resources::Root();
    Kit::StaticResets::RunAll();
    const fs::path defaultRoot = Resources::Root();
    // If both roots were equal, the later check for a restored root would prove nothing.
    ASSERT_NE(defaultRoot, packagedRoot);

    Resources::SetRoot(packagedRoot);
    Resources::SetOverlay(overlay.Path());
    auto pending = Resources::LoadTextAsync("UI/tips");
    ASSERT_TRUE(Resources::Loading());
    Kit::StaticResets::RunAll();  // what every test and the app's start run
    EXPECT_EQ(Resources::Root(), defaultRoot);
    EXPECT_FALSE(Resources::Overlay().has_value());
    EXPECT_FALSE(Resources::Loading());
    Kit::Testing::Driver driver;
    driver.Step(2);
    EXPECT_FALSE(pending.Done());  // a load asked for before the reset never lands in the next run
}

TEST_F(ResourcesTest, ImagesDecodeBottomRowFirstAndRoundTripThroughPng) {
    Kit::Image image;
    image.width = 2;
    image.height = 2;
    // Bottom row red and green, top row blue and half-transparent white. PNG is lossless, so all
    // 16 bytes must return unchanged, the alpha of 128 included.
    image.pixels = {255, 0, 0, 255, /**/ 0, 255, 0, 255, /**/ 0, 0, 255, 255, /**/ 255, 255, 255, 128};
    const std::vector<uint8_t> png = image.EncodePng();
    ASSERT_FALSE(png.empty());
    std::ofstream(packaged.Path() / "UI" / "dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto decoded = Resources::LoadImage("UI/dot");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, image.pixels);
    EXPECT_FALSE(Kit::Image::Decode(png, 3).has_value());  // over the pixel cap
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Kit::Image::Decode(garbage).has_value());
}

}  // namespace
