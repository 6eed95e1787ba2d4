// The fruit machine screen offline: a seeded local round from the buttons to the win in CREDIT,
// held bet buttons, the recovered round's notice, the stored last stop, and the layout at every
// device profile in both languages.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <memory>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/rules/FruitNames.h"
#include "games/fruitmachine/screen/FruitMachineScenes.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/json/Json.h"
#include "kit/testing/Driver.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/TextElement.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/SceneFlow.h"
#include "tests/support/ScreenMatrix.h"

namespace Games::FruitMachine {
namespace {

using Korvessa::Services::PlatformServices;

// Hands out the given draws, then zeros.
class ScriptedRandom : public IFruitRandom {
public:
    explicit ScriptedRandom(std::deque<int64_t> draws) : draws_(std::move(draws)) {}
    // The bound passed in is ignored, so each scripted draw must already lie in the range the
    // caller asks for.
    int64_t Next(int64_t) override {
        // An exhausted script keeps answering zero, so a round that draws more than was scripted
        // still finishes.
        if (draws_.empty()) return 0;
        const int64_t v = draws_.front();
        draws_.pop_front();
        return v;
    }

private:
    std::deque<int64_t> draws_;
};

class FruitMachineScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // Every test gets its own empty store, so a last stop, history or pending round left by
        // one test can't reach the next.
        store = std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
        PlatformServices::Override(store);
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(PlatformServices::Auth().TrySignIn("Ann", profile, error));
        // Pending rounds and history are stored under keys made from this id, so tests that seed
        // or read them need it.
        account = profile->Id();
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        FruitMachineScenes::Register();
        // Stop on tile 5 (Small Apple, x3), side number 1 at x1.
        FruitMachineScreen::SetRandomSource([] {
            // The factory builds a new script on every call, so a source made later starts again
            // at 1000 and doesn't continue a half-used queue.
            return std::make_unique<ScriptedRandom>(std::deque<int64_t>{1000, 0, 0});
        });
        ui.SetScreenSize(1280, 720);
    }

    // Binds the machine's scene and lets 0.2 s pass before looking for the screen. The result can
    // be null, which is why callers assert it before use.
    FruitMachineScreen* Open() {
        EXPECT_TRUE(ui.BindScene(FruitMachineScreen::Scene));
        ui.RunFor(0.2);
        return Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
    }
    std::string Message() {
        auto* view = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>()->View();
        (void)view;
        return ui.Text("fm-message").value_or("<no message>");
    }
    // Counts wallet transactions by the ending of their request id. A stake ends in ":stake" and a
    // payout in ":payout", so a count of 1 shows that money moved once and wasn't repeated.
    int Count(std::string_view suffix) {
        int n = 0;
        for (const auto& t : PlatformServices::Wallet().History()) n += t.RequestId().ends_with(suffix);
        return n;
    }

    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store;
    std::string account;
    // Must stay above ui, which is built from it: members are initialised in the order they are
    // declared.
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

TEST_F(FruitMachineScreenTest, ALocalRoundRunsFromTheButtonsToTheWinInCredit) {
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    ASSERT_TRUE(ui.Click("fm-bet-7"));  // Apple, 10
    EXPECT_EQ(screen->Session()->Bets().Total(), 10);
    ASSERT_TRUE(ui.Click("fm-confirm"));
    EXPECT_NE(screen->CurrentPhase(), FruitMachineScreen::Phase::Idle);
    // The stake leaves the wallet at CONFIRM, before the show has run: 100 - 10 = 90.
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 90);

    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Hold; }, 20));
    // The scripted draw of 1000 is a position among the tile weights, not a tile number, and it
    // falls on tile 5.
    EXPECT_EQ(screen->LastStop(), 5);
    EXPECT_EQ(store->GetLong(FruitMachineScreen::LastStopKey, -1), 5);
    // Paid once at the result; the win waits on BONUS-WIN before it moves into CREDIT.
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 120);
    // 10 on Apple at x3 gives 30, and the wallet went from 90 to 120 by the same amount.
    EXPECT_EQ(screen->WinOnLeft(), 30);
    EXPECT_EQ(screen->CreditShown(), 90);  // 120 less the 30 still on BONUS-WIN
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Idle; }, 20));
    EXPECT_EQ(screen->WinOnLeft(), 0);
    // CREDIT shows the wallet less what lies on the board: 120 - 10 = 110. The wallet itself isn't
    // charged again until the next CONFIRM.
    EXPECT_EQ(screen->CreditShown(), 110);  // the bets stay on the reopened board
    EXPECT_EQ(Count(":stake"), 1);
    EXPECT_EQ(Count(":payout"), 1);
    EXPECT_EQ(FruitHistory::Load(*store, account).size(), 1u);
    EXPECT_EQ(screen->Session()->State(), FruitState::Idle);
}

// Opened from another scene, the machine's pictures are made a share of a frame at a time while
// that scene stays; the machine then plays as one built at once.
TEST_F(FruitMachineScreenTest, OpenedFromHomeItsPicturesAreMadeOverFramesAndItPlaysAsEver) {
    // A scene has to be showing before the launch, because the pictures are prepared while that
    // scene stays current.
    ASSERT_TRUE(ui.BindScene("Home"));
    std::shared_ptr<const Korvessa::Services::GameDefinition> fruit;
    ASSERT_TRUE(Korvessa::Services::GameRegistry::Load()->TryGet("fruit-machine", fruit));
    ASSERT_TRUE(Korvessa::Services::SceneFlow::LaunchGame(fruit));
    int frames = 0;
    for (; Kit::Scenes::Current() != FruitMachineScreen::Scene; ++frames) {
        // The limit sits inside the loop, so a launch that never arrives fails after 60 frames and
        // doesn't hang the run.
        ASSERT_LT(frames, 60);
        ui.Step();
    }
    // Fewer than three frames would mean the pictures were made in one go, which would freeze the
    // scene being left.
    EXPECT_GE(frames, 3);
    ui.RunFor(0.2);
    auto* screen = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
    ASSERT_TRUE(screen && screen->View());
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    ASSERT_TRUE(ui.Click("fm-confirm"));
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 90);
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Hold; }, 20));
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 120);
    EXPECT_EQ(Count(":stake"), 1);
    EXPECT_EQ(Count(":payout"), 1);
}

TEST_F(FruitMachineScreenTest, AHeldBetButtonRepeatsAfterItsDelay) {
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    // Steps of 0.01 s are fine enough to check just before and just after the first repeat at 0.56
    // s.
    driver.SetStepSeconds(0.01);
    // The view's events are raised directly, so no pointer is involved. The press places the first
    // 10, and the hold that follows only starts the repeat timer.
    screen->View()->BetPressed.Raise(BetSlot::Apple);
    screen->View()->BetHeld.Raise(BetSlot::Apple);
    ui.RunFor(0.545);
    EXPECT_EQ(screen->Session()->Bets().Total(), 10);  // only the press so far
    ui.RunFor(0.03);
    EXPECT_EQ(screen->Session()->Bets().Total(), 20);  // the first repeat at 0.56 s
    // The clock now stands at 0.795 s. Repeats fell at 0.56, 0.67 and 0.78 s, so the total is 10 +
    // 3 x 10 = 40.
    ui.RunFor(0.22);
    EXPECT_EQ(screen->Session()->Bets().Total(), 40);  // then one every 0.11 s
    screen->View()->BetReleased.Raise(BetSlot::Apple);
    // Half a second would hold four more repeats at 0.11 s each, so an unchanged total proves that
    // the release stopped them.
    ui.RunFor(0.5);
    EXPECT_EQ(screen->Session()->Bets().Total(), 40);
}

TEST_F(FruitMachineScreenTest, AnEmptyConfirmAsksForBetsAndStartsNothing) {
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui.Click("fm-confirm"));
    ui.Step();
    EXPECT_EQ(screen->CurrentPhase(), FruitMachineScreen::Phase::Idle);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 100);
}

TEST_F(FruitMachineScreenTest, ARoundCutOffEarlierIsPaidAndAnnouncedOnce) {
    FruitRound round;
    round.id = "fm-0123456789abcdef0123";
    round.account = account;
    // The last of the eight slots is Apple, the same index as the button fm-bet-7.
    round.slots = {0, 0, 0, 0, 0, 0, 0, 10};
    round.sides = {0, 0, 0};
    round.stake = 10;
    round.outcome.stop = 5;
    round.outcome.sideNumber = 1;
    round.hasOutcome = true;
    round.award = 30;
    // The stake counts as already taken, so recovery only pays the award: 100 + 30 = 130. Without
    // this flag the round wouldn't stand for one cut off between charge and payout.
    round.charged = true;
    // Written before the screen opens, because recovery happens during opening. The value is a
    // list, even for a single round.
    store->SetString("fruit.pending." + account, Kit::Json::Write(FruitPendingList{{round}}));

    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 130);
    // The notice is still on show after the 0.2 s that Open has already run.
    EXPECT_GT(screen->NoticeLeft(), 2.5f);
    EXPECT_FALSE(screen->Session()->Recovered());  // taken once by the message line
    EXPECT_EQ(Count(":payout"), 1);
}

TEST_F(FruitMachineScreenTest, TheStoredLastStopIsClampedOntoTheTrack) {
    // The track has 24 tiles, numbered 0 to 23, so 57 is pulled down to 23 and -4 up to 0. Each
    // value is stored before its own Open, since the screen reads it while opening.
    store->SetLong(FruitMachineScreen::LastStopKey, 57);
    EXPECT_EQ(Open()->LastStop(), 23);
    store->SetLong(FruitMachineScreen::LastStopKey, -4);
    EXPECT_EQ(Open()->LastStop(), 0);
}

TEST_F(FruitMachineScreenTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            FruitMachineScreen* screen = Open();
            ASSERT_TRUE(screen && screen->View());
            // A fruit bet and a side bet are placed so that the layout is measured with figures on
            // the board, not only empty.
            ui.Click("fm-bet-7");
            ui.Click("fm-side-0");
        },
        "fruit_machine");
}

TEST_F(FruitMachineScreenTest, EveryMessageLineFitsWhole) {
    using Korvessa::Core::Loc;
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(Open() && Open()->View()); },
        [&](const TestSupport::ScreenCase& c) {
            // The machine's longest lines, as the screen writes them in the case's language.
            const std::pair<std::string, std::string> lines[] = {
                {Loc::T("BET NOT PLACED"),
                 Loc::T("Not placed: your picks wait for the next round. Press CONFIRM then.")},
                {Loc::T("PLACE YOUR BETS"), Loc::T("Press the fruit buttons first, then CONFIRM.")},
                {Loc::T("CANCELLED"),
                 Loc::T("Your confirmed bets were taken back: {0} back to CREDIT.", "40")},
                {Loc::T("MAX BET"),
                 Loc::T("The most you can bet on one round is {0} points.", "9,999,999,999")},
                {Loc::T("CANCELLED"), Loc::T("Press CANCEL again to take back the confirmed bets too.")},
                {Loc::T("WIN {0}", "99,999,999,999"),
                 Loc::T("Your win will be paid into your wallet the next time the machine opens.")},
            };
            FruitCabinetView* view = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>()->View();
            // The view is fetched again for every case, because each case opens its own screen.
            ASSERT_TRUE(view);
            for (const auto& [text, sub] : lines) {
                // The lines are set straight on the view, so the longest texts can be measured
                // without playing rounds that would produce them.
                view->SetMessage(text, sub, std::nullopt);
                // One frame lets the new text be laid out before it is measured.
                ui.Step();
                const auto problems = Kit::Testing::LayoutCheck(ui);
                // The streamed part runs only when the expectation fails, so front() is never
                // called on an empty list.
                EXPECT_TRUE(problems.empty()) << c.Label() << " " << sub << ": " << problems.front();
            }
            // The picture is taken after the loop, so it shows the last pair, the unpaid win.
            // Nothing is written when no folder is given.
            if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
                ui.SaveScreenshot(folder + "/fruit_machine_line_" + c.profile + "_" + c.languageCode +
                                  ".png");
        });
}

TEST_F(FruitMachineScreenTest, FiguresPastTenDigitsAreShortenedToTheirBoxes) {
    // Added to the starting 100, this gives a twelve-digit balance, well past what a ten-digit box
    // holds.
    ASSERT_TRUE(PlatformServices::Wallet().Credit(123'456'789'012, "test", "big").Success);
    FruitHistoryEntry round;
    round.id = "r1";
    round.timeTicks = 638000000000000000;
    round.stake = 12'345'678'901;
    round.award = 99'999'999'999;
    round.stop = 5;
    FruitHistoryList list;
    list.items = {round, round};
    list.items[1].id = "r2";
    // One entry keeps its eleven-digit award and the other has none, so both a winning and a
    // losing row are laid out.
    list.items[1].award = 0;
    store->SetString(FruitHistory::Key(account), Kit::Json::Write(list));
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            FruitMachineScreen* screen = Open();
            ASSERT_TRUE(screen && screen->View());
            // The win is set on the view after opening, as no round is played here.
            screen->View()->SetWin(98'765'432'109);
        },
        "fruit_machine_big");
    // Ten digits are the most that is written in full. One digit more switches to whole billions,
    // so 123,456,789,012 becomes 123B, and a negative figure keeps its sign.
    EXPECT_EQ(FruitCabinetView::TenDigits(9'999'999'999, true), "9,999,999,999");
    EXPECT_EQ(FruitCabinetView::TenDigits(123'456'789'012, false), "123B");
    EXPECT_EQ(FruitCabinetView::TenDigits(-12'345'678'901, true), "-12B");
}

TEST_F(FruitMachineScreenTest, ALanguageChangeMidShowRebuildsTheCabinetWithItsLights) {
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    ASSERT_TRUE(ui.Click("fm-confirm"));
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Number; }, 20));
    // Moves a little way into the phase, so the lights hold levels from a running show.
    ui.RunFor(0.3);
    std::array<float, 24> lit{};
    for (int32_t t = 0; t < 24; ++t) lit[static_cast<size_t>(t)] = screen->View()->LitLevel(t);
    // Kept only to compare addresses. It must not be dereferenced after the language change, which
    // replaces the cabinet.
    const FruitCabinetView* before = screen->View();
    // The rebuild is seen after the next frame, hence the single Step before the view is fetched
    // again.
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::Chinese);
    ui.Step();
    ASSERT_NE(screen->View(), nullptr);
    EXPECT_NE(screen->View(), before);  // a new cabinet in the new language
    for (int32_t t = 0; t < 24; ++t)
        EXPECT_FLOAT_EQ(screen->View()->LitLevel(t), lit[static_cast<size_t>(t)]) << t;
    // Only the view is new: the round goes on from the phase it was in, and neither restarts nor
    // skips to its end.
    EXPECT_EQ(screen->CurrentPhase(), FruitMachineScreen::Phase::Number);
    ASSERT_TRUE(ui.RunUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Idle; }, 20));
    // The code on show after the rebuild must still belong to the round that was running.
    EXPECT_EQ(screen->Code(), FruitNames::DisplayCode(screen->Session()->Round()->outcome));
    // The language is shared by the whole process, so it is put back for the tests that follow.
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::English);
}

}  // namespace
}  // namespace Games::FruitMachine
