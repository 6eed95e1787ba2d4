// A whole offline horse race from a fresh start, as a player plays it, by a UI script in the
// headless program: sign in as a guest, open horse racing from home, pick a runner and a stake, watch
// the race in 3D to its finish, read the results and go home again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/TempDataFolder.h"

namespace {

// A small landscape window keeps the software renderer quick and the whole lobby on screen.
TEST(HorseLobbyWalkTest, AGuestStartsAnOfflineRaceFromTheLobby) {
    TestSupport::TempDataFolder folder;
    std::ofstream(folder.Path() / "walk.txt")
        << "wait-for english-button 30\nclick english-button\n"
        << "wait-for guest-button 10\nclick guest-button\n"
        << "wait-for game-horse-racing 10\nscroll-to game-horse-racing\nwait 0.2\nclick game-horse-racing\n"
        << "wait-for runner-3 10\nclick runner-3\nclick stake-25\n"
        << "click start-button\nwait-for results-button 10\n"
        << "wait-for order-list 1\nwait-shown results-button 120\nclick results-button\n"
        << "wait-shown home-button 20\nclick home-button\nwait-shown game-horse-racing 20\nexit 0\n";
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
