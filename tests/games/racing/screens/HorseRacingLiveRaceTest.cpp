// Live rounds on the race and results screens against a scripted game server: the waiting view
// and its poll, a round with the player's bets from the start to the settled results (including a
// server result that differs from the device's race), the automatic leaving, the celebration at
// most once, and leaving marks the round seen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/HorseRacePresenter.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/screens/HorseRacingRaceScreen.h"
#include "games/racing/screens/HorseRacingResultsScreen.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Loc.h"
#include "platform/services/RoundNotices.h"
#include "platform/ui/Celebration.h"
#include "platform/ui/Pickers.h"
#include "tests/games/racing/screens/LiveRoundFixture.h"
#include "tests/games/racing/screens/RaceOpened.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Core::Loc;

// Hands the shared round fixture this game's id, its lobby, race and results scenes, and the ten
// runner names. The tests then script server states and read what the screens show.
class LiveRoundScreenTest : public RacingScreensTest::LiveRoundFixture {
protected:
    LiveRoundScreenTest()
        : LiveRoundFixture({"horse-racing",
                            HorseRacingLobbyScreen::Scene,
                            HorseRacingRaceScreen::Scene,
                            HorseRacingResultsScreen::Scene,
                            {"Thunder", "Lightning", "Storm", "Blaze", "Shadow", "Spirit", "Comet", "Eclipse",
                             "Rocket", "Phantom"}}) {}
    RaceDirector* Director() override {
        // Looked up afresh on each call, because the presenter changes when a scene is loaded
        // again and a stored pointer would go stale.
        return RacingScreensTest::OpenedDirector(HorseRacePresenter::Find());
    }
};

// Horse numbers by finishing place: a bet on 6 wins, and one on 3, which comes fourth, loses.
const std::vector<int32_t> kServerOrder = {6, 5, 4, 3, 2, 1, 10, 9, 8, 7};

// Enters the same round twice. The first pass serves to read the winner the device computes; the
// second gives the server's order with that horse last, then follows the round through the race
// screen, the estimated results, the settlement and the way back to the lobby.
TEST_F(LiveRoundScreenTest, AServerResultThatDiffersFromTheDeviceDecidesTheHudAndTheResults) {
    // First learn the device's race for this round: the device's winner is backed below, so a
    // screen that believed its own race would say "YOU WIN".
    ASSERT_NO_FATAL_FAILURE(EnterRunning(Running(Bet("number", "1-3", 50), 50, kServerOrder)));
    // Copied out as a number, since the session that holds the result is cleared next.
    const int32_t deviceWinner = RaceSession::Result()->Winner().Number();
    // The round, the session and the board's state are static and outlive the screens, so the
    // second pass would otherwise start with what the first one left.
    LiveRace::Clear();
    RaceSession::Clear();
    LiveBetBoard::Reset();
    Kit::SceneObject::DestroySceneObjects();

    // With a device winner of 4 the list is 4, 1, 2, 3, 5 to 10, and after the rotation 1, 2, 3, 5
    // to 10, 4. The server's winner is therefore 1, or 2 when the device's own winner is 1, and
    // not 3.
    std::vector<int32_t> order = {deviceWinner};
    for (int32_t n = 1; n <= 10; ++n)
        if (n != deviceWinner) order.push_back(n);
    std::rotate(order.begin(), order.begin() + 1, order.end());  // the device's winner comes last
    ASSERT_NE(order.front(), deviceWinner);
    const int32_t serverWinner = order.front();
    ASSERT_NE(serverWinner, 3);  // by the server, both bets lose
    // Two stakes of 50, on horse 3 and on the device's winner. They name the same horse if the
    // device's winner is 3, which the row count further down allows for.
    const std::string mine =
        Bet("number", "1-3", 50) + "," + Bet("number", "1-" + std::to_string(deviceWinner), 50);
    ASSERT_NO_FATAL_FAILURE(EnterRunning(Running(mine, 100, order)));
    EXPECT_TRUE(LiveRace::RaceDiffers());
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR BETS"));
    EXPECT_EQ(Text("race-stake"), Loc::T("Stake: {0} pts", "100"));
    EXPECT_EQ(ui.FindByClass("pick-group").size(), 2u);
    EXPECT_TRUE(ui.Exists("exit-button"));

    ASSERT_TRUE(StepFastUntil([&] { return Director()->ResultsReady(); }));
    StepFor(0.1);
    EXPECT_EQ(Text("winner-name"),
              std::string("#") + std::to_string(serverWinner) + " " + Name(serverWinner));
    EXPECT_EQ(Text("winner-you"), Loc::T("Not this time. The next round is open."));
    EXPECT_EQ(Celebrations(), 1u);  // the fireworks, not a win
    // 41 is the round's id in the scripted state; the screens show the same round as number 1041.
    EXPECT_NE(LiveRace::CelebratedRound(), 41);
    // The order panel's final order is the server's.
    std::vector<std::string> shown;
    for (auto* e : ui.FindByClass("hr-order__num")) shown.push_back(static_cast<Kit::UI::Label*>(e)->Text());
    ASSERT_EQ(shown.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(shown[i], std::to_string(order[i])) << i;
    EXPECT_EQ(ui.FindByClass("hr-order__row--mine").size(), deviceWinner == 3 ? 1u : 2u);  // both backed

    // With bets the screen counts down and opens the results after 8 s.
    StepFor(1.1);
    EXPECT_THAT(Text("results-button"), testing::HasSubstr(Loc::T("RESULTS IN {0}", 7)));
    EXPECT_TRUE(InScene(HorseRacingRaceScreen::Scene));
    ASSERT_TRUE(
        StepUntil([&] { return InScene(HorseRacingResultsScreen::Scene) && ui.Exists("res-title"); }, 12));
    StepFor(0.2);
    EXPECT_EQ(Text("res-title"), Loc::T("RACE COMPLETE"));
    EXPECT_EQ(Text("winner-name"), Name(serverWinner));
    std::string upper = Name(serverWinner);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_THAT(Text("res-subtitle"),
                testing::StartsWith(Loc::T("ROUND {0}: WINNER #{1} {2}", 1041, serverWinner, upper)));
    // Until the server settles, the payout is an estimate marked as still being paid: nothing back
    // on a stake of 100, so the net is -100.
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", "0") + "  " + Loc::T("(paying...)"));
    EXPECT_EQ(Text("res-net-big"), "-100");
    EXPECT_EQ(Celebrations(), 0u);
    EXPECT_EQ(ui.FindByClass("rs-bet").size(), 2u);
    EXPECT_EQ(ui.FindByClass("hr-result").size(), 10u);

    // The server settles the round: its figures replace the estimate, whatever they are.
    const int64_t serverPaid = 20;
    Script(State(Settled(Bet("number", "1-3", 50, serverPaid) + "," +
                             Bet("number", "1-" + std::to_string(deviceWinner), 50, 0),
                         100, serverPaid, order),
                 500 - 100 + serverPaid));
    // The settled state arrives with a later poll, hence a wait and not an immediate check.
    ASSERT_TRUE(StepUntil([&] { return LiveRace::Round() && LiveRace::Round()->Settled(); }, 5));
    StepFor(0.1);
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", "20"));
    EXPECT_EQ(Text("res-net-big"), "-80");

    // Leaving marks the round seen, so the home screen does not announce it again.
    ASSERT_TRUE(ui.Click("again-button"));
    ASSERT_TRUE(StepUntil([&] { return InScene(HorseRacingLobbyScreen::Scene); }, 5));
    EXPECT_TRUE(Korvessa::Services::RoundNotices::IsSeen("live-41"));
    EXPECT_FALSE(LiveRace::Active());
}

// Backs the server's winner and follows the win over both screens: the race screen hails it with
// one fanfare and one celebration, while the results keep the "YOU WIN" title without celebrating
// again.
TEST_F(LiveRoundScreenTest, AWinIsCelebratedOnceOnTheRaceScreenAndNotAgainOnTheResults) {
    ASSERT_NO_FATAL_FAILURE(EnterRunning(Running(Bet("number", "1-6", 100), 100, kServerOrder)));
    // Waits for the winner's declaration, not for ResultsReady, because the win message is
    // expected from that moment.
    ASSERT_TRUE(StepFastUntil([&] { return Director()->WinnerDeclared(); }));
    StepFor(0.1);
    EXPECT_EQ(Text("winner-you"), Loc::T("YOU WIN +{0} PTS", "850"));  // 950 back on 100
    EXPECT_EQ(LiveRace::CelebratedRound(), 41);
    ASSERT_TRUE(HorseRacePresenter::Find()->Audio());
    // Both counts of this list are taken before the move to the results scene, while the race
    // scene's presenter and its audio are still there.
    const auto& cues = HorseRacePresenter::Find()->Audio()->PlayedCues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), AudioCue::WinnerFanfare), 1);
    const auto celebrations = ui.FindByType("Celebration");
    ASSERT_EQ(celebrations.size(), 1u);
    EXPECT_FALSE(static_cast<Korvessa::UI::Celebration*>(celebrations[0])->Title().empty());
    StepFor(2);
    // The celebration may have ended by now or still be running; what must not happen is a second
    // one beside it.
    EXPECT_LE(Celebrations(), 1u);
    // The show's own winner moment comes after the screen hailed the win: no second fanfare.
    EXPECT_EQ(std::count(cues.begin(), cues.end(), AudioCue::WinnerFanfare), 1);
    ASSERT_TRUE(
        StepUntil([&] { return InScene(HorseRacingResultsScreen::Scene) && ui.Exists("res-title"); }, 12));
    StepFor(0.5);
    EXPECT_EQ(Text("res-title"), Loc::T("YOU WIN"));
    // The place of the backed horse, number 6, which leads the server's order.
    EXPECT_EQ(Text("res-position"), "1st of 10");
    EXPECT_EQ(Celebrations(), 0u);
}

// A spectator gets no countdown on the button and goes back to the lobby, not to the results.
TEST_F(LiveRoundScreenTest, WatchingWithoutBetsReturnsToTheLobbyAfterFiveSeconds) {
    // The player watches a running round without bets of their own.
    StartClock();
    // No bets and a stake of 0 in the running round make the player a spectator.
    Script(State(Running("", 0, kServerOrder)));
    ASSERT_TRUE(ui.BindScene(HorseRacingLobbyScreen::Scene));
    ASSERT_TRUE(StepUntil([&] { return Board() && Board()->State().has_value(); }));
    StepFor(0.2);
    ASSERT_TRUE(ui.Click("lv-watch"));
    ASSERT_TRUE(StepUntil([&] { return InScene(HorseRacingRaceScreen::Scene) && Director(); }));
    EXPECT_EQ(Text("your-horse"), Loc::T("WATCHING ROUND {0}", 1041));
    EXPECT_EQ(Text("race-stake"), Loc::T("LIVE"));
    ASSERT_TRUE(StepFastUntil([&] { return Director()->ResultsReady(); }));
    StepFor(0.1);
    EXPECT_EQ(Text("winner-you"), Loc::T("The next round is open: place your bets."));
    const std::string before = Text("results-button");
    // About 3.1 s after the results are ready the screen must still be there; the wait of up to 4
    // s below then covers the five-second mark.
    StepFor(3);
    EXPECT_EQ(Text("results-button"), before);  // no countdown without bets
    EXPECT_TRUE(InScene(HorseRacingRaceScreen::Scene));
    ASSERT_TRUE(StepUntil([&] { return InScene(HorseRacingLobbyScreen::Scene); }, 4));
    EXPECT_FALSE(LiveRace::Active());
}

// Adds the way into the waiting view and a poll helper for it. The board's NextPoll cannot serve
// here: it goes through Board(), which is null once the lobby screen is gone.
class WaitingTest : public LiveRoundScreenTest {
protected:
    // WATCH LIVE on an open round: the race screen waits for it.
    void WaitFor(const std::string& open) {
        // Scripted before the lobby opens, so that the board's first answer already holds the
        // round to watch.
        Script(State(open));
        ASSERT_TRUE(ui.BindScene(HorseRacingLobbyScreen::Scene));
        ASSERT_TRUE(StepUntil([&] { return Board() && Board()->State().has_value(); }));
        StepFor(0.2);
        ASSERT_TRUE(ui.Click("lv-watch"));
        // Waits for the screen, its poller and the director as well as the scene name, since the
        // tests use them straight afterwards. A failed assertion leaves just this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StepUntil([&] {
            return InScene(HorseRacingRaceScreen::Scene) && Screen() && Screen()->WaitPoller() && Director();
        }));
        ASSERT_TRUE(LiveRace::Waiting());
        StepFor(0.1);
    }
    // The request count rises when the server has received a poll; the poller no longer being busy
    // shows that the answer has been dealt with too. The screen is looked up each time, as a
    // reload can replace it.
    bool NextWaitPoll() {
        const size_t before = Polls();
        return StepUntil([&] {
            return Polls() > before && Screen() && Screen()->WaitPoller() && !Screen()->WaitPoller()->Busy();
        });
    }
    static HorseRacingRaceScreen* Screen() {
        return Kit::SceneObject::FindFirstComponent<HorseRacingRaceScreen>();
    }
    // Builds the "open" member of a state without outer braces, for State to take in. The times
    // are JSON members with "@" marks, which are filled in anew at every answer.
    std::string Open(const std::string& times, const std::string& mine = "", int64_t stake = 0) {
        return R"("open":)" + RoundJson(41, "betting", times, mine, stake);
    }
};

// Takes one waiting screen through four server states: betting open with time to spare, close to
// its end, not yet open, and closed. The captions and the poll interval must follow each state
// without the screen being opened again.
TEST_F(WaitingTest, TheWaitingViewCountsDownAndPollsFasterNearTheClose) {
    ASSERT_NO_FATAL_FAILURE(WaitFor(Open(R"("opensAt":@-10,"closesAt":@+20)")));
    EXPECT_EQ(Text("wait-caption"), Loc::T("BETTING CLOSES IN"));
    EXPECT_THAT(Text("wait-time"), testing::StartsWith("0:"));
    // Formatting with an empty time leaves the text before it, so the check holds whatever second
    // is showing.
    EXPECT_THAT(Text("race-status"), testing::StartsWith(Loc::T("BETTING CLOSES IN {0}", "")));
    EXPECT_FLOAT_EQ(Screen()->WaitPoller()->Interval(), 1.0f);
    EXPECT_EQ(Text("your-horse"), Loc::T("WATCHING ROUND {0}", 1041));

    // Bets placed meanwhile show at once; five shown as four groups and "+1".
    std::string five;
    // Five bets of 10 on horses 1 to 5, joined by commas, for the stake of 50 below.
    for (int n = 1; n <= 5; ++n)
        five += std::string(n > 1 ? "," : "") + Bet("number", "1-" + std::to_string(n), 10);
    Script(State(Open(R"("opensAt":@-12,"closesAt":@+4)", five, 50)));
    ASSERT_TRUE(StepUntil([&] { return LiveRace::Round()->HasMyBets(); }, 5));
    StepFor(0.1);
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR BETS"));
    EXPECT_EQ(ui.FindByClass("pick-group").size(), 4u);
    auto more = ui.FindByClass("pick-more");
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(static_cast<Kit::UI::Label*>(more[0])->Text(), "+1");
    // With 4 s left the interval drops from 1 s to 0.4 s, so that the start is noticed soon after
    // the close.
    EXPECT_FLOAT_EQ(Screen()->WaitPoller()->Interval(), 0.4f);

    // Before betting opens, and after it has closed.
    Script(State(Open(R"("opensAt":@+30,"closesAt":@+60)")));
    // Counts polls from this point, so an answer given before the new script does not end the
    // wait.
    ASSERT_TRUE(NextWaitPoll());
    StepFor(0.1);
    EXPECT_EQ(Text("wait-caption"), Loc::T("BETTING OPENS IN"));
    EXPECT_FLOAT_EQ(Screen()->WaitPoller()->Interval(), 1.0f);
    Script(State(Open(R"("opensAt":@-40,"closesAt":@-1)")));
    ASSERT_TRUE(NextWaitPoll());
    StepFor(0.1);
    EXPECT_EQ(Text("wait-caption"), Loc::T("BETTING CLOSED - THE RACE IS STARTING"));
    // There is nothing left to count down to, so the time is hidden and the caption stands alone.
    EXPECT_FALSE(ui.IsShown("wait-time"));
}

// When the awaited round turns up as running, the screen loads its own scene again to show the
// race, and must do so just once although polls could report the same round repeatedly.
TEST_F(WaitingTest, AWaitedRoundThatStartsReloadsTheRaceOnceWithTheServersSeed) {
    ASSERT_NO_FATAL_FAILURE(WaitFor(Open(R"("opensAt":@-10,"closesAt":@+20)")));
    // Declared before the subscription whose callback refers to it, so it is destroyed after it.
    // Loads of other scenes add 0.
    int loads = 0;
    auto sub = Kit::Scenes::Loaded().Subscribe(
        [&](const std::string& scene) { loads += scene == HorseRacingRaceScreen::Scene; });
    Script(State(R"("running":)" +
                 RoundJson(41, "racing",
                           R"("opensAt":@-40,"closesAt":@-1,"startsAt":@+1,"endsAt":@+45,"seed":"987654321")",
                           "", 0)));
    ASSERT_TRUE(StepUntil([&] { return !LiveRace::Waiting(); }, 5));
    // Longer than the 1 s poll interval, which gives a mistaken second reload time to show up.
    StepFor(1.5);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(RaceSession::Seed(), RaceSeed::From(987654321));
    // The reloaded screen has nothing to wait for, so it has no wait poller.
    EXPECT_EQ(Screen()->WaitPoller(), nullptr);
    // The server's start is a moment ahead: the box counts to it.
    if (LiveRace::Elapsed() < 0) {
        EXPECT_EQ(Text("wait-caption"), Loc::T("RACE STARTS IN"));
    }
}

// Covers a state with neither an open nor a running round. The id of the last round decides: 40 is
// older than the awaited 41 and changes nothing, while 41 itself means that the wait is over.
TEST_F(WaitingTest, AWaitedRoundThatVanishesLeadsBackToTheLobby) {
    ASSERT_NO_FATAL_FAILURE(WaitFor(Open(R"("opensAt":@-10,"closesAt":@+20)")));
    // A last round older than ours: still waiting.
    Script(State(R"("last":)" + RoundJson(40, "settled", R"("endsAt":@-30)", "", 0)));
    ASSERT_TRUE(NextWaitPoll());
    StepFor(0.1);
    EXPECT_TRUE(InScene(HorseRacingRaceScreen::Scene));
    // The server's last round reaches ours without it having run: cancelled.
    Script(State(R"("last":)" + RoundJson(41, "settled", R"("endsAt":@-1)", "", 0)));
    ASSERT_TRUE(StepUntil([&] { return InScene(HorseRacingLobbyScreen::Scene); }, 5));
    EXPECT_FALSE(LiveRace::Active());
}

// Leaves all the way to the home scene before counting, because the lobby's board polls the same
// path and its requests would be mistaken for those of the race screen.
TEST_F(WaitingTest, ThePollStopsWhenTheScreenCloses) {
    ASSERT_NO_FATAL_FAILURE(WaitFor(Open(R"("opensAt":@-10,"closesAt":@+40)")));
    ASSERT_TRUE(ui.Click("exit-button"));
    ASSERT_TRUE(StepUntil([&] { return InScene(HorseRacingLobbyScreen::Scene); }, 5));
    ASSERT_TRUE(ui.Click(*ui.Find<Korvessa::UI::ScreenHeader>("header")->BackButton()));
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "Home"; }));
    // Lets a request already on its way arrive before the count is taken.
    StepFor(0.2);
    const size_t polls = Polls();
    // Three times the normal interval, so a poller left running would be noticed.
    StepFor(3);
    EXPECT_EQ(Polls(), polls);
}

TEST_F(WaitingTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    // Three bets of 50, 50 and 10, which make up the stake of 110 passed below.
    const std::string mine =
        Bet("number", "1-3", 50) + "," + Bet("big", "1", 50) + "," + Bet("number", "2-7", 10);
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // Each device and language starts the round over; a round or board state kept from the
            // previous case would change how the lobby opens.
            LiveRace::Clear();
            LiveBetBoard::Reset();
            ASSERT_NO_FATAL_FAILURE(WaitFor(Open(R"("opensAt":@-10,"closesAt":@+40)", mine, 110)));
        },
        [&](const TestSupport::ScreenCase& c) {
            // The check returns the layout problems it finds, so an empty list is a pass.
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            // Profile and language in the name keep the pictures apart. Nothing is written unless
            // the picture folder is set in the environment.
            KeepPicture("race_waiting_" + c.profile + "_" + c.languageCode);
        },
        0.3);
}

}  // namespace
