// A fresh offline start walked as a player does it, by a UI script in the headless program: boot,
// language, sign-in as a guest, then each tab of home; each screen is checked for its own elements
// and pictured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/support/TempDataFolder.h"

namespace {

void Walk(const std::string& device, const char* language) {
    TestSupport::TempDataFolder folder;
    const auto shots = folder.Path() / "shots";
    std::filesystem::create_directories(shots);
    const std::string s = shots.string() + "/";
    std::ofstream(folder.Path() / "walk.txt")
        << "wait-for loader-fill 5\nwait 1.2\nscreenshot " << s << "boot.png\n"
        << "wait-for english-button 20\nwait 0.6\nscreenshot " << s << "language.png\n"
        << "click " << language << "-button\n"
        << "wait-for guest-button 10\nwait 0.6\nscreenshot " << s << "login.png\n"
        << "click guest-button\n"
        << "wait-for game-horse-racing 10\nwait 0.5\nscreenshot " << s << "home.png\n"
        << "click nav-history\nwait-for history-content 5\nwait 0.5\nscreenshot " << s << "records.png\n"
        << "click nav-profile\nwait-for signout-button 5\nwait 0.5\nscreenshot " << s
        << "profile.png\nexit 0\n";
    std::vector<std::string> args{"--headless", "--data", (folder.Path() / "data").string(), "--script",
                                  (folder.Path() / "walk.txt").string()};
    args.insert(args.end(), {"--device", device});
    const auto parsed = Korvessa::Program::ParseOptions(args);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(Korvessa::Program::Run(parsed.options), 0);
    for (const char* shot :
         {"boot.png", "language.png", "login.png", "home.png", "records.png", "profile.png"})
        EXPECT_GT(std::filesystem::file_size(shots / shot), 10000u) << shot;
}

// Small screens keep the software renderer's frames quick.
TEST(StartupWalkTest, AFreshOfflineStartReachesEveryHomeTabAsAGuestInChineseOnAPhone) {
    Walk("phone-small", "chinese");
}

}  // namespace
