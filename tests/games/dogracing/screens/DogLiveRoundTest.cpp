// Live dog rounds against a scripted game server: the dog lobby hosts the betting board, a bet
// placed there races the dogs on the round's seed through to the settled results, and a server
// result that differs from the race the device shows decides what both screens say and what the
// wallet holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRoster.h"
#include "games/dogracing/presentation/DogRacePresenter.h"
#include "games/dogracing/screens/DogRacingLobbyScreen.h"
#include "games/dogracing/screens/DogRacingSceneSetup.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "tests/games/racing/screens/LiveRoundFixture.h"
#include "tests/games/racing/screens/RaceOpened.h"
#include "tests/games/racing/screens/RunnerCardChecks.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::DogRacing;
using namespace Games::HorseRacing;
using Korvessa::Core::Loc;
using TestSupport::Reply;

constexpr const char* kBet = "/api/live/dog-racing/bet";
constexpr uint64_t kSeed = 12345;

std::vector<std::string> DogNames() {
    return {DogRoster::DefaultNames.begin(), DogRoster::DefaultNames.end()};
}

class DogLiveRoundTest : public RacingScreensTest::LiveRoundFixture {
protected:
    DogLiveRoundTest()
        : LiveRoundFixture(
              {"dog-racing", "DogRacing_Lobby", "DogRacing_Race", "DogRacing_Results", DogNames()}) {}
    void SetUp() override {
        LiveRoundFixture::SetUp();
        DogRacingSceneSetup::Register();
    }
    RaceDirector* Director() override { return RacingScreensTest::OpenedDirector(DogRacePresenter::Find()); }
    static LiveBetBoard* DogBoard() {
        auto* lobby = Kit::SceneObject::FindFirstComponent<DogRacingLobbyScreen>();
        return lobby ? lobby->Board() : nullptr;
    }
    void Press(std::string_view name) {
        auto* button = ui.Find<Kit::UI::Button>(name);
        ASSERT_TRUE(button) << name;
        button->Click();
        ui.Step();
    }
    static int64_t Balance() { return Korvessa::Services::PlatformServices::Wallet().Balance(); }
    // The finishing order of the dog race the device runs on the round's seed.
    static std::vector<int32_t> DeviceOrder() {
        const auto field = DogRoster::GetField();
        const RaceConfiguration configuration("live", field, field[0], 1, std::nullopt, "dog-racing");
        const HorseRaceResult race = DogRaceSimulator::Simulate(configuration, RaceSeed::From(kSeed));
        std::vector<int32_t> order;
        for (const auto& finish : race.FinishOrder()) order.push_back(finish.Horse.Number());
        return order;
    }
    std::vector<std::string> Texts(const char* className) {
        std::vector<std::string> texts;
        for (auto* e : ui.FindByClass(className)) texts.push_back(static_cast<Kit::UI::Label*>(e)->Text());
        return texts;
    }
    static std::vector<std::string> Numbers(const std::vector<int32_t>& order) {
        std::vector<std::string> numbers;
        for (int32_t n : order) numbers.push_back(std::to_string(n));
        return numbers;
    }
    // The results scene, after the race screen's countdown for a round with bets.
    bool ReachResults() {
        return StepUntil([&] { return InScene("DogRacing_Results") && ui.Exists("res-title"); }, 15);
    }
};

TEST_F(DogLiveRoundTest, ABetOnTheDogBoardRacesTheRoundsSeedToTheServersSettledResult) {
    StartClock();
    Script(State(R"("open":)" + RoundJson(41, "betting", R"("opensAt":@-10,"closesAt":@+20)", "", 0)));
    ASSERT_TRUE(ui.BindScene("DogRacing_Lobby"));
    ASSERT_TRUE(StepUntil([&] { return DogBoard() && DogBoard()->State().has_value(); }));
    StepFor(0.15);
    // The board takes the lobby's body, in the dog look, in place of the offline stakes and summary.
    EXPECT_EQ(Text("lv-round"), Loc::T("ROUND {0}", 1041));
    EXPECT_TRUE(ui.HasClass("lb-body", "lv--dog"));
    EXPECT_FALSE(ui.Exists("stake-10"));
    EXPECT_FALSE(ui.Exists("sum-dog"));
    Kit::UI::Element* board = ui.Find("lv-confirm");
    while (board && board->Name() != "lb-body") board = board->Parent();
    EXPECT_TRUE(board) << "the board is hosted outside lb-body";

    // The device's winner on this seed is backed to win, and the server agrees with the device.
    const std::vector<int32_t> order = DeviceOrder();
    const int32_t dog = order.front();
    ASSERT_TRUE(ui.Click("runner-" + std::to_string(dog)));
    EXPECT_EQ(DogBoard()->Picks(), std::vector<std::string>{"number|1-" + std::to_string(dog)});
    Press("chip-50");
    const std::string mine = Bet("number", "1-" + std::to_string(dog), 50);
    // The answer's time is the server's when it answers, never older than the polls before it.
    server.On("POST", kBet, [this, mine](const TestSupport::RecordedRequest&) {
        return Reply{.body = Filled(R"({"serverTime":@+0,"balance":450,"round":)" +
                                    RoundJson(41, "betting", R"("opensAt":@-10,"closesAt":@+20)", mine, 50) +
                                    "}")};
    });
    StepFor(0.3);  // the board's clock tick enables CONFIRM BET
    ASSERT_TRUE(Enabled("lv-confirm")) << Text("lv-message");
    Press("lv-confirm");
    ASSERT_TRUE(StepUntil([&] { return !DogBoard()->Sending(); }));
    ASSERT_EQ(Posts(kBet).size(), 1u) << Text("lv-message");
    EXPECT_THAT(Posts(kBet)[0].body, testing::HasSubstr(R"("bets":[{"kind":"number","selection":"1-)" +
                                                        std::to_string(dog) + R"(","stake":50}])"));
    EXPECT_EQ(Balance(), 450);

    // The round runs: the board enters the dog race on the server's seed.
    Script(State(Running(mine, 50, order), 450));
    ASSERT_TRUE(StepUntil([&] { return InScene("DogRacing_Race") && Director(); }));
    ASSERT_TRUE(LiveRace::Active());
    EXPECT_EQ(LiveRace::GameId(), "dog-racing");
    EXPECT_EQ(RaceSession::Seed(), RaceSeed::From(kSeed));
    EXPECT_EQ(RaceSession::Current()->GameId(), "dog-racing");
    EXPECT_EQ(RaceSession::Result()->Winner().Number(), dog);
    EXPECT_FALSE(LiveRace::RaceDiffers());
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR BETS"));

    ASSERT_TRUE(StepFastUntil([&] { return Director()->WinnerDeclared(); }));
    StepFor(0.1);
    EXPECT_EQ(Text("winner-name"), "#" + std::to_string(dog) + " " + Name(dog));
    EXPECT_EQ(Text("winner-you"), Loc::T("YOU WIN +{0} PTS", "425"));  // 475 back on 50
    EXPECT_EQ(LiveRace::CelebratedRound(), 41);

    ASSERT_TRUE(ReachResults());
    StepFor(0.2);
    EXPECT_EQ(Text("res-title"), Loc::T("YOU WIN"));
    EXPECT_EQ(Texts("hr-result__pos").size(), 10u);
    // The server settles with its own figure, and the wallet takes the server's balance.
    server.On("GET", "/api/wallet", Reply{.body = R"({"balance":920,"history":[]})"});
    Script(State(Settled(Bet("number", "1-" + std::to_string(dog), 50, 470), 50, 470, order), 920));
    ASSERT_TRUE(StepUntil([&] { return LiveRace::Round() && LiveRace::Round()->Settled(); }, 5));
    StepFor(0.1);
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", "470"));
    EXPECT_EQ(Text("res-net-big"), "+420");
    EXPECT_EQ(Balance(), 920);

    ASSERT_TRUE(ui.Click("again-button"));
    ASSERT_TRUE(StepUntil([&] { return InScene("DogRacing_Lobby") && DogBoard(); }, 5));
    EXPECT_FALSE(LiveRace::Active());
}

TEST_F(DogLiveRoundTest, AServerResultThatDiffersFromTheShownRaceDecidesBothScreensAndTheWallet) {
    // The device's winner is backed and comes last by the server: a screen that believed the
    // device's race would tell a win.
    const std::vector<int32_t> device = DeviceOrder();
    std::vector<int32_t> order = device;
    std::rotate(order.begin(), order.begin() + 1, order.end());
    const int32_t deviceWinner = device.front();
    const int32_t serverWinner = order.front();
    const std::string mine = Bet("number", "1-" + std::to_string(deviceWinner), 50);
    ASSERT_NO_FATAL_FAILURE(EnterRunning(Running(mine, 50, order)));
    EXPECT_EQ(RaceSession::Result()->Winner().Number(), deviceWinner);  // the show stays the device's
    EXPECT_TRUE(LiveRace::RaceDiffers());

    ASSERT_TRUE(StepFastUntil([&] { return Director()->ResultsReady(); }));
    StepFor(0.1);
    EXPECT_EQ(Text("winner-name"), "#" + std::to_string(serverWinner) + " " + Name(serverWinner));
    EXPECT_EQ(Text("winner-you"), Loc::T("Not this time. The next round is open."));
    EXPECT_NE(LiveRace::CelebratedRound(), 41);
    EXPECT_EQ(Texts("hr-order__num"), Numbers(order));

    ASSERT_TRUE(ReachResults());
    StepFor(0.2);
    EXPECT_EQ(Text("res-title"), Loc::T("RACE COMPLETE"));
    EXPECT_EQ(Text("winner-name"), Name(serverWinner));
    EXPECT_EQ(Texts("hr-result__pos").size(), 10u);
    const auto names = Texts("hr-result__name");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), Name(serverWinner));
    EXPECT_EQ(names.back(), Name(deviceWinner) + "  " + Loc::T("(you)"));
    EXPECT_EQ(Text("res-net-big"), "-50");
    EXPECT_EQ(Celebrations(), 0u);
    for (const char* word : {"YOU WON", "YOU WIN"}) {
        EXPECT_THAT(Text("res-title"), testing::Not(testing::HasSubstr(word)));
        EXPECT_THAT(Text("res-subtitle"), testing::Not(testing::HasSubstr(word)));
    }

    server.On("GET", "/api/wallet", Reply{.body = R"({"balance":450,"history":[]})"});
    Script(State(Settled(Bet("number", "1-" + std::to_string(deviceWinner), 50, 0), 50, 0, order), 450));
    ASSERT_TRUE(StepUntil([&] { return LiveRace::Round() && LiveRace::Round()->Settled(); }, 5));
    StepFor(0.1);
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", "0"));
    EXPECT_EQ(Balance(), 450);
}

// The dog board as the horse board: sound at every device in both languages, the card labels inside
// their cards and the dogs taking an upright board's height.
TEST_F(DogLiveRoundTest, TheDogBoardLaysOutSoundlyOnEveryDeviceInBothLanguages) {
    Script(State(R"("open":)" + RoundJson(41, "betting", R"("opensAt":@-10,"closesAt":@+40)", "", 0)));
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            LiveBetBoard::Reset();
            ASSERT_TRUE(ui.BindScene("DogRacing_Lobby"));
            ASSERT_TRUE(StepUntil([&] { return DogBoard() && DogBoard()->State().has_value(); }));
            DogBoard()->Toggle(3);
        },
        [&](const TestSupport::ScreenCase& c) {
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty()) << c.Label();
            RacingScreensTest::ExpectRunnerCardsSound(ui, c, "dr-dog__card", 11);  // ten odds, one mark
            KeepPicture("dog_board_" + c.profile + "_" + c.languageCode);
        });
}

}  // namespace
