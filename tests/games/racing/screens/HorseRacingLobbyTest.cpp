// The offline horse lobby: runner and stake picks, the summary's hints, the payout tile and
// medals, the start that stakes the wallet once, and the runner art.

#include <gtest/gtest.h>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/JockeyModelSet.h"
#include "games/racing/screens/HorseCard.h"
#include "games/racing/screens/LobbyExtras.h"
#include "games/racing/screens/RunnerArt.h"
#include "kit/core/Image.h"
#include "kit/core/Resources.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Button.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/Pickers.h"
#include "tests/games/racing/screens/LobbyFixture.h"
#include "tests/support/ScreenMatrix.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Core::Loc;
using RacingScreensTest::LobbyFixture;

// Helpers shared by the lobby tests. The tests drive the screen by element names through the
// fixture's driver and then compare three things: the texts shown, the set-up behind the screen
// and the wallet.
class HorseLobbyTest : public LobbyFixture {
protected:
    // An element that isn't in the tree counts as not enabled, so a false result covers both a
    // missing control and a disabled one.
    bool Enabled(std::string_view name) {
        auto* e = ui.Find(name);
        return e && e->EnabledInHierarchy();
    }
    // Spends from the wallet so that only `left` remains.
    void LeaveBalance(int64_t left) {
        // The helper can only lower the balance. From 100, leaving 30 spends 70, while leaving 100
        // gives a spend of 0 and touches no transaction.
        const int64_t spend = Wallet().Balance() - left;
        if (spend > 0) {
            ASSERT_TRUE(Wallet().TrySpend(spend, "test", "test-spend").Success);
        }
        // Runs a frame so that an open lobby can react to the new balance before the test reads
        // it.
        ui.Step();
    }
};

// Runs the fixture's set-up again for each row, sets the balance before the lobby opens, taps what
// the row names and then compares the summary with the row. The confirm box and the start button
// must become available together.
TEST_F(HorseLobbyTest, TheSummaryHintFollowsWhatIsStillMissing) {
    struct Case {
        const char* name;
        int64_t balance;
        int32_t runner;     // 0: none tapped
        const char* stake;  // nullptr: none tapped
        std::string hint;   // "" with the hint hidden when ready
        bool ready;
        std::string horse;
    };
    // A missing runner leaves the hint empty even with a stake picked. Once a runner is chosen the
    // hint asks for the stake, or names the smallest one when the balance of 5 can't reach it.
    const std::vector<Case> cases = {
        {"nothing picked", 100, 0, nullptr, "", false, "Pick a horse"},
        {"runner only", 100, 4, nullptr, "Choose a stake to continue.", false, "Blaze"},
        {"stake only", 100, 0, "stake-25", "", false, "Pick a horse"},
        {"runner and stake", 100, 2, "stake-50", "", true, "Lightning"},
        {"below every stake", 5, 3, nullptr,
         Loc::T("Not enough points: the smallest stake is {0} pts.", "10"), false, "Storm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LeaveBalance(c.balance);
        ASSERT_TRUE(OpenLobby());
        if (c.runner) {
            ASSERT_TRUE(ui.Click("runner-" + std::to_string(c.runner)));
        }
        if (c.stake) {
            ASSERT_TRUE(ui.Click(c.stake));
        }
        EXPECT_EQ(Text("sum-horse"), c.horse);
        EXPECT_EQ(ui.IsShown("sum-confirm"), c.ready);
        EXPECT_EQ(Enabled("start-button"), c.ready);
        // When the lobby is ready the hint is hidden, so its text is compared only for the rows
        // that aren't ready.
        if (!c.ready) {
            EXPECT_EQ(Text("sum-hint"), c.hint);
        }
        // The amount is read from the name: "stake-25" from index 6 is 25. A stake equal to the
        // balance is allowed, so 100 points enable all four, while 5 points enable none.
        for (const char* stake : {"stake-10", "stake-25", "stake-50", "stake-100"})
            EXPECT_EQ(Enabled(stake),
                      c.balance >= 10 && c.balance >= std::stoll(std::string(stake).substr(6)))
                << stake;
    }
}

// Picks two runners in a row, so the test also proves that the first card loses its selection, its
// class and its gallop when the second is tapped.
TEST_F(HorseLobbyTest, CardsAndBadgeFollowThePickedRunner) {
    ASSERT_TRUE(OpenLobby());
    EXPECT_EQ(Text("bet-number"), "?");
    ASSERT_TRUE(ui.Click("runner-7"));
    ASSERT_TRUE(ui.Click("runner-2"));
    EXPECT_EQ(Text("bet-number"), "2");
    for (HorseCard* card : Screen()->Cards()) {
        EXPECT_EQ(card->IsSelected(), card->Horse().Number() == 2) << card->Horse().Number();
        EXPECT_EQ(card->HasClass("hr-horse--selected"), card->Horse().Number() == 2);
        EXPECT_EQ(card->Art()->IsGalloping(), card->Horse().Number() == 2);
    }
    // Guards the loop above, which would pass without checking anything if the screen had no
    // cards.
    ASSERT_EQ(Screen()->Cards().size(), 10u);
    EXPECT_EQ(Screen()->Setup()->SelectedHorse()->Number(), 2);
}

TEST_F(HorseLobbyTest, ThePayoutTileShowsEachPaidPlaceForTheStake) {
    ASSERT_TRUE(OpenLobby());
    // Searches the tree again at each call, so the same lambda reads the dashes before the stake
    // is picked and the amounts after it.
    auto amounts = [&] {
        std::vector<std::string> out;
        for (auto* e : ui.FindByClass("lb-pay__amount"))
            out.push_back(static_cast<Kit::UI::Label*>(e)->Text());
        return out;
    };
    EXPECT_EQ(amounts(), (std::vector<std::string>{"-", "-", "-"}));
    ASSERT_TRUE(ui.Click("stake-25"));
    auto with = [&](const char* n) { return Loc::T("{0} pts", n); };
    // A stake of 25 gives 50 at x2, 37 from 37.5 at x1.5 and 31 from 31.25 at x1.25. Fractions are
    // dropped, not rounded to the nearest point.
    EXPECT_EQ(amounts(), (std::vector<std::string>{with("50"), with("37"), with("31")}));
    std::vector<std::string> times;
    for (auto* e : ui.FindByClass("lb-pay__times")) times.push_back(static_cast<Kit::UI::Label*>(e)->Text());
    EXPECT_EQ(times, (std::vector<std::string>{"x2", "x1.5", "x1.25"}));
}

// More paid places than the lobby has room for: five rules must give four medals and three payout
// rows, with the fourth medal sharing the third one's style.
TEST_F(HorseLobbyTest, RulesPayingFivePlacesShowFourMedalsAndThreePayoutRows) {
    Korvessa::Services::ApiConfig config;
    Korvessa::Services::ApiGame game;
    game.id = "horse-racing";
    game.enabled = true;
    // An entry reads as a place followed by its multiplier as a fraction. {3, 3, 2} is 3/2 for
    // third place, and {4, 1, 1} is the x1 expected on the fourth medal.
    game.payoutList = {{1, 3, 1}, {2, 2, 1}, {3, 3, 2}, {4, 1, 1}, {5, 1, 2}};
    config.games.push_back(game);
    // The rules go in before the lobby opens, so the screen is built from them.
    Korvessa::Services::RemoteConfig::Apply(config);
    ASSERT_TRUE(OpenLobby());
    const auto medals = ui.FindByClass("lb-medal");
    ASSERT_EQ(medals.size(), 4u);
    EXPECT_TRUE(medals[2]->HasClass("lb-medal--3"));
    EXPECT_TRUE(medals[3]->HasClass("lb-medal--3"));
    EXPECT_EQ(static_cast<Kit::UI::Label*>(medals[3]->ChildAt(1))->Text(), "x1");
    EXPECT_EQ(ui.FindByClass("lb-pay").size(), 3u);
}

TEST_F(HorseLobbyTest, TheBalanceFallingBelowTheStakeClearsIt) {
    ASSERT_TRUE(OpenLobby());
    // The runner is needed for the hint checked below: with no runner picked the hint would be
    // empty instead of asking for a stake.
    ASSERT_TRUE(ui.Click("runner-1"));
    ASSERT_TRUE(ui.Click("stake-50"));
    ASSERT_EQ(Screen()->Setup()->SelectedStake(), 50);
    // Leaves 30 of the 100 points while the screen is open, so the picked 50 is out of reach and
    // 25 still isn't.
    LeaveBalance(30);
    // The set-up and the segmented control each hold the choice, so both must drop it, or the
    // screen would show a stake that the start no longer has.
    EXPECT_FALSE(Screen()->Setup()->SelectedStake());
    EXPECT_FALSE(ui.Find<Korvessa::UI::SegmentedControl>("stake")->SelectedId());
    EXPECT_EQ(Text("sum-hint"), "Choose a stake to continue.");
    EXPECT_FALSE(Enabled("stake-50"));
    EXPECT_TRUE(Enabled("stake-25"));
}

// Selects on the control directly, because with 40 points the 100 option is out of reach for a
// tap. After the refusal the control must agree with the set-up again, and the earlier 25 must
// survive in both.
TEST_F(HorseLobbyTest, AStakeTheSetUpRefusesPutsTheControlBack) {
    LeaveBalance(40);
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("stake-25"));
    auto* stake = ui.Find<Korvessa::UI::SegmentedControl>("stake");
    stake->Select("100", true);  // not affordable: refused
    EXPECT_EQ(stake->SelectedId(), "25");
    EXPECT_EQ(Screen()->Setup()->SelectedStake(), 25);
}

TEST_F(HorseLobbyTest, StartStakesTheWalletOnceAndOpensTheRace) {
    ASSERT_TRUE(OpenLobby());
    // Kept from before the start, since the session is checked against it and the lobby holds a
    // different id once the player returns.
    const std::string raceId = Screen()->Setup()->RaceId();
    ASSERT_TRUE(ui.Click("runner-3"));
    ASSERT_TRUE(ui.Click("stake-25"));
    auto* start = ui.Find<Kit::UI::Button>("start-button");
    ASSERT_TRUE(start);
    // Both clicks go straight to the button with no frame between them, so the first one must
    // block the second by itself.
    start->Click();
    start->Click();  // the second tap of a quick double tap
    EXPECT_FALSE(start->EnabledInHierarchy());
    int stakes = 0;
    // Each matching entry adds 1, as the comparison yields a bool. The request id is built from
    // the race id, which ties the stake to this one race.
    for (const auto& t : Wallet().History()) stakes += t.RequestId() == "horse-racing:" + raceId + ":stake";
    EXPECT_EQ(stakes, 1);
    ASSERT_TRUE(RaceSession::Current());
    EXPECT_EQ(RaceSession::Current()->RaceId(), raceId);
    EXPECT_EQ(RaceSession::Current()->SelectedHorse().Number(), 3);
    EXPECT_EQ(RaceSession::Current()->Stake(), 25);

    // The race runs to its finish and settles the round once; the results lead back to the lobby.
    // The race opens under the loading overlay, its pictures and show made a step a frame.
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "HorseRacing_Race"; }, 5));
    // While the race is under way only the stake has left the wallet: 100 - 25 = 75.
    EXPECT_EQ(Wallet().Balance(), 100 - 25);
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    ASSERT_TRUE(RaceSession::Settlement());
    // The place isn't fixed by the test, so the payout is taken from the settlement. The balance
    // checks after it show that neither opening the results nor leaving them pays again.
    const int64_t payout = RaceSession::Settlement()->Payout();
    EXPECT_EQ(Wallet().Balance(), 100 - 25 + payout);
    ASSERT_TRUE(ui.Click("results-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "HorseRacing_Results");
    EXPECT_EQ(Wallet().Balance(), 100 - 25 + payout);
    ASSERT_TRUE(ui.Click("again-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "HorseRacing_Lobby");
    // A new id means a new set-up, so the next start can't be mistaken for the round that was just
    // settled.
    EXPECT_NE(Screen()->Setup()->RaceId(), raceId);
    EXPECT_EQ(Wallet().Balance(), 100 - 25 + payout);
}

TEST_F(HorseLobbyTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(OpenLobby());
            // The longest name and the widest amounts; the stake is picked in code since on small
            // screens its option lies below the fold.
            ASSERT_TRUE(Screen()->Setup()->SelectHorse(2));
            // The largest stake, equal to the whole starting balance, which brings the widest
            // payouts as well: 200, 150 and 125.
            ASSERT_TRUE(Screen()->Setup()->SelectStake(100));
        },
        "horse_lobby");
}

// The new tree must not carry over the old runner or stake, and the set-up that is thrown away
// must not cost anything.
TEST_F(HorseLobbyTest, ALanguageChangeBuildsTheScreenAgainWithANewSetUp) {
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("runner-4"));
    ASSERT_TRUE(ui.Click("stake-10"));
    const std::string before = Screen()->Setup()->RaceId();
    Loc::Set(Korvessa::Core::Language::Chinese);
    ui.RunFor(0.1);
    ASSERT_TRUE(Screen()->Setup());
    EXPECT_NE(Screen()->Setup()->RaceId(), before);
    EXPECT_FALSE(Screen()->Setup()->SelectedHorse());
    // The expected texts are looked up after the switch, so they are compared in the new language.
    EXPECT_EQ(Text("sum-horse"), Loc::T("Pick a horse"));
    EXPECT_EQ(Text("start-button"), Loc::T("START RACE"));
    EXPECT_EQ(Wallet().Balance(), 100);  // nothing was staked
    ASSERT_TRUE(ui.Click("runner-4"));   // the new tree answers taps
    EXPECT_EQ(Screen()->Setup()->SelectedHorse()->Number(), 4);
}

TEST_F(HorseLobbyTest, BackGoesHome) {
    ASSERT_TRUE(OpenLobby());
    auto* header = ui.Find<Korvessa::UI::ScreenHeader>("header");
    ASSERT_TRUE(header);
    ASSERT_TRUE(ui.Click(*header->BackButton()));
    ui.RunFor(0.1);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
}

TEST_F(HorseLobbyTest, JockeysAreWarmedOnePerTickWhileTheLobbyIsShown) {
    // A small packaged set with a recolouring mask, so that warming has textures to pool.
    auto set = std::make_shared<JockeyModelSet>();
    set->mesh = Kit::Gfx::Mesh::Create("Jockey");
    // Four bytes a pixel at 8 by 8, so 256 bytes in each buffer; the texture and its mask must be
    // the same size as the pixels given here.
    const std::vector<uint8_t> grey(8 * 8 * 4, 128), mask(8 * 8 * 4, 255);
    set->baseTexture = Kit::Gfx::Texture::FromPixels(8, 8, grey);
    set->maskTexture = Kit::Gfx::Texture::FromPixels(8, 8, mask);
    set->blockForSize = 8;
    set->blockSize = 0;
    // Replaces the shared model set for the whole process, which is why the test ends with a
    // reset.
    JockeyModelSet::Override(set);
    ASSERT_TRUE(ui.BindScene(HorseRacingLobbyScreen::Scene));
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    // The counter is compared as a difference, so the test doesn't depend on how much was warmed
    // while the scene was being bound.
    const int32_t first = screen->Warmed();
    ui.RunFor(0.08);
    const int32_t next = screen->Warmed();
    // A short run may add two at most. Making all the textures at once would fail here.
    EXPECT_LE(next - first, 2);
    EXPECT_GE(next, first);
    ui.RunFor(1.2);
    EXPECT_EQ(screen->Warmed(), 11);
    EXPECT_EQ(JockeyModelSet::PoolSize(), 10);  // one texture per runner in its silks
    // Asks again for each runner's texture in its own colours. It must come from the pool, so the
    // size stays at 10 afterwards.
    for (int32_t n = 1; n <= 10; ++n)
        EXPECT_TRUE(JockeyModelSet::IsShared(JockeyModelSet::CreateTexture(n, HorseColors::For(n)).get()));
    EXPECT_EQ(JockeyModelSet::PoolSize(), 10);
    JockeyModelSet::Reset();
}

TEST_F(HorseLobbyTest, TheRecordShowsTilesOnlyForThisGame) {
    using Korvessa::Services::GameActivityEntry;
    using Korvessa::Services::GameActivityLog;
    // Starts with a round of another game only, which must leave the horse lobby with its single
    // title tile.
    std::vector<GameActivityEntry> rounds = {{"dog-racing", "Dog Racing", "#2 Rex", 1, 10, 20, 1, "d1"}};
    // The source holds the vector by reference, so the rounds added further down are seen the next
    // time the tiles are filled.
    GameActivityLog::Register("test", [&rounds] { return rounds; });
    ASSERT_TRUE(OpenLobby());
    EXPECT_EQ(ui.FindByClass("lb-stat").size(), 1u);
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.FindByClass("lb-stat__key")[0])->Text(), "YOUR RECORD");

    rounds.insert(rounds.begin(),
                  GameActivityEntry{"horse-racing", "Horse Racing", "#3 Storm", 2, 20, 30, 2, "h1"});
    rounds.push_back({"horse-racing", "Horse Racing", "#1 Thunder", 5, 40, 0, 0, "h0"});
    auto* stats = ui.Find("lb-stats");
    // Fills the container that already holds the title tile from the first pass; exactly four
    // values must come out for the two horse rounds.
    LobbyExtras::FillStats(stats, "horse-racing");
    std::vector<std::string> values, notes;
    for (auto* e : ui.FindByClass("lb-stat__value"))
        values.push_back(static_cast<Kit::UI::Label*>(e)->Text());
    for (auto* e : ui.FindByClass("lb-stat__note")) notes.push_back(static_cast<Kit::UI::Label*>(e)->Text());
    // The 2nd place paid more than its stake: a win by the log's count, one of two rounds.
    EXPECT_EQ(values, (std::vector<std::string>{"2", "1", "2ND", "-30"}));
    EXPECT_EQ(notes[0], Loc::T("{0}% wins", 50));
    EXPECT_EQ(notes[1], Loc::T("{0} podium", 1));
    EXPECT_EQ(notes[2], Loc::T("{0} pts", "+10"));
    EXPECT_EQ(ui.FindByClass("lb-stat--extra").size(), 2u);
}

TEST(RunnerArtTest, WithoutAPhotoItStepsFramesWhileGallopingAndRestsOnFrameTwo) {
    RunnerArt art(Kit::Color(1, 0, 0, 1), false, 0);
    EXPECT_FALSE(art.IsPhoto());
    EXPECT_EQ(art.Frame(), 2);
    // Indexes wrap into 0 to 5 on both sides: 6 becomes 0, 13 becomes 1, and -1 and -7 become 5.
    // The added 6 is needed because % keeps the sign of a negative number in C++.
    for (int index : {-1, 5, 6, 13, -7}) {
        art.ShowFrame(index);
        EXPECT_EQ(art.Frame(), ((6 + index % 6) % 6)) << index;
    }
    // The last frame shown was 5, so this proves that stopping returns to the resting frame.
    art.SetGalloping(false);
    EXPECT_EQ(art.Frame(), 2);
    EXPECT_TRUE(art.Runner()->Style().backgroundImage->texture);
    // Each channel moves 35% of the way to 1, alpha included: 0.2 + 0.8 * 0.35 = 0.48 and 0.5 +
    // 0.5 * 0.35 = 0.675.
    const Kit::Color lit = RunnerArt::Lighten(Kit::Color(0.2f, 0.4f, 1.0f, 0.5f), 0.35f);
    EXPECT_NEAR(lit.r, 0.48f, 1e-5);
    EXPECT_NEAR(lit.g, 0.61f, 1e-5);
    EXPECT_NEAR(lit.b, 1.0f, 1e-5);
    EXPECT_NEAR(lit.a, 0.675f, 1e-5);
}

TEST(RunnerArtTest, APackagedPhotoOnlyTogglesItsClass) {
    TestSupport::TempDataFolder folder;
    std::filesystem::create_directories(folder.Path() / "UI" / "Runners");
    // 4 by 4 pixels at four bytes each make the 64 bytes.
    const Kit::Image picture{4, 4, std::vector<uint8_t>(64, 200)};
    ASSERT_TRUE(picture.WritePng(folder.Path() / "UI" / "Runners" / "horse_3.png"));
    Kit::Resources::SetOverlay(folder.Path());
    // Both are built while the overlay is in place, and only runner 3 has a picture there. The
    // overlay is removed before the checks, so the choice between photo and frames must be made on
    // construction.
    RunnerArt photo(Kit::Color(0, 1, 0, 1), false, 3);
    RunnerArt frames(Kit::Color(0, 1, 0, 1), false, 4);
    Kit::Resources::SetOverlay(std::nullopt);
    EXPECT_TRUE(photo.IsPhoto());
    EXPECT_TRUE(photo.HasClass("hr-art--photo"));
    photo.SetGalloping(true);
    EXPECT_TRUE(photo.HasClass("hr-art--on"));
    photo.SetGalloping(false);
    EXPECT_FALSE(photo.HasClass("hr-art--on"));
    EXPECT_FALSE(frames.IsPhoto());
}

TEST(HorseCardTest, MixesItsColourIntoTheDarkBaseAndRefusesNoRunner) {
    EXPECT_THROW(HorseCard(nullptr), std::invalid_argument);
    // The card takes 16% of the runner's colour over a dark base of 0.08, 0.115 and 0.17. Red goes
    // from 0.08 to 0.2272, and green, absent from the colour, sinks to 0.0966.
    const Kit::Color c = HorseCard::CardColour(Kit::Color(1, 0, 0.5f, 1));
    EXPECT_NEAR(c.r, 0.08f + 0.92f * 0.16f, 1e-5);
    EXPECT_NEAR(c.g, 0.115f - 0.115f * 0.16f, 1e-5);
    EXPECT_NEAR(c.b, 0.17f + 0.33f * 0.16f, 1e-5);
    // Declared before the card, which is given a pointer to it, so the runner outlives the card.
    HorseDefinition storm(3, "Storm");
    HorseCard card(&storm);
    EXPECT_EQ(card.Name(), "runner-3");
    int clicked = 0;
    // Adds up the numbers instead of counting calls, so 3 proves both the right runner and a
    // single event; two events would give 6.
    auto sub = card.Clicked.Subscribe([&](const HorseDefinition& h) { clicked += h.Number(); });
    card.Activate();
    EXPECT_EQ(clicked, 3);
    card.SetSelected(true);
    EXPECT_TRUE(card.HasClass("hr-horse--selected"));
    EXPECT_TRUE(card.Art()->IsGalloping());
    card.SetSelected(false);
    EXPECT_FALSE(card.HasClass("hr-horse--selected"));
    EXPECT_FALSE(card.Art()->IsGalloping());
}

}  // namespace
