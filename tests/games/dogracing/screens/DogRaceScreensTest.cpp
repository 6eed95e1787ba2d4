// The dog race and results screens: an offline round from the lobby to the results and back, the
// dog's words and camera labels, the won and placed titles, a round cut short by the app closing,
// and the layout of both screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRoster.h"
#include "games/dogracing/presentation/DogRacePresenter.h"
#include "games/dogracing/screens/DogRacingSceneSetup.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/TextElement.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/PlatformServices.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::DogRacing;
using namespace Games::HorseRacing;
using Korvessa::Core::Loc;

// Pictures: the screens drawn by the GL driver, each frame's picture only when one is taken.
template <bool Pictures = false>
class DogRaceScreensFixture : public testing::Test {
protected:
    // The test runner calls this once per test, and tests that loop over cases call it again
    // themselves, which gives each case a new empty store and a wallet back at its starting 100
    // points. "Home" and "HorseRacing_Lobby" are registered as bare scenes, so a jump there has
    // somewhere to land.
    void SetUp() override {
        if (Pictures) Kit::Redraw::SetPicturesOnRequest(true);
        store = std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
        // A failed ASSERT inside SignIn returns from SignIn alone, so the wrapper is needed to
        // stop the set-up too.
        ASSERT_NO_FATAL_FAILURE(SignIn());
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        Kit::Scenes::Register("HorseRacing_Lobby", [] { Kit::SceneObject::Create("HorseLobby"); });
        DogRacingSceneSetup::Register();
        ui.SetScreenSize(1280, 720);
    }
    // The local services over the kept store, signed in as Ann (also after a restart).
    void SignIn() {
        // The old service objects are dropped before new ones are put over the same store.
        // Whatever was written to the store is still there for the new services, and that is how
        // the tests play an app restart.
        Korvessa::Services::PlatformServices::Reset();
        Korvessa::Services::PlatformServices::Override(
            store, std::make_shared<Korvessa::Services::LocalAuthService>(store));
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
    }
    Korvessa::Services::IWalletService& Wallet() { return Korvessa::Services::PlatformServices::Wallet(); }
    std::string Text(std::string_view name) {
        // A missing element yields a marker with its name, so a failed comparison says which
        // element was absent instead of showing an empty text.
        return ui.Text(name).value_or("<missing " + std::string(name) + ">");
    }

    // Holds a staked round whose player's dog finishes at `place` of the seed's dog race.
    void HoldFinishingAt(int place, uint64_t seed) {
        HoldFinishingAt(place, seed, "r" + std::to_string(place));
    }
    // Simulates the race in advance to learn which dog takes the wanted place, then bets on that
    // dog. This works as long as the outcome depends on the field and the seed and not on the race
    // id, the chosen dog or the stake, since the probe differs from the real round in those.
    void HoldFinishingAt(int place, uint64_t seed, const std::string& raceId) {
        const auto field = DogRoster::GetField();
        const RaceConfiguration probe("probe", field, field[0], 10, std::nullopt, "dog-racing");
        const auto result = DogRaceSimulator::Simulate(probe, RaceSeed(seed));
        // Places count from 1 and the finish order from 0, so place 2 reads index 1.
        const HorseDefinition dog = result.FinishOrder()[static_cast<size_t>(place - 1)].Horse;
        // The stake is taken by hand because no lobby is involved here. The request id must have
        // the form the game itself uses, "dog-racing:<race id>:stake", or later lookups by
        // StakeRequestId would find nothing.
        ASSERT_TRUE(Wallet().TrySpend(10, "Dog Racing stake", "dog-racing:" + raceId + ":stake").Success);
        // The stake has already left the wallet, so 10 is added back to pass the balance from
        // before the bet: 90 + 10 = 100 in a new wallet.
        RaceSession::Begin(RaceConfiguration(raceId, field, dog, 10, Wallet().Balance() + 10, "dog-racing"),
                           RaceSeed(seed));
    }
    // The race scene until the results button shows.
    void RunRace() {
        ASSERT_TRUE(ui.BindScene("DogRacing_Race"));
        // The limit of 120 turns a race that does not finish into a failed test rather than an
        // endless loop.
        ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    }

    // Counts the ledger entries with exactly this request id; each comparison adds 0 or 1. A
    // result of 2 would mean the same movement was booked twice.
    int Transactions(const std::string& requestId) {
        int n = 0;
        for (const auto& t : Wallet().History()) n += t.RequestId() == requestId;
        return n;
    }

    // Held by the fixture and not just by the services, so it outlives the service reset in
    // SignIn.
    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store;
    // Must stay declared before ui, which is constructed with it and is destroyed first. One step
    // is a thirtieth of a second unless a test changes it.
    Kit::Testing::Driver driver{1 / 30.0};
    Kit::Testing::UiDriver ui{driver, Pictures || std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

using DogRaceScreensTest = DogRaceScreensFixture<>;
using DogRacePicturesTest = DogRaceScreensFixture<true>;

// Plays the round through the real buttons and checks the wallet at each scene change. Who wins is
// not fixed in advance, so the later checks are written in terms of the settled payout and hold
// for a lost bet as well.
TEST_F(DogRaceScreensTest, AnOfflineRoundIsStakedAndSettledOnceAndLeadsBackToTheDogLobby) {
    ASSERT_TRUE(ui.BindScene("DogRacing_Lobby"));
    ui.RunFor(0.1);
    ASSERT_TRUE(ui.Click("runner-5"));
    ASSERT_TRUE(ui.Click("stake-25"));
    ASSERT_TRUE(ui.Click("start-button"));
    // The race opens under the loading overlay; its HUD shows once the show stands.
    ASSERT_TRUE(ui.RunUntil(
        [&] { return Kit::Scenes::Current() == "DogRacing_Race" && ui.IsShown("hide-button"); }, 5));
    // 100 points less the stake of 25. The stake is gone as soon as the race shows, before there
    // is any result.
    EXPECT_EQ(Wallet().Balance(), 75);
    // Copied now because the ledger checks further down need the id after the race has been
    // settled.
    const std::string raceId = RaceSession::Current()->RaceId();
    // The HUD names the dog and labels the dog cameras.
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR DOG: {0}", "#5 Husky"));
    // The element names are built from the camera labels, spaces included, as in "camera-dog
    // chase".
    for (const char* label : {"broadcast", "dog chase", "low track", "finish", "cinematic", "free"})
        EXPECT_NE(ui.Find(std::string("camera-") + label), nullptr) << label;
    // The dog races share the racing code with the horses, but a dog has no rider, so this camera
    // must not be offered.
    EXPECT_EQ(ui.Find("camera-jockey"), nullptr);
    EXPECT_EQ(ui.Text("camera-dog chase"), "DOG CHASE");
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    ASSERT_TRUE(RaceSession::Settlement());
    const int64_t payout = RaceSession::Settlement()->Payout();
    // The payout is already in the wallet when the results button shows, before the results screen
    // is opened.
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
    int stakes = 0, payouts = 0;
    for (const auto& t : Wallet().History()) {
        stakes += t.RequestId() == "dog-racing:" + raceId + ":stake";
        // The race id alone also matches the stake, so the positive amount is what tells a credit
        // from it. A lost bet must leave no credit at all, not even one of zero points.
        payouts += t.RequestId().find(raceId) != std::string::npos && t.Delta() > 0;
    }
    EXPECT_EQ(stakes, 1);
    EXPECT_EQ(payouts, payout > 0 ? 1 : 0);
    ASSERT_TRUE(ui.Click("results-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
    // Opening the results must not pay again, and neither must going back to the lobby, which the
    // last check of this test covers.
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
    EXPECT_EQ(Text("res-horse-key"), Loc::T("YOUR DOG"));
    ASSERT_TRUE(ui.Click("again-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Lobby");
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
}

// Runs the same seeded race twice, betting once on its winner and once on its runner-up, so the
// two titles differ through the chosen dog alone.
TEST_F(DogRaceScreensTest, TheResultsTitleTheDogsFinish) {
    struct Case {
        int place;
        std::string title;
        std::string subtitlePrefix;
    };
    for (const Case& c : {Case{1, "YOU WON", "YOU FINISHED 1ST WITH "}, Case{2, "2ND PLACE", "YOUR DOG: "}}) {
        SCOPED_TRACE(c.title);
        SetUp();
        HoldFinishingAt(c.place, 777);
        RunRace();
        ASSERT_TRUE(ui.Click("results-button"));
        ui.RunFor(0.2);
        ASSERT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
        EXPECT_EQ(Text("res-title"), c.title);
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a "starts with" check. The rest of the subtitle is left open and printed on
        // failure.
        EXPECT_EQ(Text("res-subtitle").rfind(c.subtitlePrefix, 0), 0u) << Text("res-subtitle");
    }
}

// Two ways to lose the app with a stake at risk. Once the race scene has run, the round is settled
// on its result; if the race was not opened, the stake goes back. Each restart must reach the same
// balance.
TEST_F(DogRaceScreensTest, ARoundCutShortByTheAppClosingIsSettledOnceOnItsDogRaceOrRefundedAtTheNextStart) {
    struct Case {
        const char* what;
        bool raceShown;  // the race scene had run the round's race before the app died
        // Both start from 100 - 10 = 90. The winning dog returns 20, which gives 110; the refund
        // returns 10, which gives 100.
        int64_t balanceAfter;
        const char* movement;  // the one credit the round gets
    };
    // Stake 10 on the dog that wins the seed's dog race: 20 back, or the stake back unraced.
    for (const Case& c :
         {Case{"mid race", true, 110, "payout"}, Case{"before the race", false, 100, "refund"}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        HoldFinishingAt(1, 777);
        const std::string raceId = RaceSession::Current()->RaceId();
        if (c.raceShown) {
            ASSERT_TRUE(ui.BindScene("DogRacing_Race"));
            // The wait is for the running phase, as the scene first goes through earlier ones. One
            // more second then puts the cut well inside the race, and the check after it makes
            // sure the results are not ready yet.
            ASSERT_TRUE(ui.RunUntil(
                [] {
                    // This is polled from the first step on, when the presenter or its director
                    // may not exist yet, so both pointers are tested before the phase is read.
                    auto* presenter = DogRacePresenter::Find();
                    return presenter && presenter->Director() &&
                           presenter->Director()->Phase() == RacePhase::Running;
                },
                60));
            ui.RunFor(1);
            ASSERT_FALSE(DogRacePresenter::Find()->Director()->ResultsReady());
        }
        // In both cases nothing has been paid or refunded before the restart.
        EXPECT_EQ(Wallet().Balance(), 90);

        // The process dies: memory is gone, the device's store stays; it starts twice more.
        for (int start = 0; start < 2; ++start) {
            // Scene objects, the session and the economy's state in memory are all cleared, and
            // SignIn then renews the services. The round can be recovered from the store alone.
            Kit::SceneObject::DestroySceneObjects();
            RaceSession::Clear();
            RaceEconomy::Reset();
            ASSERT_NO_FATAL_FAILURE(SignIn());
            // The first pass has to book the missing credit and the second has to find nothing
            // left to do, which is why the same counts are expected after both.
            RaceEconomy::SettleUnfinished();
            EXPECT_EQ(Wallet().Balance(), c.balanceAfter) << "start " << start;
            EXPECT_EQ(Transactions(LocalRaceSettlementService::StakeRequestId("dog-racing", raceId)), 1);
            // Payout and refund exclude each other: the case's movement appears once and the other
            // must be absent.
            EXPECT_EQ(Transactions(LocalRaceSettlementService::PayoutRequestId("dog-racing", raceId)),
                      std::string(c.movement) == "payout" ? 1 : 0);
            EXPECT_EQ(Transactions(LocalRaceSettlementService::RefundRequestId(raceId)),
                      std::string(c.movement) == "refund" ? 1 : 0);
        }
    }
}

TEST_F(DogRaceScreensTest, InChineseTheResultsNameTheDogAndLabelEveryRowInChinese) {
    // Set before the race scene is opened, so both screens are built in Chinese from the start.
    Loc::Set(Korvessa::Core::Language::Chinese);
    HoldFinishingAt(2, 777);
    const std::string dog = RaceSession::Current()->SelectedHorse().Label();
    RunRace();
    ASSERT_TRUE(ui.Click("results-button"));
    ui.RunFor(0.2);
    ASSERT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
    EXPECT_EQ(Text("res-subtitle"), Loc::T("YOUR DOG: {0}", Loc::Runner(dog)));
    // Guards the check above it: if the dog's name had no translation, both sides there would hold
    // the English name and still agree.
    EXPECT_NE(Loc::Runner(dog), dog);
    const std::vector<Kit::UI::Element*> keys = ui.FindByClass("hr-row__key");
    // Without this the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(keys.empty());
    for (Kit::UI::Element* key : keys) {
        // The cast is unchecked, so this class must be used on labels only.
        const std::string text = static_cast<Kit::UI::Label*>(key)->Text();
        // In UTF-8 each byte of a Chinese character is 0x80 or higher, while plain English text
        // stays below. The cast to unsigned matters where char is signed, as such bytes would be
        // negative there and fail the comparison.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << "untranslated: " << text;
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    Loc::Set(Korvessa::Core::Language::English);
}

// Either scene opened without a round must show a message with a button instead of failing, and
// that button must lead to the dog lobby rather than the horse one.
TEST_F(DogRaceScreensTest, TheMissingSetupAndTheMissingResultLeadToTheDogLobby) {
    for (const char* scene : {"DogRacing_Race", "DogRacing_Results"}) {
        SCOPED_TRACE(scene);
        // Cleared in each pass, since the session is static and could still hold a round.
        RaceSession::Clear();
        ASSERT_TRUE(ui.BindScene(scene));
        ui.RunFor(0.2);
        auto buttons = ui.FindByClass("kv-state__action");
        ASSERT_FALSE(buttons.empty());
        ASSERT_TRUE(ui.Click(*buttons.front()));
        ui.RunFor(0.2);
        EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Lobby");
    }
}

// The race mid way and at the finish line, and the results, on a desktop and a phone in both
// languages, kept in KORVESSA_WRITE_FRAMES (scripts/dog_race_shots.sh); without a frames folder on
// the small phone only, so the suite runs it quickly. Only the shots are drawn: few long frames,
// bloom only for the shots.
TEST_F(DogRacePicturesTest, TheRaceAndItsResultsInPictures) {
    const char* dir = std::getenv("KORVESSA_WRITE_FRAMES");
    const std::vector<const char*> profiles =
        dir ? std::vector<const char*>{"desktop", "phone"} : std::vector<const char*>{"phone-small"};
    for (const char* profile : profiles) {
        for (const auto language : {Korvessa::Core::Language::English, Korvessa::Core::Language::Chinese}) {
            SCOPED_TRACE(profile);
            // The scene of the previous pass goes before the device and language change, so it
            // does not react to either.
            Kit::SceneObject::DestroySceneObjects();
            ASSERT_TRUE(ui.UseDevice(profile));
            Loc::Set(language);
            const std::string name =
                std::string(profile) + (language == Korvessa::Core::Language::Chinese ? "_zh" : "_en");
            // English shows the winner and Chinese the runner-up, so the two passes between them
            // picture both kinds of result title.
            HoldFinishingAt(language == Korvessa::Core::Language::Chinese ? 2 : 1, 777);
            ASSERT_TRUE(ui.BindScene("DogRacing_Race"));
            DogRacePresenter* presenter = DogRacePresenter::Find();
            ASSERT_TRUE(presenter && presenter->CameraRig() && presenter->Director());
            Kit::Gfx::Camera* camera = presenter->CameraRig()->Camera();
            ASSERT_TRUE(camera);
            // The 3D world is drawn only for the shots; the rig still moves the camera meanwhile.
            camera->SetEnabled(false);
            // Goes back to short steps first, because runTo and the final wait may have left them
            // at a quarter second. The camera is on for the one screenshot and off again
            // afterwards. Three steps of a thirtieth take 0.1 seconds, and the race plays on
            // meanwhile.
            auto shoot = [&](const std::string& what) {
                driver.SetStepSeconds(1 / 30.0);
                ui.Step(3);  // the HUD settles
                camera->SetEnabled(true);
                const Kit::Image shot = ui.Screenshot();
                camera->SetEnabled(false);
                EXPECT_FALSE(shot.Empty()) << what;
                if (dir) {
                    EXPECT_TRUE(shot.WritePng(std::string(dir) + "/dog_" + what + "_" + name + ".png"));
                }
                return shot;
            };
            const RaceDirector& director = *presenter->Director();
            // Plays at the given speed and step until the playback time has passed the mark. It
            // stops on the first step beyond it, so coarse steps overshoot more than fine ones.
            auto runTo = [&](double time, float speed, double step) {
                presenter->SetPlaybackSpeed(speed);
                driver.SetStepSeconds(step);
                return ui.RunUntil([&] { return director.Lifecycle().PlaybackTime() > time; }, 120);
            };
            // This is the winner's time, not that of the chosen dog, which comes second in the
            // Chinese pass.
            const double length = RaceSession::Result()->WinningTime();
            ASSERT_TRUE(runTo(length * 0.5, 6, 0.25));
            // Back to normal speed before the shot, or the race would run on six times as fast
            // while the HUD settles.
            presenter->SetPlaybackSpeed(1);
            const Kit::Image midrace = shoot("midrace");
            // Normal speed and fine steps land just past half a second before the winner's finish;
            // the coarse steps used for the first half could jump over it.
            ASSERT_TRUE(runTo(length - 0.5, 1, 1 / 30.0));
            // Slow motion holds the dogs close to that moment during the settling steps: 0.1
            // seconds at speed 0.2 moves the race by about 0.02.
            presenter->SetPlaybackSpeed(0.2f);
            shoot("finishline");
            presenter->SetPlaybackSpeed(6);
            driver.SetStepSeconds(0.25);
            ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
            // Two equal pictures would mean that the drawn scene had stood still between the
            // middle of the race and its end.
            EXPECT_NE(shoot("finish").pixels, midrace.pixels);
            ASSERT_TRUE(ui.Click("results-button"));
            driver.SetStepSeconds(1 / 30.0);
            ui.RunFor(0.8);
            ASSERT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
            const Kit::Image results = ui.Screenshot();
            EXPECT_FALSE(results.Empty());
            if (dir) {
                EXPECT_TRUE(results.WritePng(std::string(dir) + "/dog_results_" + name + ".png"));
            }
        }
    }
}

// The finish's VIEW RESULTS stands clear of the camera bar on every device.
TEST_F(DogRaceScreensTest, AtTheFinishTheResultsButtonCanBePressedOnEveryDevice) {
    int round = 0;
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // A new id for each screen, "finish1", "finish2" and so on, keeps the request ids of
            // the top-ups and stakes apart within the one wallet.
            const std::string id = "finish" + std::to_string(++round);
            // The wallet is shared by all the screens and each round costs 10, so the same amount
            // is added first and the stake stays affordable however many devices there are.
            ASSERT_TRUE(Wallet().Credit(10, "Top up", "top-up:" + id).Success);
            HoldFinishingAt(3, 777, id);
            ASSERT_TRUE(ui.BindScene("DogRacing_Race"));
            // Checked here because the next line uses the presenter without a test of its own.
            ASSERT_TRUE(DogRacePresenter::Find());
            DogRacePresenter::Find()->SetPlaybackSpeed(8);
            ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 60));
        },
        [&](const TestSupport::ScreenCase&) {
            // The first function brings the race to its finish on the given screen; this second
            // one then presses the button there and expects the scene to change.
            EXPECT_TRUE(ui.Click("results-button"));
            ui.RunFor(0.1);
            EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
        },
        0.3);
}

// One round is run to its end first and its session kept, so both scenes can be opened again for
// each device and language without a new race or stake.
TEST_F(DogRaceScreensTest, BothScreensLayOutSoundlyOnEveryDeviceInBothLanguages) {
    HoldFinishingAt(1, 11);
    RunRace();
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(ui.BindScene("DogRacing_Race")); }, "dog_race",
        0.6);
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(ui.BindScene("DogRacing_Results")); },
        "dog_results");
}

}  // namespace
