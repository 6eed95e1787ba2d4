// From a fresh offline start into the horse-racing lobby, as a player does it, by a UI script in
// the headless program: sign in as a guest, open horse racing from home, pick a runner and a
// stake, watch the race to its finish, open the results and come back to the lobby.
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
    std::ofstream(folder.Path() / "walk.txt") << "wait-for english-button 30\nclick english-button\n"
                                              << "wait-for guest-button 10\nclick guest-button\n"
                                              << "wait-for game-horse-racing 10\nscroll-to game-horse-racing\nwait 0.2\nclick game-horse-racing\n"
                                              << "wait-for runner-3 10\nclick runner-3\nclick stake-25\n"
                                              << "click start-button\nwait-shown results-button 120\n"
                                              << "click results-button\nwait-for again-button 10\n"
                                              << "click again-button\nwait-for stake-25 10\nexit 0\n";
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
