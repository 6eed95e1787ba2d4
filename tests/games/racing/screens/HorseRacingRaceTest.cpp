// The offline race screen and results screen: a whole race from the lobby's stake to the results
// and back, paid exactly once however the race ends, the HUD's order panel, sound controls and
// language, the results' texts for each place and rule set, and the layout at every device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceSetup.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RaceAudioMix.h"
#include "games/racing/screens/HorseRacingResultsScreen.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "tests/games/racing/screens/RaceFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Core::Loc;

// What the default rules pay on a stake at a place: 2x, 1.5x, 1.25x, rounded down.
int64_t DefaultPayout(int64_t stake, int32_t place) {
    // Multiplies before dividing so that only the final fraction is lost: 25 * 3 / 2 is 37, where
    // 25 / 2 * 3 would give 36. Places from 4th on pay 0, and so does 0, the value the tests keep
    // when the runner isn't found.
    switch (place) {
        case 1:
            return stake * 2;
        case 2:
            return stake * 3 / 2;
        case 3:
            return stake * 5 / 4;
        default:
            return 0;
    }
}

// Readers for the race screen's tests. The tests work out the expected payout from the session's
// own finish order, since the place depends on the race that was run.
class RaceScreenTest : public RacingScreensTest::RaceFixture {
protected:
    size_t Celebrations() { return ui.FindByType("Celebration").size(); }
    // Returns the numbers in the tree's order, leaving out rows that aren't displayed, so one
    // comparison checks which rows are shown and how they are sorted.
    std::vector<std::string> ShownOrderNumbers() {
        std::vector<std::string> out;
        for (auto* row : ui.FindByClass("hr-order__row"))
            if (row->IsDisplayed())
                for (auto* num : Kit::UI::Query::ByClass(*row, "hr-order__num"))
                    out.push_back(static_cast<Kit::UI::Label*>(num)->Text());
        return out;
    }
};

TEST_F(RaceScreenTest, AnOfflineRaceIsStakedOncePaidOnceAndShowsItsResults) {
    // The wrapper is needed because a failed ASSERT inside a helper returns from the helper alone;
    // without it the test would go on with no race.
    ASSERT_NO_FATAL_FAILURE(StartRace(4, 50));
    // Copied now, because the session may be empty or hold another race by the time the
    // transactions are counted at the end.
    const std::string raceId = RaceSession::Current()->RaceId();
    // The stake is taken at the start: 100 - 50, under a single stake transaction for this race.
    EXPECT_EQ(Wallet().Balance(), 50);
    EXPECT_EQ(Transactions(raceId, "stake"), 1);
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR HORSE: {0}", "#4 Blaze"));
    EXPECT_EQ(Text("race-stake"), Loc::T("Stake: {0} pts", "50"));
    EXPECT_FALSE(ui.Exists("exit-button"));  // offline: no EXIT, no waiting box
    EXPECT_FALSE(ui.Exists("wait-box"));
    EXPECT_FALSE(ui.IsShown("results-button"));

    ASSERT_TRUE(RunToResults());
    ASSERT_TRUE(RaceSession::Result());
    // Finds runner 4's place from its index in the finish order: index 0 is 1st, so one is added.
    int32_t place = 0;
    const auto& finish = RaceSession::Result()->FinishOrder();
    for (size_t i = 0; i < finish.size(); ++i)
        if (finish[i].Horse.Number() == 4) place = static_cast<int32_t>(i) + 1;
    const int64_t payout = DefaultPayout(50, place);
    EXPECT_EQ(Wallet().Balance(), 50 + payout);
    // A place without a payout must leave no transaction at all, not one of zero points.
    EXPECT_EQ(Transactions(raceId, "payout"), payout > 0 ? 1 : 0);
    EXPECT_EQ(Text("race-status"), Loc::T("FINISHED"));
    EXPECT_EQ(Text("order-title"), Loc::T("FINAL ORDER"));
    EXPECT_EQ(Text("winner-you"),
              place == 1 ? Loc::T("Your horse wins!") : Loc::T("Your horse: {0}", "#4 Blaze"));
    EXPECT_EQ(Celebrations(), 1u);  // the fireworks
    EXPECT_FALSE(ui.IsShown("hud-actions"));

    // However long the player waits, nothing is paid again and the screen stays.
    ui.RunFor(10);
    EXPECT_EQ(Kit::Scenes::Current(), HorseRacingRaceScreen::Scene);
    EXPECT_EQ(Wallet().Balance(), 50 + payout);

    // The history, the activity and the results agree with the wallet.
    const auto history = RaceEconomy::History().Entries();
    // With exactly one entry the front one must be this race. The activity log below is checked in
    // the same way.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front()->RaceId(), raceId);
    EXPECT_EQ(history.front()->Position(), place);
    EXPECT_EQ(history.front()->Payout(), payout);
    const auto activity = Korvessa::Services::GameActivityLog::All();
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_EQ(activity.front().Position(), place);
    EXPECT_EQ(activity.front().Stake(), 50);
    EXPECT_EQ(activity.front().Payout(), payout);

    ASSERT_TRUE(ui.Click("results-button"));
    ASSERT_TRUE(ui.RunUntilExists("res-title", 5));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), HorseRacingResultsScreen::Scene);
    EXPECT_EQ(Text("res-horse"), "#4 Blaze");
    EXPECT_EQ(Text("res-stake"), Loc::T("{0} pts", "50"));
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", Kit::Text::N0(payout)));
    // The balance from before the stake, so the page accounts for the whole round: 100 at the
    // start, 50 staked, and the payout on top of the remaining 50.
    EXPECT_EQ(Text("res-start"), Loc::T("{0} pts", "100"));
    EXPECT_EQ(Text("res-balance"), Loc::T("{0} pts", Kit::Text::N0(50 + payout)));
    // All ten runners are listed and exactly one row is marked as the player's.
    EXPECT_EQ(ui.FindByClass("hr-result").size(), 10u);
    EXPECT_EQ(ui.FindByClass("hr-result--mine").size(), 1u);
    EXPECT_EQ(Wallet().Balance(), 50 + payout);

    ASSERT_TRUE(ui.Click("again-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), HorseRacingLobbyScreen::Scene);
    // The lobby may hold no race or another one, but not the one just played. The payout count
    // after it proves that leaving paid nothing more.
    EXPECT_FALSE(RaceSession::Current().has_value() && RaceSession::Current()->RaceId() == raceId);
    EXPECT_EQ(Wallet().Balance(), 50 + payout);
    EXPECT_EQ(Transactions(raceId, "payout"), payout > 0 ? 1 : 0);
}

// Stops a race before its results, restarts twice on the same store and expects the payout after
// the first start to be unchanged after the second.
TEST_F(RaceScreenTest, ARaceCutShortByClosingTheAppIsPaidExactlyOnceAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(StartRace(2, 50));
    const std::string raceId = RaceSession::Current()->RaceId();
    ASSERT_TRUE(ui.RunUntil([&] { return Director()->Phase() == RacePhase::Running; }, 30));
    ui.RunFor(1);
    ASSERT_FALSE(Director()->ResultsReady());
    // The result is already known while the race is still being shown, which lets the test predict
    // the payout before the interruption.
    ASSERT_TRUE(RaceSession::Result());
    int32_t place = 0;
    const auto& finish = RaceSession::Result()->FinishOrder();
    for (size_t i = 0; i < finish.size(); ++i)
        if (finish[i].Horse.Number() == 2) place = static_cast<int32_t>(i) + 1;
    // Nothing is paid yet, so whatever is added later comes from settling at the next start.
    EXPECT_EQ(Wallet().Balance(), 50);

    // The process dies mid race: memory is gone, the device's store stays.
    for (int start = 0; start < 2; ++start) {
        // The screen's objects go first, then the session and the economy's memory. What the next
        // sign-in knows about the race can therefore come only from the store.
        Kit::SceneObject::DestroySceneObjects();
        RaceSession::Clear();
        RaceEconomy::Reset();
        ASSERT_NO_FATAL_FAILURE(SignInOn(store));
        // The first pass pays what is owed, and the second must find it already paid. A 2nd place
        // brings the balance to 50 + 75 = 125 and it stays there.
        RaceEconomy::SettleUnfinished();
        EXPECT_EQ(Wallet().Balance(), 50 + DefaultPayout(50, place)) << "start " << start;
        EXPECT_EQ(Transactions(raceId, "payout"), DefaultPayout(50, place) > 0 ? 1 : 0) << "start " << start;
        EXPECT_EQ(Transactions(raceId, "stake"), 1);
    }
    // Back in the lobby no race is held, and a new one can start.
    ASSERT_TRUE(OpenLobby());
    // Settling works without putting the old race back into the session.
    EXPECT_FALSE(RaceSession::Current().has_value());
}

// Starts the race, turns to the phone layout and compares the compact panel with the director's
// order before and after a tap.
TEST_F(RaceScreenTest, InPortraitTheOrderShowsTheTopThreeAndThePlayersRunnerUntilTapped) {
    ASSERT_NO_FATAL_FAILURE(StartRace(7, 10));
    ASSERT_TRUE(ui.UseDevice("phone"));
    ASSERT_TRUE(ui.RunUntil([&] { return Director()->Phase() == RacePhase::Running; }, 30));
    ui.RunFor(0.5);
    // Read after the last frame and with no frame before the comparison, so the panel and the
    // director describe the same moment.
    const std::vector<int32_t> order = Director()->CurrentOrder();
    ASSERT_EQ(order.size(), 10u);
    const auto mine = std::find(order.begin(), order.end(), 7) - order.begin();
    std::vector<std::string> expected;
    // Gives four rows when runner 7 is outside the top three and three when it is inside, so the
    // player's runner isn't listed twice. At index 5 the rows are indexes 0, 1, 2 and 5.
    for (size_t i = 0; i < order.size(); ++i)
        if (i < 3 || static_cast<long>(i) == mine) expected.push_back(std::to_string(order[i]));
    EXPECT_TRUE(ui.HasClass("order-panel", "hr-order--compact"));
    EXPECT_EQ(ShownOrderNumbers(), expected);
    auto hints = ui.FindByClass("hr-order__hint");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(static_cast<Kit::UI::Label*>(hints[0])->Text(), Loc::T("TAP FOR ALL"));
    // The portrait hint, once per process.
    EXPECT_TRUE(ui.Exists("sideways-hint"));

    ASSERT_TRUE(ui.Click("order-panel"));
    EXPECT_EQ(ShownOrderNumbers().size(), 10u);
    EXPECT_FALSE(ui.HasClass("order-panel", "hr-order--compact"));
    // Reads the label found before the tap, so the panel has to change its text in place and not
    // build a new label.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(hints[0])->Text(), Loc::T("TAP TO CLOSE"));
    // Long enough for the portrait hint to go away by itself, without a tap.
    ui.RunFor(6);
    EXPECT_FALSE(ui.Exists("sideways-hint"));
}

// Checks the step rule on its own first, then the buttons that use it, the texts they show and the
// sounds they play.
TEST_F(RaceScreenTest, TheVolumeStepsThroughFourLevelsAndTheSoundSwitchesEverywhere) {
    // The first four pairs are the full circle. The others start between the levels: 0.95 steps
    // down as full volume does, while 0.3 and 0 go to full as 0.25 does.
    const std::vector<std::pair<float, float>> steps = {{1.0f, 0.75f}, {0.75f, 0.5f}, {0.5f, 0.25f},
                                                        {0.25f, 1.0f}, {0.3f, 1.0f},  {0.95f, 0.75f},
                                                        {0.0f, 1.0f}};
    for (const auto& [from, to] : steps) EXPECT_FLOAT_EQ(HorseRacingRaceScreen::NextVolume(from), to) << from;

    ASSERT_NO_FATAL_FAILURE(StartRace(1, 10));
    ASSERT_TRUE(ui.RunUntilExists("volume-button", 5));
    // Opens the camera menu, which stays open through the sound presses until a camera is picked
    // at the end.
    ASSERT_TRUE(ui.Click("camera-toggle"));
    // The mix settings are shared, so the volume is set to a known level before the presses are
    // counted.
    AudioMixSettings::Current().SetMaster(1.0f);
    // Four presses go 0.75, 0.5, 0.25 and back to 1, so the circle closes; the fifth below starts
    // it again at 75%.
    for (int press = 0; press < 4; ++press) ASSERT_TRUE(ui.Click("volume-button"));
    EXPECT_FLOAT_EQ(AudioMixSettings::Current().Master(), 1.0f);
    EXPECT_EQ(Text("volume-button"), Loc::T("VOLUME") + " 100%");
    ASSERT_TRUE(ui.Click("volume-button"));
    EXPECT_EQ(Text("volume-button"), Loc::T("VOLUME") + " 75%");
    auto* audio = HorseRacePresenter::Find()->Audio();
    ASSERT_TRUE(audio);
    // One tap sound for each of the five volume presses. Opening the menu must not have added one.
    EXPECT_EQ(std::count(audio->PlayedCues().begin(), audio->PlayedCues().end(), AudioCue::UiTap), 5);

    EXPECT_EQ(Text("mute-button"), Loc::T("SOUND ON"));
    ASSERT_TRUE(ui.Click("mute-button"));
    EXPECT_FALSE(AudioMixSettings::Current().Enabled());
    EXPECT_EQ(Text("mute-button"), Loc::T("SOUND OFF"));
    // Two buttons show the same switch, so each must follow a change made with the other: one
    // turns the sound off here and the other turns it on again.
    EXPECT_EQ(Text("sound-button"), Loc::T("SOUND OFF"));
    ASSERT_TRUE(ui.Click("sound-button"));
    EXPECT_TRUE(AudioMixSettings::Current().Enabled());
    EXPECT_EQ(Text("mute-button"), Loc::T("SOUND ON"));
    // Switching off and on again adds a single tap sound to the five, not two.
    EXPECT_EQ(std::count(audio->PlayedCues().begin(), audio->PlayedCues().end(), AudioCue::UiTap), 6);

    // A camera picked from the menu (still open) is announced by its sound and named on the toggle.
    ASSERT_TRUE(ui.Click("camera-finish"));
    EXPECT_FALSE(ui.HasClass("camera-menu", "hr-cam__menu--open"));
    EXPECT_EQ(audio->PlayedCues().back(), AudioCue::CameraSwitch);
    EXPECT_EQ(Text("camera-toggle"), Loc::T("CAMERA") + ": " + Loc::T("FINISH"));
    EXPECT_TRUE(ui.HasClass("camera-finish", "hr-cam__item--active"));
}

TEST_F(RaceScreenTest, HidingTheHudLastsIntoTheNextRace) {
    ASSERT_NO_FATAL_FAILURE(StartRace(1, 10));
    ASSERT_TRUE(ui.Click("hide-button"));
    EXPECT_FALSE(ui.IsShown("info-panel"));
    EXPECT_FALSE(ui.IsShown("order-panel"));
    EXPECT_EQ(Text("hide-button"), Loc::T("SHOW"));
    // Binding the scene again builds the screen anew, so the hidden state has to be kept outside
    // the screen's own elements.
    ASSERT_TRUE(ui.BindScene(HorseRacingRaceScreen::Scene));
    ui.RunFor(0.1);
    EXPECT_FALSE(ui.IsShown("info-panel"));
    EXPECT_EQ(Text("hide-button"), Loc::T("SHOW"));
    // The kept state must also be reversible on the new screen, not just copied to it.
    ASSERT_TRUE(ui.Click("hide-button"));
    EXPECT_TRUE(ui.IsShown("info-panel"));
}

TEST_F(RaceScreenTest, ALanguageChangeMidRaceRewritesTheStatusAndKeepsTheBannerHidden) {
    ASSERT_NO_FATAL_FAILURE(StartRace(3, 10));
    // Waits for the running phase, so that the status has a text of its own to be rewritten during
    // the race.
    ASSERT_TRUE(ui.RunUntil([&] { return Director()->Phase() == RacePhase::Running; }, 30));
    ui.Step();
    // A local race is no broadcast.
    EXPECT_EQ(Text("race-status"), "OFFLINE");
    Loc::Set(Korvessa::Core::Language::Chinese);
    ui.Step();
    // Written out in full, so that the check doesn't depend on the same lookup the screen uses.
    // The language button names the language a tap would lead to.
    EXPECT_EQ(Text("race-status"), "离线");
    EXPECT_EQ(Text("lang-button"), "English");
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR HORSE: {0}", Loc::Runner("#3 Storm")));
    // Rewriting the texts must not bring up the winner's banner while the race is still running.
    EXPECT_FALSE(ui.IsShown("winner-banner"));
    EXPECT_EQ(Text("mute-button"), Loc::T("SOUND ON"));
}

// Binds the race scene without a round in the session: a single state panel takes the place of the
// HUD, whose status label must not exist.
TEST_F(RaceScreenTest, WithoutARoundTheScreenLeadsBackToTheLobby) {
    ASSERT_TRUE(ui.BindScene(HorseRacingRaceScreen::Scene));
    ui.RunFor(0.1);
    EXPECT_EQ(ui.FindByType("StatePanel").size(), 1u);
    EXPECT_FALSE(ui.Exists("race-status"));
}

// The shown elements of the camera bar that the element's box overlaps.
std::vector<std::string> CoveredInCameraBar(const Kit::Testing::UiDriver& ui, const Kit::UI::Element& over) {
    std::vector<std::string> covered;
    const Kit::UI::Element* bar = ui.Find("camera-bar");
    // A layout without a camera bar has nothing to cover, so the list stays empty and the callers'
    // checks pass.
    if (!bar) return covered;
    const Kit::UI::RectF a = over.WorldBound();
    // Walks from the element up to the bar, since an element inside a hidden parent keeps its own
    // display flag and would otherwise count as shown.
    auto displayed = [bar](const Kit::UI::Element* e) {
        for (; e && e != bar; e = e->Parent())
            if (!e->IsDisplayed()) return false;
        return true;
    };
    // Visits everything under the bar. The cast is there because the query takes a mutable
    // element; nothing is changed through it.
    for (const Kit::UI::Element* e :
         Kit::UI::Query::Where(*const_cast<Kit::UI::Element*>(bar), [](Kit::UI::Element&) { return true; })) {
        // Unnamed elements are skipped, because the result is a list of names meant for the
        // failure message.
        if (e == bar || e->Name().empty() || !displayed(e)) continue;
        const Kit::UI::RectF b = e->WorldBound();
        if (b.width <= 0 || b.height <= 0) continue;
        // The boxes must overlap on both axes. The comparisons are strict, so boxes that merely
        // touch don't count: one ending at x 10 and another starting at x 10 are clear of each
        // other.
        if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
            covered.push_back(e->Name());
    }
    return covered;
}

// The first callback brings the screen to a running race and opens the menu, and the second
// inspects it. The hint is therefore checked against the camera bar with the menu closed and again
// with it open.
TEST_F(RaceScreenTest, TheRaceHudLaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase& c) {
            // A new player for each screen, so the stakes of earlier cases don't use up the
            // balance or leave a race behind.
            ASSERT_NO_FATAL_FAILURE(FreshPlayer());
            HorseRacingRaceScreen::Reset();  // the portrait hint shows in every case
            ASSERT_NO_FATAL_FAILURE(StartRaceHere(5, 10));
            ASSERT_TRUE(ui.RunUntil([&] { return Director()->Phase() == RacePhase::Running; }, 30));
            // The one-time portrait hint stands clear of the camera pill and the sound buttons.
            ui.RunFor(0.1);
            if (const auto* hint = ui.Find("sideways-hint")) {
                EXPECT_THAT(CoveredInCameraBar(ui, *hint), testing::IsEmpty()) << c.Label();
            }
            if (auto* toggle = ui.Find<Kit::UI::Button>("camera-toggle")) toggle->Click();  // the menu open
        },
        [&](const TestSupport::ScreenCase& c) {
            // The layout check returns its findings as a list, so a failure prints them all.
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            if (const auto* hint = ui.Find("sideways-hint")) {
                EXPECT_THAT(CoveredInCameraBar(ui, *hint), testing::IsEmpty()) << c.Label() << " (menu open)";
            }
            // Pictures are saved only when a folder is given. The name carries the profile and the
            // language, so the cases don't overwrite each other.
            if (const std::string dir = TestSupport::FramesFolder(); !dir.empty())
                ui.SaveScreenshot(dir + "/race_" + c.profile + "_" + c.languageCode + ".png");
        },
        0.3);
}

// ---- results of a local round ----------------------------------------------------------------

class ResultsScreenTest : public RacingScreensTest::RaceFixture {
protected:
    // A finished round on runner 4 at `place` of ten, staked 50 from 100, settled as the rules pay.
    RaceSettlementRecordPtr Settled(int32_t place, int64_t payout, int64_t ending) {
        // Goes through the real set-up, so the wallet is really staked and the session holds a
        // real configuration with its race id.
        RaceSetup setup(&Wallet());
        setup.SelectHorse(4);
        setup.SelectStake(50);
        auto started = setup.StartRace();
        EXPECT_TRUE(started.Success);
        // An ASSERT can't be used in a function that returns a value, so a failed start is
        // reported by the EXPECT and leaves here with null.
        if (!started.Configuration) return nullptr;
        RaceSession::Begin(*started.Configuration, RaceSeed(1));
        std::vector<SettledFinish> order;
        // The next number for the places the player doesn't take. Number 4 is skipped because
        // Blaze has it: with place 2 the order is 1, 4, 2, 3, 5 and on to 10.
        int32_t other = 1;
        for (int32_t p = 1; p <= 10; ++p) {
            if (p == place) {
                order.push_back({p, 4, "Blaze", 20.0 + p});
                continue;
            }
            if (other == 4) ++other;
            order.push_back({p, other, "Runner " + std::to_string(other), 20.0 + p});
            ++other;
        }
        // The payout and the ending balance are the caller's figures and go into the record alone;
        // this helper doesn't pay them into the wallet.
        auto record = std::make_shared<const RaceSettlementRecord>(
            started.Configuration->RaceId(), RaceSeed(1), 4, "Blaze", 50, place, payout, 100, ending, order);
        // The results screen finds the round through the session, so this has to come before the
        // screen is opened.
        RaceSession::SetSettlement(record);
        return record;
    }
    void OpenResults() {
        ASSERT_TRUE(ui.BindScene(HorseRacingResultsScreen::Scene));
        ui.RunFor(0.2);
    }
};

// The title and its winning style follow the place, while the net figure and its colour follow the
// money. The last row separates the two: a winner who is paid nothing still reads WINNER, with a
// loss of 50.
TEST_F(ResultsScreenTest, TitleSubtitleAndNoteFollowThePlaceAndTheRules) {
    struct Case {
        const char* name;
        int32_t place;
        int64_t payout;
        bool noPaidPlace;
        std::string title;
        std::string subtitle;
        bool win;
        std::string net;
        std::string note;
    };
    // The unit word follows the operator's currency.
    const std::string defaultNote =
        "1st pays 2x, 2nd 1.5x, 3rd 1.25x your stake (fractions round down). Below 3rd pays nothing.";
    // The net is the payout less the stake of 50. Third place shows the rounding: 62.5 becomes 62,
    // hence +12.
    const std::vector<Case> cases = {
        {"win", 1, 100, false, "WINNER", "YOU FINISHED 1ST WITH #4 BLAZE", true, "+50", defaultNote},
        {"second", 2, 75, false, "2ND PLACE", "YOUR HORSE: #4 BLAZE", false, "+25", defaultNote},
        {"third", 3, 62, false, "3RD PLACE", "YOUR HORSE: #4 BLAZE", false, "+12", defaultNote},
        {"unplaced", 7, 0, false, "RACE COMPLETE", "YOUR HORSE: #4 BLAZE", false, "-50", defaultNote},
        {"nothing paid", 1, 0, true, "WINNER", "YOU FINISHED 1ST WITH #4 BLAZE", true, "-50",
         "Nothing is paid back in this game right now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row stakes 50 and counts on a start of 100, so the player is made anew every time.
        ASSERT_NO_FATAL_FAILURE(FreshPlayer());
        if (c.noPaidPlace) {
            Korvessa::Services::ApiConfig config;
            Korvessa::Services::ApiGame game;
            game.id = "horse-racing";
            game.enabled = true;
            // First place at 0/1 is a rule that exists and pays nothing, which must change the
            // note and not the title.
            game.payoutList = {{1, 0, 1}};
            config.games.push_back(game);
            Korvessa::Services::RemoteConfig::Apply(config);
            ui.Step();
        }
        // 50 points are left after the stake, so the ending balance is 50 plus the payout.
        Settled(c.place, c.payout, 50 + c.payout);
        ASSERT_NO_FATAL_FAILURE(OpenResults());
        EXPECT_EQ(Text("res-title"), c.title);
        EXPECT_EQ(ui.HasClass("res-title", "hr-state-title--win"), c.win);
        EXPECT_EQ(Text("res-subtitle"), c.subtitle);
        EXPECT_EQ(Text("res-net-big"), c.net);
        EXPECT_EQ(ui.HasClass("res-net", "hr-value--gain"), c.net.starts_with("+"));
        EXPECT_EQ(ui.HasClass("res-net", "hr-value--loss"), c.net.starts_with("-"));
        // Builds the expected ordinal. The plain "th" is right for 4 to 10, which covers a field
        // of ten.
        EXPECT_EQ(Text("res-position"), std::to_string(c.place) +
                                            (c.place == 1   ? "st"
                                             : c.place == 2 ? "nd"
                                             : c.place == 3 ? "rd"
                                                            : "th") +
                                            " of 10");
        // Compares the end of the note only, so other text may stand before the rules.
        EXPECT_THAT(Text("res-note"), testing::EndsWith(c.note));
        // The rules are shared by the process, so they are put back before the next row or test
        // can read them.
        Korvessa::Services::RemoteConfig::Reset();
    }
}

TEST_F(ResultsScreenTest, ChineseShowsThePlaceFormAndTheRulesInChinese) {
    // Set before the screen opens, so this covers building the page in Chinese, not switching it
    // while it is shown.
    Loc::Set(Korvessa::Core::Language::Chinese);
    Settled(2, 75, 125);
    ASSERT_NO_FATAL_FAILURE(OpenResults());
    EXPECT_EQ(Text("res-position"), "第 2 名（共 10 位）");
    // Written out in full: the whole sentence has its own Chinese form, with the places and
    // multipliers set into it.
    EXPECT_EQ(Text("res-note"),
              "返还均为整数积分：第1名 x2，第2名 x1.5，第3名 x1.25（小数向下取整）。其余名次没有返还。");
    EXPECT_EQ(Text("res-title"), Loc::T("2ND PLACE"));
}

// Opens the page on the device's record of 2nd place and 75 points, then replaces it with one of
// 1st place and 100 points for the same race.
TEST_F(ResultsScreenTest, AServerCorrectionReplacesEveryFigure) {
    auto device = Settled(2, 75, 125);
    ASSERT_NO_FATAL_FAILURE(OpenResults());
    EXPECT_EQ(Text("res-balance"), Loc::T("{0} pts", "125"));
    // Keeps the race id, the seed and the finish order. The order still has Blaze second, so the
    // new title has to come from the record's own place.
    auto corrected = std::make_shared<const RaceSettlementRecord>(
        device->RaceId(), device->Seed(), 4, "Blaze", 50, 1, 100, 100, 150, device->FinishOrder());
    // The session gets the new record before the event is raised, so a listener that reads the
    // session finds the corrected figures there.
    RaceSession::SetSettlement(corrected);
    RaceEconomy::SettlementCorrected().Raise(corrected);
    // One frame is enough for the open page to change; it isn't bound again.
    ui.Step();
    EXPECT_EQ(Text("res-title"), "WINNER");
    EXPECT_EQ(Text("res-payout"), Loc::T("{0} pts", "100"));
    EXPECT_EQ(Text("res-net-big"), "+50");
    EXPECT_EQ(Text("res-balance"), Loc::T("{0} pts", "150"));
}

// No round was settled, so the page shows one state panel and none of its figures.
TEST_F(ResultsScreenTest, WithNothingToShowItLeadsBackToTheLobby) {
    ASSERT_NO_FATAL_FAILURE(OpenResults());
    EXPECT_EQ(ui.FindByType("StatePanel").size(), 1u);
    EXPECT_FALSE(ui.Exists("res-title"));
}

// Leaving by the home button must also drop the round from the session, so that no finished race
// is still held on the home screen.
TEST_F(ResultsScreenTest, HomeClearsTheRoundAndGoesHome) {
    Settled(3, 62, 112);
    ASSERT_NO_FATAL_FAILURE(OpenResults());
    ASSERT_TRUE(ui.Click("home-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    EXPECT_FALSE(RaceSession::Current().has_value());
}

TEST_F(ResultsScreenTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // Every screen gets a new player, since settling a round stakes 50 from the wallet
            // each time.
            ASSERT_NO_FATAL_FAILURE(FreshPlayer());
            Settled(2, 75, 125);
            ASSERT_NO_FATAL_FAILURE(OpenResults());
        },
        "results");
}

}  // namespace
