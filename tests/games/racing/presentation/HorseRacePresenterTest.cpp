/*
 * Runs the whole race scene, from a held round to the winner's shot. Hold stores a round in the
 * static RaceSession, MakeCamera adds a camera, and MakePresenter adds the presenter, which builds
 * the world from both at once; so round and camera must be there before it. A Driver then steps
 * time in frames of a twentieth of a second. The tests cover the full show, a scene without a
 * camera, a scene without a round, and pictures drawn with OpenGL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/CinematicCameraMode.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/HorseRacePresenter.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/presentation/RunnerFactories.h"
#include "kit/core/Image.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Light.h"
#include "kit/testing/Driver.h"
#include "tests/games/racing/presentation/RaceShowFixture.h"

// The race scene's 3D world as the scene builds it: a camera, the procedural horses placed as
// the race scene's runners, and the presenter over a held round.

namespace {

using namespace Games::HorseRacing;
using K = RaceCameraKind;

class HorseRacePresenterTest : public testing::Test {
protected:
    void Hold(int runners, uint64_t seed) {
        // The player's pick is the third entry, so a field needs at least three runners. This is
        // why lane 2 is the marked one below.
        const auto field = Testing::ShowField(runners);
        RaceSession::Begin(RaceConfiguration("show", field, field[2], 100, std::nullopt, "horse-racing"),
                           RaceSeed(seed));
    }
    Kit::Gfx::Camera& MakeCamera() {
        auto& camera = Kit::SceneObject::Create("Main Camera").AddComponent<Kit::Gfx::Camera>();
        camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
        camera.SetFarClipPlane(1200);
        camera.SetFieldOfView(55);
        return camera;
    }
    HorseRacePresenter& MakePresenter() {
        Kit::SceneObject& object = Kit::SceneObject::Create("RacePresenter");
        // The horse factory goes on the same object before the presenter, which builds its runners
        // as soon as it is added.
        RunnerFactories::PlaceDefault(object);
        return object.AddComponent<HorseRacePresenter>();
    }
    static bool Played(const RaceAudioManager& audio, AudioCue cue) {
        const auto& cues = audio.PlayedCues();
        return std::find(cues.begin(), cues.end(), cue) != cues.end();
    }

    Kit::Testing::Driver driver{1 / 20.0};
};

TEST_F(HorseRacePresenterTest, TheRaceShowsProceduralHorsesACrowdItsSoundAndEveryCamera) {
    Hold(10, 20261227);
    MakeCamera();
    HorseRacePresenter& presenter = MakePresenter();
    ASSERT_NE(presenter.Director(), nullptr);
    EXPECT_NE(presenter.Owner().GetComponent<ProceduralHorseFactory>(), nullptr);
    ASSERT_EQ(presenter.Controllers().size(), 10u);
    // The player's runner (number 3) is marked; the rest are not.
    for (const auto& controller : presenter.Controllers())
        EXPECT_EQ(controller.Visual().IsPlayerHorse(), controller.Lane() == 2);
    ASSERT_NE(presenter.Crowd(), nullptr);
    EXPECT_GT(presenter.Crowd()->PeopleCount(), 100);
    ASSERT_NE(presenter.Events(), nullptr);
    ASSERT_NE(presenter.Audio(), nullptr);
    RaceCameraRig* rig = presenter.CameraRig();
    ASSERT_NE(rig, nullptr);
    for (K kind : RaceCameraRig::MenuOrder()) EXPECT_TRUE(rig->Modes().IsImplemented(kind)) << int(kind);
    EXPECT_EQ(rig->Context()->Input, &presenter.Gestures());
    // Frame 0 is placed while building, without raising anything.
    EXPECT_TRUE(presenter.Events()->JustRaised().empty());
    EXPECT_TRUE(presenter.Audio()->PlayedCues().empty());

    ASSERT_TRUE(rig->SetMode(K::Cinematic));
    // The cast relies on the mode filed under Cinematic being a CinematicCameraMode; Get returns a
    // more general type.
    auto* director = static_cast<CinematicCameraMode*>(rig->Modes().Get(K::Cinematic));
    presenter.SetPlaybackSpeed(3);
    float loudest = 0;
    // Excitement rises and falls during the race, so its peak is gathered inside the condition,
    // which is checked again and again while time runs. The assertion stops the test if no results
    // appear within the limit.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            loudest = std::max(loudest, presenter.Crowd()->Excitement());
            return presenter.Director()->ResultsReady();
        },
        120));
    // The winner's shot and fanfare belong to the moments after the results, so the show runs on a
    // little before they are checked.
    driver.RunFor(3);
    const RaceAudioManager& audio = *presenter.Audio();
    for (AudioCue cue :
         {AudioCue::CountdownTick, AudioCue::Go, AudioCue::FinishBell, AudioCue::WinnerFanfare})
        EXPECT_TRUE(Played(audio, cue)) << int(cue);
    EXPECT_GT(loudest, 0.5f);
    EXPECT_GE(director->ShotChanges(), 3);
    EXPECT_EQ(director->Shot(), CinematicShot::Winner);
}

TEST_F(HorseRacePresenterTest, WithoutACameraTheRunnersAndCrowdRunButNothingReactsToTheShow) {
    // The seed is fixed, so the same race is run each time.
    Hold(6, 7);
    HorseRacePresenter& presenter = MakePresenter();
    ASSERT_NE(presenter.Crowd(), nullptr);
    EXPECT_EQ(presenter.CameraRig(), nullptr);
    presenter.SetPlaybackSpeed(3);
    // Held as a copy, because the transform moves on while the race runs.
    const Kit::Vector3 start = presenter.Controllers()[0].Visual().Owner().Transform().Position();
    // Six seconds at triple speed give 18 s of playback, enough to be past the countdown and well
    // into the race.
    driver.RunFor(6);
    EXPECT_EQ(presenter.Director()->Phase(), RacePhase::Running);
    EXPECT_GT(
        Kit::Vector3::Distance(presenter.Controllers()[0].Visual().Owner().Transform().Position(), start), 5);
    // The audio manager exists even here, but no cue reaches it.
    EXPECT_TRUE(presenter.Audio()->PlayedCues().empty());
}

TEST_F(HorseRacePresenterTest, WithoutAHeldRoundNothingIsBuiltAndFramesDoNothing) {
    // The session is static and outlives a single test, so a round held earlier has to be dropped
    // first. The camera is still made, so that only the missing round can explain the empty scene.
    RaceSession::Clear();
    MakeCamera();
    HorseRacePresenter& presenter = MakePresenter();
    driver.Step(3);
    EXPECT_EQ(presenter.Director(), nullptr);
    EXPECT_EQ(presenter.Audio(), nullptr);
    EXPECT_EQ(Kit::SceneObject::Find("RaceWorld"), nullptr);
}

// The director's view of the race, drawn: the gates, the race and the winner. The runners must
// be in the picture (hiding them changes it). KORVESSA_WRITE_FRAMES keeps the pictures.
TEST_F(HorseRacePresenterTest, TheDirectorsViewOfProceduralHorses) {
    // The context has to exist before graphics start on the OpenGL backend.
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    auto& sun = Kit::SceneObject::Create("Sun");
    sun.Transform().SetRotation(
        Kit::Quaternion::LookRotation(Kit::Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
    sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional).SetIntensity(1.6f);
    Hold(10, 20261227);
    Kit::Gfx::Camera& camera = MakeCamera();
    camera.SetAspect(16.0f / 9.0f);
    HorseRacePresenter& presenter = MakePresenter();
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::Cinematic));
    presenter.CameraRig()->SetTransitionScale(0);
    presenter.SetPlaybackSpeed(3);
    // The runners' common parent: switching this one object off hides them all.
    Kit::SceneObject* horses = Kit::SceneObject::Find("Horses");
    ASSERT_NE(horses, nullptr);
    // The moments must be in order, since the race only runs forward; a moment already passed
    // would be met at once and draw the current view.
    const double moments[] = {1.0, 14.0, 0};  // race seconds; 0: 3 s after the finish
    const char* names[] = {"gates", "race", "winner"};
    for (int i = 0; i < 3; ++i) {
        // Nothing is drawn while the race runs forward.
        camera.SetEnabled(false);
        RaceDirector& race = *presenter.Director();
        // The condition watches race time, which passes three times as fast as the driver's time.
        // The 0 entry takes the other branch and waits for the results instead.
        if (moments[i] > 0)
            driver.RunUntil([&] { return race.Lifecycle().PlaybackTime() >= moments[i]; }, 120);
        else {
            driver.RunUntil([&] { return race.ResultsReady(); }, 120);
            driver.RunFor(3);
        }
        camera.SetEnabled(true);
        Kit::Gfx::Graphics::RenderFrame();
        const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            frame.WritePng(std::string(dir) + "/presenter-" + names[i] + ".png");
        // No time passes between the two captures, so camera, crowd and light stay the same and
        // the horses make the difference. They are switched back on for the next moment.
        horses->SetActive(false);
        Kit::Gfx::Graphics::RenderFrame();
        const Kit::Image empty = Kit::Gfx::Graphics::CaptureFrame();
        horses->SetActive(true);
        int changed = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (std::abs(frame.Pixel(x, y)[0] - empty.Pixel(x, y)[0]) > 12) ++changed;
        // 400 of the 230,400 pixels is under 0.2 %, so even small, distant runners are enough. A
        // failure here still lets the later moments be drawn.
        EXPECT_GT(changed, 400) << names[i];
    }
}

}  // namespace
