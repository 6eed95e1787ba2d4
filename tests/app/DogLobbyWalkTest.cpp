// From a fresh offline start into the dog-racing lobby, as a player does it, by a UI script in
// the headless program: sign in as a guest, open dog racing from home, pick a dog and a
// stake, and reach the 3D race with its HUD (the whole race, drawn frame by frame, is the walk script's;
// the dog screens test plays it to the results on the null renderer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/TempDataFolder.h"

namespace {

// A small landscape window keeps the software renderer quick and the whole lobby on screen.
TEST(DogLobbyWalkTest, AGuestStartsAnOfflineDogRaceFromHome) {
    TestSupport::TempDataFolder folder;
    std::ofstream(folder.Path() / "walk.txt")
        << "wait-for english-button 30\nclick english-button\n"
        << "wait-for guest-button 10\nclick guest-button\n"
        << "wait-for game-dog-racing 10\nscroll-to game-dog-racing\nwait 0.2\nclick game-dog-racing\n"
        << "wait-for runner-3 10\nclick runner-3\nclick stake-25\n"
        << "click start-button\nwait-for results-button 10\n"
        << "wait-for order-list 1\nexit 0\n";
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
