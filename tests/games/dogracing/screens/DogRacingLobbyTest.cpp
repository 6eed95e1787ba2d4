// The offline dog lobby: dog and stake picks, the summary's hints, the start that stakes the wallet
// once, a refused start, the way home, and the layout on every device in both languages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "games/dogracing/screens/DogCard.h"
#include "games/dogracing/screens/DogRacingLobbyScreen.h"
#include "games/dogracing/screens/DogRacingSceneSetup.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/RunnerArt.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::RaceConfiguration;
using Games::HorseRacing::RaceSession;
using Korvessa::Core::Loc;

using Done = std::function<void(bool, std::optional<std::string>, uint64_t)>;

// A lobby whose round start waits for the test to answer it.
class HeldLobby final : public DogRacingLobbyScreen {
public:
    // Static because the scene's registration creates the lobby, and the test has no other handle
    // to the callback. It outlives the scene, so SetUp empties it.
    static inline Done pending;

protected:
    // Keeps the callback instead of calling it, which leaves the lobby in its starting state for
    // as long as the test likes. The test then answers with success or refusal, an optional
    // message and a number.
    void StartRound(const RaceConfiguration&, Done done) override { pending = std::move(done); }
};

// Signs Ann in over an empty store and offers two lobbies: the real one, and "HeldLobby", whose
// start can be stopped halfway.
class DogLobbyTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        DogRacingSceneSetup::Register();
        Kit::Scenes::Register("HeldLobby", [] {
            Kit::SceneObject::Create("Main Camera");
            Kit::SceneObject& object = Kit::SceneObject::Create("HeldLobby");
            // The object stays inactive while the document and the screen are added, so the screen
            // does not start before its layout is in place.
            object.SetActive(false);
            object.AddComponent<Kit::UI::UiDocument>(
                Kit::UI::LayoutDocument::Load(DogRacingLobbyScreen::Document));
            object.AddComponent<HeldLobby>();
            object.SetActive(true);
        });
        HeldLobby::pending = nullptr;
        ui.SetScreenSize(1280, 720);
    }

    // Returns a pointer, and ASSERT works in void functions only, so a failed scene change is just
    // recorded here. Callers assert on the result before they use it.
    DogRacingLobbyScreen* Open(const char* scene = "DogRacing_Lobby") {
        EXPECT_TRUE(ui.BindScene(scene));
        ui.RunFor(0.1);
        return Screen();
    }
    // Looked up anew on each call, so a test does not hold on to a screen that a scene change has
    // replaced. It finds a HeldLobby too, through its base class.
    static DogRacingLobbyScreen* Screen() {
        return Kit::SceneObject::FindFirstComponent<DogRacingLobbyScreen>();
    }
    Korvessa::Services::IWalletService& Wallet() { return Korvessa::Services::PlatformServices::Wallet(); }
    std::string Text(std::string_view name) {
        return ui.Text(name).value_or("<missing " + std::string(name) + ">");
    }
    // A missing element counts as disabled, and so does one inside a disabled parent.
    bool Enabled(std::string_view name) {
        auto* e = ui.Find(name);
        return e && e->EnabledInHierarchy();
    }
    // Can lower the balance but not raise it: from 100, leaving 30 spends 70, and leaving 100
    // spends nothing. The step at the end gives the open screen a chance to react.
    void LeaveBalance(int64_t left) {
        const int64_t spend = Wallet().Balance() - left;
        if (spend > 0) {
            ASSERT_TRUE(Wallet().TrySpend(spend, "test", "test-spend").Success);
        }
        ui.Step();
    }
    // Counts the stake entries booked for one race. A refund is a separate entry, so the count
    // stays at 1 after the stake has been given back.
    int StakesCharged(const std::string& raceId) {
        int n = 0;
        for (const auto& t : Wallet().History()) n += t.RequestId() == "dog-racing:" + raceId + ":stake";
        return n;
    }

    // Must stay declared before ui, which is constructed with it.
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

TEST_F(DogLobbyTest, TheSummaryHintFollowsWhatIsStillMissing) {
    struct Case {
        const char* name;
        int64_t balance;
        // Zero stands for no dog picked, just as a null stake means that no stake is pressed.
        int32_t dog;
        const char* stake;
        std::string hint;
        bool ready;
        std::string dogName;
    };
    // A missing dog is asked for in the dog's own field, so the hint stays empty then. With a
    // balance of 5 the hint about points replaces the one about the stake, since no stake could be
    // chosen.
    const std::vector<Case> cases = {
        {"nothing picked", 100, 0, nullptr, "", false, "Pick a dog"},
        {"dog only", 100, 3, nullptr, "Choose a stake to continue.", false, "Shepherd"},
        {"stake only", 100, 0, "stake-25", "", false, "Pick a dog"},
        {"dog and stake", 100, 5, "stake-50", "", true, "Husky"},
        {"below every stake", 5, 2, nullptr,
         Loc::T("Not enough points: the smallest stake is {0} pts.", "10"), false, "Golden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new wallet, as LeaveBalance would otherwise start from what the case
        // before it left.
        SetUp();
        LeaveBalance(c.balance);
        ASSERT_TRUE(Open());
        if (c.dog) {
            ASSERT_TRUE(ui.Click("runner-" + std::to_string(c.dog)));
        }
        if (c.stake) {
            ASSERT_TRUE(ui.Click(c.stake));
        }
        EXPECT_EQ(Text("sum-dog"), c.dogName);
        EXPECT_EQ(ui.IsShown("sum-confirm"), c.ready);
        EXPECT_EQ(Enabled("start-button"), c.ready);
        // Once dog and stake are both there, the confirmation takes over, and the hint's text is
        // not checked.
        if (!c.ready) {
            EXPECT_EQ(Text("sum-hint"), c.hint);
        }
        // The amount is read from the element's name by skipping the six characters of "stake-",
        // so "stake-25" gives 25. A stake equal to the whole balance is still allowed: with 100
        // points "stake-100" is enabled.
        for (const char* stake : {"stake-10", "stake-25", "stake-50", "stake-100"})
            EXPECT_EQ(Enabled(stake), c.balance >= std::stoll(std::string(stake).substr(6))) << stake;
    }
}

TEST_F(DogLobbyTest, CardsShowTheDogsAndFollowThePick) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(Screen()->Cards().size(), 10u);
    EXPECT_EQ(Screen()->Cards()[7]->NameLabel()->Text(), "ROTTWEILER");
    EXPECT_EQ(Text("bet-number"), "?");
    // Two picks in a row: the second must replace the first, so the loop below expects dog 4 as
    // the single selected card and dog 9 back to normal.
    ASSERT_TRUE(ui.Click("runner-9"));
    ASSERT_TRUE(ui.Click("runner-4"));
    EXPECT_EQ(Text("bet-number"), "4");
    // Class, tag and running picture are checked on each card, because a card that missed the
    // change would show up in one of them.
    for (DogCard* card : Screen()->Cards()) {
        const bool picked = card->Dog().Number() == 4;
        EXPECT_EQ(card->IsSelected(), picked);
        EXPECT_EQ(card->HasClass("dr-dog--selected"), picked);
        EXPECT_EQ(card->Tag()->Text(), picked ? "SELECTED" : "");
        EXPECT_EQ(card->Art()->IsGalloping(), picked);
    }
    EXPECT_THROW(DogCard(nullptr), std::invalid_argument);
}

TEST_F(DogLobbyTest, ABalanceDropClearsTheStake) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ui.Click("runner-1"));
    ASSERT_TRUE(ui.Click("stake-50"));
    // 30 no longer covers the chosen 50. The stake must go from both the set-up and the control
    // that shows it, and the hint asks for a new one, as 10 and 25 are still within reach.
    LeaveBalance(30);
    EXPECT_FALSE(Screen()->Setup()->SelectedStake());
    EXPECT_FALSE(ui.Find<Korvessa::UI::SegmentedControl>("stake")->SelectedId());
    EXPECT_EQ(Text("sum-hint"), "Choose a stake to continue.");
    EXPECT_FALSE(Enabled("start-button"));
}

TEST_F(DogLobbyTest, BackIsIgnoredWhileStartingAndARefusedStartRefundsTheStake) {
    ASSERT_TRUE(Open("HeldLobby"));
    // Read before the start, because a refused round gives the lobby a new race id and the old one
    // is needed to look up the stake.
    const std::string raceId = Screen()->Setup()->RaceId();
    ASSERT_TRUE(ui.Click("runner-6"));
    ASSERT_TRUE(ui.Click("stake-25"));
    ASSERT_TRUE(ui.Click("start-button"));
    // The callback is set only if the press got as far as StartRound.
    ASSERT_TRUE(HeldLobby::pending);
    EXPECT_TRUE(Screen()->Starting());
    // The stake is taken before the answer arrives, 100 - 25 = 75, which is why a refusal has to
    // pay it back.
    EXPECT_EQ(Wallet().Balance(), 75);
    auto* header = ui.Find<Korvessa::UI::ScreenHeader>("header");
    ASSERT_TRUE(ui.Click(*header->BackButton()));
    ui.RunFor(0.1);
    EXPECT_EQ(Kit::Scenes::Current(), "HeldLobby");

    // The server turns the round down: the stake comes back once and the choice starts over.
    HeldLobby::pending(false, std::string("Betting is closed."), 0);
    HeldLobby::pending(false, std::string("Betting is closed."),
                       0);  // a repeated answer refunds nothing more
    ui.Step();
    EXPECT_FALSE(Screen()->Starting());
    EXPECT_EQ(Wallet().Balance(), 100);
    EXPECT_EQ(StakesCharged(raceId), 1);
    // A new id gives the next attempt a stake request of its own, apart from the one that was
    // refunded.
    EXPECT_NE(Screen()->Setup()->RaceId(), raceId);
    EXPECT_FALSE(Screen()->Setup()->SelectedDog());
    for (DogCard* card : Screen()->Cards()) EXPECT_FALSE(card->IsSelected());
    EXPECT_EQ(Text("sum-hint"), "Betting is closed.");
    EXPECT_FALSE(ui.IsShown("sum-confirm"));
    // A refused round must leave no session behind for the race scene to pick up.
    EXPECT_FALSE(RaceSession::Current());

    // Now back leaves for the home screen's home tab.
    ASSERT_TRUE(ui.Click(*ui.Find<Korvessa::UI::ScreenHeader>("header")->BackButton()));
    ui.RunFor(0.1);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    EXPECT_EQ(Korvessa::UI::HomeScreen::PendingTab(), "games");
}

TEST_F(DogLobbyTest, StartStakesOnceAndBeginsTheDogRound) {
    ASSERT_TRUE(Open("HeldLobby"));
    const std::string raceId = Screen()->Setup()->RaceId();
    ASSERT_TRUE(ui.Click("runner-3"));
    ASSERT_TRUE(ui.Click("stake-10"));
    auto* start = ui.Find<Kit::UI::Button>("start-button");
    // Both presses go straight to the button with no frame between them, so the lobby has to
    // refuse the second by its own state and cannot rely on a redrawn, disabled button.
    start->Click();
    start->Click();
    EXPECT_EQ(StakesCharged(raceId), 1);
    // The session is checked after this successful answer; its race id must be the one the stake
    // was booked under.
    HeldLobby::pending(true, std::nullopt, 0);
    ASSERT_TRUE(RaceSession::Current());
    EXPECT_EQ(RaceSession::Current()->RaceId(), raceId);
    EXPECT_EQ(RaceSession::Current()->GameId(), "dog-racing");
    EXPECT_EQ(RaceSession::Current()->SelectedHorse().Number(), 3);
    EXPECT_EQ(RaceSession::Current()->Stake(), 10);
}

TEST_F(DogLobbyTest, ALanguageChangeRebuildsWithANewSetUp) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ui.Click("runner-4"));
    const std::string before = Screen()->Setup()->RaceId();
    // Changing the language with the lobby open builds it again. The pick and the race id belong
    // to the old set-up and must not carry over.
    Loc::Set(Korvessa::Core::Language::Chinese);
    ui.RunFor(0.1);
    EXPECT_NE(Screen()->Setup()->RaceId(), before);
    EXPECT_FALSE(Screen()->Setup()->SelectedDog());
    EXPECT_EQ(Text("sum-dog"), Loc::T("Pick a dog"));
    // Picking again shows that the rebuilt cards are connected to the new set-up and not to the
    // old one.
    ASSERT_TRUE(ui.Click("runner-4"));
    EXPECT_EQ(Screen()->Setup()->SelectedDog()->Number(), 4);
}

TEST_F(DogLobbyTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(Open());
            // Dog and stake are set directly rather than by clicks, so the filled-in summary is
            // laid out even where a card would first have to be scrolled into view. The stake of
            // 100 uses up the whole starting balance.
            ASSERT_TRUE(Screen()->Setup()->SelectDog(8));
            ASSERT_TRUE(Screen()->Setup()->SelectStake(100));
        },
        "dog_lobby");
}

}  // namespace
