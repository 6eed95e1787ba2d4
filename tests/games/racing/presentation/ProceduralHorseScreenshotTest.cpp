/*
 * Renders a ten-runner race through GL and checks the captured pixels for the riders' silks. The
 * scene is played forward to three moments, and at each one a frame is rendered, captured and
 * sampled by SilksShare around each runner's projected rider. The context must exist before
 * graphics start, and both before the scene is built.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "games/racing/venue/PresentationQuality.h"
#include "kit/core/Image.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/racing/presentation/RiggedRaceScene.h"

namespace {

using namespace Games::HorseRacing;

// Share of the pixels round the rider's body that show the runner's silks hue.
float SilksShare(const Kit::Image& frame, const Kit::Gfx::Camera& camera, const HorseVisual& visual) {
    const Kit::Vector3 at = visual.Owner().Transform().Position();
    // Aims 1.76 above the runner's root. The three by three pixels around that point are sampled,
    // those outside the frame are skipped, and 0 is returned if none remain.
    const Kit::Vector3 centre = camera.WorldToScreenPoint(at + Kit::Vector3{0, 1.76f, 0});
    const Kit::Color silks = visual.Color();
    int near = 0, total = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = static_cast<int>(centre.x) + dx, y = static_cast<int>(centre.y) + dy;
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            ++total;
            const uint8_t* p = frame.Pixel(x, y);
            // Lit and shaded: the same hue, any brightness. Compare channel ratios.
            const float sum = static_cast<float>(p[0] + p[1] + p[2]) + 1;
            // The small additions here and above keep black from dividing by zero. For silks of
            // 0.8, 0.2, 0.2, the pixels 100, 25, 25 and 200, 50, 50 both differ by less than 0.01
            // in total, so both match.
            const float want = silks.r + silks.g + silks.b + 1e-3f;
            const float d = std::fabs(p[0] / sum - silks.r / want) + std::fabs(p[1] / sum - silks.g / want) +
                            std::fabs(p[2] / sum - silks.b / want);
            if (d < 0.12f) ++near;
        }
    return total ? static_cast<float>(near) / static_cast<float>(total) : 0;
}

TEST(ProceduralHorseScreenshotTest, TenHorsesWithRidersInTheirSilksFromTheBroadcastCamera) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::Gfx::RenderQuality::SetShadowDistance(PresentationQuality::ShadowDistance(PresentationLevel::High));
    PresentationQuality::Override(PresentationLevel::Low);
    Testing::RiggedRaceScene scene(20260522, 10, true, 2);
    ASSERT_EQ(scene.rig.ActiveKind(), RaceCameraKind::MainRace);

    struct Moment {
        const char* name;
        double time;
    };
    const double end = scene.playback.Duration();
    const Moment moments[] = {{"start", 0.5}, {"mid", end * 0.5}, {"finish", end - 0.2}};
    double played = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // Continues from the previous moment in steps of 1/30 s, so the moments must stay in
        // ascending order.
        scene.Play(played, moment.time, 1 / 30.0f);
        played = moment.time;
        Kit::Gfx::Graphics::RenderFrame();
        const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            frame.WritePng(std::string(dir) + "/procedural-horses-" + moment.name + ".png");
        // Most riders show in their runner's own silks (a few may hide behind another runner).
        int shown = 0;
        for (auto& runner : scene.runners)
            if (SilksShare(frame, scene.camera, runner.Visual()) > 0.3f) ++shown;
        EXPECT_GE(shown, 6);
    }
}

}  // namespace
