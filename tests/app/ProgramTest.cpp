/*
 * Runs the whole program in-process from options filled in by hand, without the command-line
 * parser, and judges it by its exit code and the picture it leaves. A good run returns 0, a
 * screenshot that cannot be written returns 1, and a missing overlay folder returns 2. Each run is
 * bounded by a frame count and keeps its data in a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/Program.h"
#include "kit/core/Image.h"
#include "kit/core/Scenes.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Korvessa::Program::Options;

TEST(ProgramTest, HeadlessRunWritesTheLastFrameAtTheDeviceSize) {
    TestSupport::TempDataFolder folder;
    Options options;
    options.headless = true;
    options.frames = 3;
    options.device = "phone-small";
    options.dataFolder = folder.Path() / "data";
    options.screenshot = folder.Path() / "last.png";
    ASSERT_EQ(Korvessa::Program::Run(options), 0);
    std::ifstream in(*options.screenshot, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = Kit::Image::Decode(png);
    ASSERT_TRUE(image.has_value());
    // No width or height was set, so this size comes from the device profile alone.
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
}

TEST(ProgramTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TestSupport::TempDataFolder folder;
    Options options;
    options.headless = true;
    options.frames = 2;
    options.dataFolder = folder.Path() / "data";
    // The parent folder is absent, so the file cannot be opened for writing.
    options.screenshot = folder.Path() / "no-such-folder" / "last.png";
    EXPECT_EQ(Korvessa::Program::Run(options), 1);
}

TEST(ProgramTest, MissingAssetsOverlayIsRefused) {
    TestSupport::TempDataFolder folder;
    Options options;
    options.headless = true;
    options.frames = 1;
    options.dataFolder = folder.Path();
    options.assetsOverlay = folder.Path() / "does-not-exist";
    EXPECT_EQ(Korvessa::Program::Run(options), 2);
}

}  // namespace
