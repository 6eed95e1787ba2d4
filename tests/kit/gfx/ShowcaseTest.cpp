#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "ShowcaseScene.h"
#include "kit/testing/Driver.h"

namespace Kit::Gfx {
namespace {

using Testing::PixelAt;

float Luma(std::array<int, 4> p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

std::array<int, 4> At(const Image& frame, const Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return PixelAt(frame, static_cast<int>(s.x), static_cast<int>(s.y));
}

TEST(ShowcaseTest, EveryKindOfDrawingShowsInOneHeadlessFrame) {
    ASSERT_TRUE(Testing::StartGl(480, 320));
    Testing::Showcase scene;
    Testing::RegisterShowcase(scene);
    Kit::Testing::Driver driver;
    ASSERT_TRUE(driver.LoadScene("GfxShowcase"));
    driver.Step(2);
    const Image frame = Graphics::CaptureFrame();
    Testing::MaybeWrite(frame, "showcase");
    const Camera& cam = *scene.camera;

    // Every renderer drew, shadows included, well inside the draw budget.
    const RenderStats& stats = Graphics::Stats();
    EXPECT_GE(stats.drawCalls, 8);
    EXPECT_GE(stats.shadowDraws, 2);  // box and arm cast
    EXPECT_LT(stats.drawCalls, 30);

    // The sky fills the top of the frame: blue above, not black.
    const auto sky = PixelAt(frame, 240, 315);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(sky[2], 120);

    // The box's shadow: the ground where the sun is blocked is darker than open ground beside it.
    const Vector3 travel = -(scene.sun->Transform().Forward() * -1.0f);
    const Vector3 boxCentre = scene.box->Transform().Position();
    const Vector3 shadowSpot = boxCentre + travel * (boxCentre.y / -travel.y);
    const float shaded = Luma(At(frame, cam, shadowSpot));
    const float open = Luma(At(frame, cam, shadowSpot + Vector3{0, 0, -2.0f}));
    EXPECT_LT(shaded, open * 0.75f) << "shaded " << shaded << " open " << open;

    // The skinned arm bends at its joint: hiding it changes the pixels at its bent tip and
    // leaves those where a straight arm's tip would be.
    const Vector3 bentTip = scene.armTip->Transform().TransformPoint({0, 0.8f, 0});
    const Vector3 straightTip = scene.arm->Transform().Position() + Vector3{0, 1.9f, 0};
    scene.arm->SetEnabled(false);
    driver.Step(1);
    const Image noArm = Graphics::CaptureFrame();
    scene.arm->SetEnabled(true);
    auto differs = [](std::array<int, 4> a, std::array<int, 4> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
    };
    EXPECT_TRUE(differs(At(frame, cam, bentTip), At(noArm, cam, bentTip)));
    EXPECT_FALSE(differs(At(frame, cam, straightTip), At(noArm, cam, straightTip)));

    // The sprite shows its green disc, the particles their additive cyan, the label its gold.
    const auto sprite = At(frame, cam, scene.sprite->Transform().Position());
    EXPECT_GT(sprite[1], sprite[0] + 60);
    const auto particle = At(frame, cam, {2.6f + 0.5f, 1.6f, -1.5f});
    EXPECT_GT(particle[2], 150);
    int labelPixels = 0;
    const Bounds labelBounds = scene.label->WorldBounds();
    const Vector3 l0 = cam.WorldToScreenPoint(labelBounds.Min()),
                  l1 = cam.WorldToScreenPoint(labelBounds.Max());
    for (int y = static_cast<int>(std::min(l0.y, l1.y)); y < static_cast<int>(std::max(l0.y, l1.y)); ++y)
        for (int x = static_cast<int>(std::min(l0.x, l1.x)); x < static_cast<int>(std::max(l0.x, l1.x));
             ++x) {
            const auto p = PixelAt(frame, x, y);
            if (p[0] > 200 && p[1] > 150 && p[2] < 140) ++labelPixels;
        }
    EXPECT_GT(labelPixels, 40);

    // Bloom: next to the glowing sphere the frame is brighter with bloom than without.
    const Vector3 besideGlow = scene.glow->Transform().Position() + Vector3{0.55f, 0.0f, 0.0f};
    const float withBloom = Luma(At(frame, cam, besideGlow));
    scene.post->Settings().bloom = false;
    driver.Step(1);
    const Image plain = Graphics::CaptureFrame();
    const float withoutBloom = Luma(At(plain, cam, besideGlow));
    EXPECT_GT(withBloom, withoutBloom + 8.0f) << withBloom << " vs " << withoutBloom;

    // The same scene renders bit-identically again (golden comparisons stay stable).
    driver.Step(1);
    const Image again = Graphics::CaptureFrame();
    EXPECT_EQ(again.pixels, plain.pixels);
}

}  // namespace
}  // namespace Kit::Gfx
