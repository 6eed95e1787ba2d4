/*
 * Draws dogs with the real GL renderer and checks the picture by looking for jacket colours where
 * the jackets should be. Each test builds a scene, renders and captures one frame, then projects a
 * point on the jacket into it and measures the colour there with HueShare. One test covers a whole
 * field of procedural greyhounds in mid-race, the other a single rigged model dog with its coat
 * mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "games/dogracing/presentation/DogCoatTextures.h"
#include "games/dogracing/presentation/ModelDogFactory.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/core/Image.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/dogracing/presentation/DogRaceScene.h"
#include "tests/games/dogracing/presentation/TestDogModel.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::HorseVisual;

// Share of the pixels round a point of the dog that show its jacket's hue (lit or shaded).
float HueShare(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Kit::Vector3 at, Kit::Color hue) {
    // The sample is the 3 by 3 block of pixels round the projected point. With all nine in view, a
    // share above 0.3 needs at least three matches, since 2 of 9 is only 0.22.
    const Kit::Vector3 centre = camera.WorldToScreenPoint(at);
    int near = 0, total = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = static_cast<int>(centre.x) + dx, y = static_cast<int>(centre.y) + dy;
            // Pixels outside the picture are left out of the total too, so a dog at the edge is
            // judged on what is visible. A point wholly outside gives 0.
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            ++total;
            const uint8_t* p = frame.Pixel(x, y);
            // Dividing each channel by the sum removes brightness, so a jacket in shade still
            // matches. The added 1 keeps a black pixel from dividing by zero. For a pure red hue,
            // a pixel of 200, 5, 5 differs by about 0.10 and counts, while a grey 100, 100, 100
            // differs by about 1.33 and does not.
            const float sum = static_cast<float>(p[0] + p[1] + p[2]) + 1;
            const float want = hue.r + hue.g + hue.b + 1e-3f;
            const float d = std::fabs(p[0] / sum - hue.r / want) + std::fabs(p[1] / sum - hue.g / want) +
                            std::fabs(p[2] / sum - hue.b / want);
            if (d < 0.12f) ++near;
        }
    return total ? static_cast<float>(near) / static_cast<float>(total) : 0;
}

void Write(const Kit::Image& frame, const char* name) {
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/" + name + ".png");
}

struct DogScreenshotTest : testing::Test {
    void SetUp() override {
        // The GL context has to exist before Graphics starts on it. A failure here ends SetUp, and
        // the test body is then not run.
        ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 960, .height = 540}));
        Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
        Games::HorseRacing::PresentationQuality::Override(Games::HorseRacing::PresentationLevel::Low);
    }
};

TEST_F(DogScreenshotTest, TenGreyhoundsMidGallopOnTheGeneratedSand) {
    Testing::DogRaceScene scene(42, true, 2);
    const double middle = scene.playback.Duration() * 0.35;
    // Two seconds at 30 frames a second give the gaits time to develop before the picture. For a
    // race of 30 seconds this plays from 8.5 to 10.5.
    scene.Play(middle - 2, middle, 1 / 30.0f);
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    Write(frame, "greyhounds-mid-gallop");
    // Most jackets show in their runner's colour (a few may hide behind another dog).
    int shown = 0;
    for (auto& runner : scene.runners) {
        const HorseVisual& dog = runner.Visual();
        // The offset is in the body's own space, so the point moves and turns with the dog.
        const Kit::Vector3 jacket =
            dog.Owner().FindDescendant("Body")->Transform().TransformPoint({0, 0.11f, -0.1f});
        if (HueShare(frame, scene.camera, jacket, dog.Color()) > 0.3f) ++shown;
        EXPECT_NE(runner.Visual().Movement()->Animator()->State(), Games::HorseRacing::HorseAnimState::Idle);
    }
    EXPECT_GE(shown, 6);
}

TEST_F(DogScreenshotTest, AModelDogInItsBreedCoatAndJacket) {
    TestSupport::TempDataFolder folder;
    // The model set and the mask are replaced before the factory makes its dog, so that the dog is
    // built from them. Both overrides outlive the scene, hence the two Reset calls at the end.
    DogModelSet::Override(Testing::TestDogSet(folder.Path()));
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Testing::TestCoatMask()));
    Kit::SceneObject& world = Kit::SceneObject::Create("World");
    Testing::DogRaceScene::AddGround(world);
    auto& factory = world.AddComponent<ModelDogFactory>();
    HorseVisual& dog = factory.Create({6, "Beagle"}, Games::HorseRacing::HorseColors::For(6), true,
                                      world.Transform(), nullptr);
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetFieldOfView(40);
    cameraObject.Transform().SetPosition({3.2f, 1.6f, 2.6f});
    cameraObject.Transform().LookAt({0, 0.7f, 0.9f});
    dog.FaceCamera(cameraObject.Transform().Rotation());
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    Write(frame, "model-dog");
    Kit::SceneObject* jacket = dog.Owner().FindDescendant("Jacket");
    ASSERT_NE(jacket, nullptr);
    // Here the offset is added after the transform, in world axes: up, and slightly toward the
    // camera's side at positive x.
    const Kit::Vector3 onJacket =
        jacket->Transform().TransformPoint({0, 0, 0}) + Kit::Vector3{0.05f, 0.12f, 0};
    EXPECT_GT(HueShare(frame, camera, onJacket, dog.Color()), 0.3f);
    DogModelSet::Reset();
    DogCoatTextures::Reset();
}

}  // namespace
