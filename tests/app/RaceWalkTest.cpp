// A whole offline race played as a player plays it, headless through the real screens: a guest
// signs in, opens the game on home, backs runner 3 with 25 points, watches the race to its finish,
// reads the results and goes home. The wallet, its ledger and the results screen must agree.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/AppScenes.h"
#include "games/racing/engine/RaceActivityBridge.h"
#include "games/racing/engine/RaceEconomy.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"

namespace {

using Korvessa::Services::PlatformServices;
using Korvessa::Services::WalletTransactionType;

struct Game {
    const char* tile;   // its tile on home
    const char* lobby;  // its scenes
    const char* race;
    const char* results;
};

void PrintTo(const Game& game, std::ostream* out) { *out << game.tile; }

class RaceWalkTest : public testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
        Korvessa::Program::RegisterScenes();
        Games::HorseRacing::RaceEconomy::Hook();
        Games::HorseRacing::RaceActivityBridge::Register();
        ui.SetScreenSize(960, 540);
        Korvessa::Core::Loc::Set(Korvessa::Core::Language::English);
    }
    static bool In(const char* scene) { return Kit::Scenes::Current() == scene; }
    // Presses an element on a scroll view, scrolled into view first.
    bool ScrollAndClick(const std::string& name) {
        Kit::UI::Element* e = ui.Find(name);
        if (!e) return false;
        for (Kit::UI::Element* p = e->Parent(); p; p = p->Parent())
            if (auto* scroll = dynamic_cast<Kit::UI::ScrollView*>(p)) {
                scroll->ScrollTo(*e);
                break;
            }
        ui.RunFor(0.3);
        return ui.Click(name);
    }

    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
};

TEST_P(RaceWalkTest, AGuestPlaysAWholeRaceFromHomeAndBackWithTheWalletRight) {
    const Game& game = GetParam();
    ASSERT_TRUE(ui.BindScene("Login"));
    ASSERT_TRUE(ui.RunUntilExists("guest-button", 10));
    ASSERT_TRUE(ui.Click("guest-button"));
    ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 15));
    ASSERT_TRUE(ui.RunUntilExists(game.tile, 10));
    ui.RunFor(0.5);
    auto& wallet = PlatformServices::Wallet();
    const int64_t start = wallet.Balance();
    const size_t entries = wallet.History().size();
    ASSERT_GE(start, 25);

    ASSERT_TRUE(ScrollAndClick(game.tile));
    ASSERT_TRUE(ui.RunUntil([&] { return In(game.lobby) && ui.IsShown("runner-3"); }, 20));
    ASSERT_TRUE(ui.Click("runner-3"));
    ASSERT_TRUE(ui.Click("stake-25"));
    ASSERT_TRUE(ui.Click("start-button"));
    ASSERT_TRUE(ui.RunUntil([&] { return In(game.race); }, 20));
    // The stake leaves the wallet once, as the race starts.
    EXPECT_EQ(wallet.Balance(), start - 25);

    // The whole race, to the finish's VIEW RESULTS (a race runs for half a minute and more).
    const double off = Kit::Time::UnscaledTime();
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    EXPECT_GT(Kit::Time::UnscaledTime() - off, 20.0);
    ASSERT_TRUE(ui.Click("results-button"));
    ASSERT_TRUE(ui.RunUntil([&] { return In(game.results) && ui.IsShown("res-net-big"); }, 20));
    ui.RunFor(0.5);
    const std::string net = ui.Text("res-net-big").value_or("?");
    SCOPED_TRACE("net shown: " + net);

    // The ledger (newest first) gained the stake's debit and, when the runner placed,
    // one payout; the shown net is the wallet's change to the point.
    const auto history = wallet.History();
    ASSERT_GE(history.size(), entries + 1);
    const size_t added = history.size() - entries;
    ASSERT_LE(added, 2u);
    const auto& stake = history[added - 1];
    EXPECT_EQ(stake.Type(), WalletTransactionType::Debit);
    EXPECT_EQ(stake.Delta(), -25);
    EXPECT_NE(stake.Reason().find("Racing stake"), std::string::npos) << stake.Reason();
    const int64_t change = wallet.Balance() - start;
    if (added == 2) {
        EXPECT_EQ(history[0].Type(), WalletTransactionType::Credit);
        EXPECT_GT(history[0].Delta(), 0);
        EXPECT_EQ(change, history[0].Delta() - 25);
    } else {
        EXPECT_EQ(change, -25);
    }
    EXPECT_EQ(history[0].BalanceAfter(), wallet.Balance());
    EXPECT_EQ(change > 0 ? "+" + std::to_string(change) : std::to_string(change), net);

    // Home again, the balance kept.
    ASSERT_TRUE(ui.Click("home-button"));
    ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 15));
    ASSERT_TRUE(ui.RunUntilExists(game.tile, 10));
    EXPECT_EQ(wallet.Balance(), start + change);
}

INSTANTIATE_TEST_SUITE_P(
    Games, RaceWalkTest,
    testing::Values(Game{"game-horse-racing", "HorseRacing_Lobby", "HorseRacing_Race", "HorseRacing_Results"},
                    Game{"game-dog-racing", "DogRacing_Lobby", "DogRacing_Race", "DogRacing_Results"}),
    [](const testing::TestParamInfo<Game>& info) {
        return std::string(info.param.tile).substr(5) == "horse-racing" ? "Horse" : "Dog";
    });

}  // namespace
