// The dog race scene's 3D world as the scene builds it: the night, a camera and the presenter over
// a held dog round.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRoster.h"
#include "games/dogracing/presentation/DogCameraSet.h"
#include "games/dogracing/presentation/DogRacePresenter.h"
#include "games/dogracing/presentation/DogVisualFactory.h"
#include "games/dogracing/presentation/ModelDogFactory.h"
#include "games/dogracing/venue/DogNight.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "kit/core/Image.h"
#include "kit/core/Redraw.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "kit/testing/Driver.h"

namespace {

using namespace Games::DogRacing;
using namespace Games::HorseRacing;
using K = RaceCameraKind;

class DogRacePresenterTest : public testing::Test {
protected:
    void Hold(uint64_t seed) {
        const auto field = DogRoster::GetField();
        RaceSession::Begin(RaceConfiguration("show", field, field[2], 100, std::nullopt, "dog-racing"),
                           RaceSeed(seed));
    }
    Kit::Gfx::Camera& MakeCamera() {
        auto& camera = Kit::SceneObject::Create("Main Camera").AddComponent<Kit::Gfx::Camera>();
        camera.SetFarClipPlane(1200);
        camera.SetFieldOfView(55);
        return camera;
    }
    DogRacePresenter& MakePresenter(float speed = 1) {
        Kit::SceneObject& object = Kit::SceneObject::Create("RacePresenter");
        object.SetActive(false);
        auto& presenter = object.AddComponent<DogRacePresenter>();
        presenter.SetTheme(&DogNight::Theme());
        presenter.SetLampMaterial(DogNight::LampMaterial());
        presenter.SetPlaybackSpeed(speed);
        object.SetActive(true);
        return presenter;
    }
    // Frames from the start of the countdown until the race runs, then playback seconds after n
    // more frames.
    std::pair<int, double> Pace(float speed) {
        Hold(42);
        MakeCamera();
        DogRacePresenter& p = MakePresenter(speed);
        int frames = 0;
        while (p.Director()->Phase() != RacePhase::Running && frames < 400) driver.Step(), ++frames;
        const double at = p.Director()->Lifecycle().PlaybackTime();
        driver.Step(20);
        const double run = p.Director()->Lifecycle().PlaybackTime() - at;
        Kit::SceneObject::DestroyImmediate(p.Owner());
        return {frames, run};
    }

    Kit::Testing::Driver driver{1 / 20.0};
};

TEST_F(DogRacePresenterTest, TheNightRaceHasTenDogsACrowdItsSoundAndTheDogCameras) {
    Hold(20261227);
    MakeCamera();
    DogRacePresenter& presenter = MakePresenter();
    ASSERT_NE(presenter.Director(), nullptr);
    // The race shown is the dog stream's race of the round's seed.
    const auto expected = DogRaceSimulator::Simulate(*RaceSession::Current(), RaceSession::Seed());
    EXPECT_EQ(presenter.Director()->Result().Winner().Number(), expected.Winner().Number());
    EXPECT_NE(presenter.Owner().GetComponent<DogVisualFactory>(), nullptr);
    ASSERT_EQ(presenter.Controllers().size(), 10u);
    for (const auto& controller : presenter.Controllers())
        EXPECT_EQ(controller.Visual().IsPlayerHorse(), controller.Lane() == 2);
    ASSERT_NE(presenter.Track(), nullptr);
    EXPECT_EQ(presenter.Track()->Root->Owner().Name(), "DogTrack");
    EXPECT_NE(presenter.Crowd(), nullptr);
    ASSERT_NE(presenter.Audio(), nullptr);
    EXPECT_TRUE(presenter.Audio()->Profile().PawSound);
    EXPECT_FLOAT_EQ(presenter.Audio()->Profile().PitchScale, RaceAudioProfile::Dogs().PitchScale);
    RaceCameraRig* rig = presenter.CameraRig();
    ASSERT_NE(rig, nullptr);
    EXPECT_FLOAT_EQ(rig->TransitionScale(), DogCameraSet::TransitionScale);
    EXPECT_EQ(rig->Menu(), DogCameraSet::Menu());
    EXPECT_FALSE(rig->Modes().IsImplemented(K::Jockey));
    EXPECT_EQ(rig->ActiveKind(), K::MainRace);
    EXPECT_EQ(rig->Context()->PlayerLane, 2);
    // Frame 0 is shown while building: the dogs stand in the boxes and nothing is raised.
    EXPECT_TRUE(presenter.Events()->JustRaised().empty());
    EXPECT_TRUE(presenter.Audio()->PlayedCues().empty());
    EXPECT_FLOAT_EQ(presenter.Track()->Gates->OpenAmount(), 0);

    presenter.SetPlaybackSpeed(3);
    ASSERT_TRUE(driver.RunUntil([&] { return presenter.Director()->ResultsReady(); }, 120));
    EXPECT_FLOAT_EQ(presenter.Track()->Gates->OpenAmount(), 1);
}

TEST_F(DogRacePresenterTest, SpeedTwoDoublesOnlyTheRunningPhase) {
    const auto normal = Pace(1);
    const auto fast = Pace(2);
    EXPECT_EQ(fast.first, normal.first);  // the countdown keeps its real-time length
    EXPECT_NEAR(fast.second, 2 * normal.second, 1e-6);
}

TEST_F(DogRacePresenterTest, ALiveRoundStillWaitingHoldsTheClockAndMarksEveryBackedDog) {
    Hold(99);
    LiveRound round;
    round.id = 7;
    round.status = "racing";
    round.mine = {{"runner", "4", 10, 0}, {"runner", "9", 10, 0}, {"runner", "4", 5, 0}};
    LiveRace::BeginWaiting("dog-racing", LiveGameState{}, round);
    ASSERT_EQ(LiveRace::Elapsed(), -1);
    MakeCamera();
    DogRacePresenter& presenter = MakePresenter();
    const double before = presenter.Director()->Lifecycle().PlaybackTime();
    driver.Step(30);
    EXPECT_EQ(presenter.Director()->Lifecycle().PlaybackTime(), before);
    EXPECT_EQ(presenter.Director()->Phase(), RacePhase::Ready);
    for (const auto& controller : presenter.Controllers()) {
        const int n = controller.Lane() + 1;
        EXPECT_EQ(controller.Visual().IsPlayerHorse(), n == 4 || n == 9) << n;
    }
    // The camera still follows the configuration's dog.
    EXPECT_EQ(presenter.CameraRig()->Context()->PlayerLane, 2);
    LiveRace::Clear();
}

TEST_F(DogRacePresenterTest, AFactoryAlreadyOnThePresenterMakesTheDogs) {
    Hold(5);
    Kit::SceneObject& object = Kit::SceneObject::Create("RacePresenter");
    object.AddComponent<PlaceholderHorseFactory>();
    auto& presenter = object.AddComponent<DogRacePresenter>();
    ASSERT_EQ(presenter.Controllers().size(), 10u);
    EXPECT_EQ(object.GetComponent<DogVisualFactory>(), nullptr);
    EXPECT_EQ(object.GetComponent<ModelDogFactory>(), nullptr);
    // Without a camera the race still runs.
    EXPECT_EQ(presenter.CameraRig(), nullptr);
    presenter.SetPlaybackSpeed(3);
    driver.RunFor(8);
    EXPECT_EQ(presenter.Director()->Phase(), RacePhase::Running);
}

TEST_F(DogRacePresenterTest, NoDogRoundHeldBuildsNothing) {
    RaceSession::Clear();
    MakeCamera();
    DogRacePresenter& none = MakePresenter();
    driver.Step(3);
    EXPECT_EQ(none.Director(), nullptr);
    EXPECT_EQ(Kit::SceneObject::Find("RaceWorld"), nullptr);
    // A horse round left in the session is no dog race either.
    const auto field = DogRoster::GetField();
    RaceSession::Begin(RaceConfiguration("h", field, field[0], 10, std::nullopt, "horse-racing"),
                       RaceSeed(1));
    DogRacePresenter& horse = MakePresenter();
    EXPECT_EQ(horse.Director(), nullptr);
}

// The race under floodlights: the boxes, the field mid-race and the finish, from the broadcast
// and the chase cameras, kept in KORVESSA_WRITE_FRAMES (scripts/dog_stadium_shots.sh). Only the
// shots are drawn; without a frames folder they are small, so the suite runs it quickly.
// The share of the finish gantry's sign that is bright in the frame (its box as the camera sees it),
// or -1 when the sign is not in view. A lit board is mostly white around its dark letters.
float BrightShareOfTheFinishSign(const Kit::Image& frame, const Kit::Gfx::Camera& camera) {
    Kit::SceneObject* signs = Kit::SceneObject::Find("Finish signs");
    const auto* renderer = signs ? signs->GetComponent<Kit::Gfx::MeshRenderer>() : nullptr;
    if (!renderer) return -1;
    const Kit::Gfx::Bounds box = renderer->WorldBounds();
    float x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    for (int k = 0; k < 8; ++k) {
        const Kit::Vector3 corner{(k & 1) ? box.Max().x : box.Min().x, (k & 2) ? box.Max().y : box.Min().y,
                                  (k & 4) ? box.Max().z : box.Min().z};
        const Kit::Vector3 v = camera.WorldToViewportPoint(corner);
        if (v.z <= 0) return -1;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const int i0 = std::max(0, static_cast<int>(x0 * frame.width)),
              i1 = std::min(frame.width - 1, static_cast<int>(x1 * frame.width));
    const int j0 = std::max(0, static_cast<int>(y0 * frame.height)),
              j1 = std::min(frame.height - 1, static_cast<int>(y1 * frame.height));
    int bright = 0, all = 0;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i, ++all) {
            const uint8_t* p = frame.Pixel(i, j);
            if (p[0] + p[1] + p[2] > 3 * 140) ++bright;
        }
    return all > 0 ? static_cast<float>(bright) / static_cast<float>(all) : -1;
}

TEST_F(DogRacePresenterTest, TheFloodlitRaceInPictures) {
    const char* keep = std::getenv("KORVESSA_WRITE_FRAMES");
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = keep ? 640 : 320, .height = keep ? 360 : 180}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::Redraw::SetPicturesOnRequest(true);
    Hold(20261227);
    Kit::Gfx::Camera& camera = MakeCamera();
    camera.SetAspect(16.0f / 9.0f);
    DogNight::Apply(&camera);
    DogRacePresenter& presenter = MakePresenter();
    presenter.CameraRig()->SetTransitionScale(0);
    // Few, long frames: every frame is drawn by the real renderer, and bloom only for the shots.
    presenter.SetPlaybackSpeed(8);
    driver.SetStepSeconds(0.5);
    camera.SetRenderPostProcessing(false);
    auto shoot = [&](const std::string& name) {
        camera.SetRenderPostProcessing(true);
        Kit::Gfx::Graphics::RenderFrame();
        camera.SetRenderPostProcessing(false);
        const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
        EXPECT_FALSE(frame.Empty()) << name;
        if (keep) frame.WritePng(std::string(keep) + "/dog-race-" + name + ".png");
        EXPECT_LT(Kit::Gfx::Graphics::Stats().drawCalls, 200) << name;
        return frame;
    };
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::Trackside));
    driver.Step();
    const Kit::Image boxes = shoot("boxes");
    ASSERT_TRUE(driver.RunUntil([&] { return presenter.Director()->Lifecycle().PlaybackTime() > 12; }, 30));
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::MainRace));
    driver.Step(2);
    EXPECT_NE(shoot("broadcast").pixels, boxes.pixels);  // the field under way, from the stand
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::HorseFollow));
    driver.Step(2);
    const Kit::Image chase = shoot("chase");
    // The followed dog fills the middle of the chase view: hiding the field changes it.
    for (const auto& controller : presenter.Controllers()) controller.Visual().Owner().SetActive(false);
    Kit::Gfx::Graphics::RenderFrame();
    EXPECT_NE(Kit::Gfx::Graphics::CaptureFrame().pixels, chase.pixels);
    for (const auto& controller : presenter.Controllers()) controller.Visual().Owner().SetActive(true);
    ASSERT_TRUE(driver.RunUntil([&] { return presenter.Director()->ResultsReady(); }, 30));
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::Finish));
    driver.Step(2);
    shoot("finish");
    // From the stand the finish gantry's sign reads: a lit white board, not dark on dark.
    ASSERT_TRUE(presenter.CameraRig()->SetMode(K::MainRace));
    driver.Step(2);
    EXPECT_GT(BrightShareOfTheFinishSign(shoot("finish-sign"), camera), 0.3f);
}

}  // namespace
