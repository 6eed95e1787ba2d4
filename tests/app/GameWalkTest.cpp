// Whole games played offline as a player plays them, headless through the real screens from a
// guest's sign-in to home and back: a horse race and a dog race (runner 3 backed with 25 points,
// watched to the finish, the results read) and a fruit machine round; and, signed in against a
// scripted poker dealer on the fake game server, a whole hand at the 3D table. The wallet, its
// ledger and what the screens show must agree to the point.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/AppScenes.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "games/racing/engine/RaceActivityBridge.h"
#include "games/racing/engine/RaceEconomy.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/PokerDealer.h"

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

class GameWalk : public testing::Test {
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

    // Signs in as a guest and waits on home for the game's tile.
    void SignInAsGuest(const char* tile) {
        ASSERT_TRUE(ui.BindScene("Login"));
        ASSERT_TRUE(ui.RunUntilExists("guest-button", 10));
        ASSERT_TRUE(ui.Click("guest-button"));
        ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 15));
        ASSERT_TRUE(ui.RunUntilExists(tile, 10));
        ui.RunFor(0.5);
    }

    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
};

class RaceWalkTest : public GameWalk, public testing::WithParamInterface<Game> {};

TEST_P(RaceWalkTest, AGuestPlaysAWholeRaceFromHomeAndBackWithTheWalletRight) {
    const Game& game = GetParam();
    ASSERT_NO_FATAL_FAILURE(SignInAsGuest(game.tile));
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

using FruitWalkTest = GameWalk;

TEST_F(FruitWalkTest, AGuestPlaysARoundFromHomeAndBackWithTheWalletRight) {
    using Games::FruitMachine::FruitMachineScreen;
    ASSERT_NO_FATAL_FAILURE(SignInAsGuest("game-fruit-machine"));
    auto& wallet = PlatformServices::Wallet();
    const int64_t start = wallet.Balance();
    const size_t entries = wallet.History().size();

    ASSERT_TRUE(ScrollAndClick("game-fruit-machine"));
    ASSERT_TRUE(ui.RunUntil([&] { return In(FruitMachineScreen::Scene) && ui.IsShown("fm-confirm"); }, 20));
    auto* screen = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    const int64_t stake = screen->Session()->Bets().Total();
    ASSERT_GT(stake, 0);
    ASSERT_TRUE(ui.Click("fm-confirm"));
    EXPECT_EQ(wallet.Balance(), start - stake);
    // The chase, the stop and the count-up into CREDIT, back to a machine ready for the next round.
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() != FruitMachineScreen::Phase::Idle; }, 5));
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Idle; }, 60));
    ui.RunFor(0.5);

    // The ledger gained the stake and at most one payout, and CREDIT shows the wallet less the
    // bets standing on the reopened board.
    const auto history = wallet.History();
    const size_t added = history.size() - entries;
    ASSERT_GE(added, 1u);
    ASSERT_LE(added, 2u);
    int64_t paid = 0;
    int stakes = 0;
    for (size_t i = 0; i < added; ++i) {
        if (history[i].RequestId().ends_with(":stake")) {
            ++stakes;
            EXPECT_EQ(history[i].Delta(), -stake);
        } else {
            EXPECT_TRUE(history[i].RequestId().ends_with(":payout")) << history[i].RequestId();
            EXPECT_GT(history[i].Delta(), 0);
            paid += history[i].Delta();
        }
    }
    EXPECT_EQ(stakes, 1);
    EXPECT_EQ(wallet.Balance(), start - stake + paid);
    EXPECT_EQ(screen->WinOnLeft(), 0);
    EXPECT_EQ(screen->CreditShown(), wallet.Balance() - screen->Session()->Bets().Total());

    // BACK: home again, nothing more moved.
    ASSERT_TRUE(ui.Click("header-back"));
    ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 15));
    ASSERT_TRUE(ui.RunUntilExists("game-fruit-machine", 10));
    EXPECT_EQ(wallet.Balance(), start - stake + paid);
    EXPECT_EQ(wallet.History().size(), history.size());
}

class PokerWalkInRoomTest : public GameWalk {
protected:
    using Dealer = TestSupport::PokerDealer;
    void SetUp() override {
        GameWalk::SetUp();
        const std::string user =
            R"({"id":7,"username":"ann","playerId":"P7","balance":3000,"hasWithdrawPassword":true})";
        server.On("POST", "/api/login",
                  TestSupport::Reply{.body = R"({"token":"tok-7","user":)" + user + "}"});
        server.On("GET", "/api/me", TestSupport::Reply{.body = R"({"user":)" + user + "}"});
        server.On("GET", "/api/me/notices",
                  TestSupport::Reply{.body = R"({"notices":[],"ticketReplies":0})"});
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        dealer.SetHold(0.05);
    }
    Games::Poker::PokerScreen* Screen() const {
        return Kit::SceneObject::FindFirstComponent<Games::Poker::PokerScreen>();
    }

    TestSupport::FakeGameServer server;
    Dealer dealer{server};
};

TEST_F(PokerWalkInRoomTest, APlayerSitsDownPlaysAWholeHandInTheRoomAndLeavesWithTheWinnings) {
    ASSERT_EQ(Games::Poker::PokerWorld::PeoplePath, "Poker/People");  // the table plays in 3D
    ASSERT_TRUE(ui.BindScene("Login"));
    ASSERT_TRUE(ui.RunUntilExists("password-field", 10));
    ASSERT_TRUE(ui.Type("name-field", "ann"));
    ASSERT_TRUE(ui.Type("password-field", "secret"));
    ASSERT_TRUE(ui.Click("continue-button"));
    ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 15));
    ASSERT_TRUE(ui.RunUntilExists("game-poker", 10));
    ui.RunFor(0.5);
    auto& wallet = PlatformServices::Wallet();
    ASSERT_TRUE(ui.RunUntil([&] { return wallet.Balance() == 3000; }, 5));

    // The buy-in sheet over the room; 100 big blinds sit the player down.
    dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
    ASSERT_TRUE(ScrollAndClick("game-poker"));
    // The game-loading overlay lets go once the room is built and the sheet can be pressed.
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("pk-sheet-ok") && !ui.Exists("game-loader"); }, 30));
    ASSERT_TRUE(Screen() && Screen()->World());
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(ui.RunUntil([&] { return dealer.Seated() && Screen()->State().has_value(); }, 20));
    const int64_t buyIn = dealer.StackOf(Dealer::MySeat);
    EXPECT_EQ(buyIn, 2000);
    EXPECT_EQ(dealer.Balance(), 3000 - buyIn);

    // Mia is the small blind, the player the big; everyone checks it down and the player's two
    // pair takes the 60 in the pot.
    dealer.Deal({.board = {"9s", "Ts", "2h", "Jd", "4c"},
                 .hole = {{0, {"Qc", "Qd"}}, {2, {"Jc", "Tc"}}, {5, {"8c", "7d"}}},
                 .plays = {{5, {"call"}}, {0, {"call"}}},
                 .ranking = {2, 0, 5}});
    int checks = 0;
    ASSERT_TRUE(ui.RunUntil(
        [&] {
            if (!dealer.HandOn()) return true;
            Kit::UI::Element* check = ui.Find("pk-key-check");
            const auto& state = Screen()->State();
            if (check && ui.IsShown("pk-key-check") && check->EnabledInHierarchy() && state &&
                state->seq == dealer.Seq() && dealer.SentTo("act").size() == static_cast<size_t>(checks)) {
                if (ui.Click(*check)) ++checks;
            }
            return false;
        },
        60));
    EXPECT_EQ(checks, 4);  // the big blind's option, then the flop, the turn and the river
    for (const auto& act : dealer.SentTo("act"))
        EXPECT_NE(act.body.find(R"("type":"check")"), std::string::npos);
    EXPECT_EQ(dealer.StackOf(Dealer::MySeat), buyIn + 40);
    ui.RunFor(4);  // the pot flies to the winner and the stacks count up

    // MENU, LEAVE TABLE: the stack goes back to the wallet and the buy-in sheet offers a seat
    // again; its CANCEL is the way home.
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("pk-menu-leave"); }, 5));
    ASSERT_TRUE(ui.Click("pk-menu-leave"));
    ASSERT_TRUE(ui.RunUntil([&] { return !dealer.Seated() && wallet.Balance() == dealer.Balance(); }, 20));
    EXPECT_EQ(dealer.Balance(), 3000 + 40);
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("pk-sheet-dismiss"); }, 20));
    ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
    ASSERT_TRUE(ui.RunUntil([] { return In("Home"); }, 20));
    EXPECT_EQ(wallet.Balance(), 3040);
}

INSTANTIATE_TEST_SUITE_P(
    Games, RaceWalkTest,
    testing::Values(Game{"game-horse-racing", "HorseRacing_Lobby", "HorseRacing_Race", "HorseRacing_Results"},
                    Game{"game-dog-racing", "DogRacing_Lobby", "DogRacing_Race", "DogRacing_Results"}),
    [](const testing::TestParamInfo<Game>& info) {
        return std::string(info.param.tile).substr(5) == "horse-racing" ? "Horse" : "Dog";
    });

}  // namespace
