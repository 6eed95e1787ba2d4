// From a fresh offline start into the fishing table, as a player does it, by a UI script in the
// headless program: sign in as a guest, open Fishing from home, meet the panel that says the game
// needs the game server, and go back home with BACK.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/TempDataFolder.h"

namespace {

TEST(FishingOfflineWalkTest, OfflineTheTableSaysItNeedsTheServerAndGoesHome) {
    TestSupport::TempDataFolder folder;
    std::ofstream(folder.Path() / "walk.txt")
        << "wait-for english-button 30\nclick english-button\n"
        << "wait-for guest-button 10\nclick guest-button\n"
        << "wait-for game-fishing 10\nscroll-to game-fishing\nwait 0.2\n"
        << "click game-fishing\nwait-shown fs-back 10\n"
        << "wait 1\nclick fs-back\nwait-for game-fishing 10\nexit 0\n";
    std::vector<std::string> args{"--headless",
                                  "--size",
                                  "960x540",
                                  "--data",
                                  (folder.Path() / "data").string(),
                                  "--script",
                                  (folder.Path() / "walk.txt").string()};
    const auto parsed = Korvessa::Program::ParseOptions(args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(Korvessa::Program::Run(parsed.options), 0);
}

}  // namespace
