#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/core/Image.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/racing/presentation/RaceShowFixture.h"

// A seeded race played headless on the venue with primitive runners, seen through every camera.
// Set KORVESSA_WRITE_FRAMES to a folder to keep the frames.

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::RaceShow;
using K = RaceCameraKind;
using Kit::Vector3;

constexpr float Step = 1 / 30.0f;

// Whether every runner is in front of the camera and inside the frame.
bool FieldInView(const RaceShow& show) {
    for (const HorseWorldPose& pose : show.context->Horses) {
        const Vector3 v = show.camera.WorldToViewportPoint(pose.Position + Vector3{0, 1, 0});
        if (!(v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1)) return false;
    }
    return true;
}

// How many pixels near the projected point look like the colour (hue and saturation, any light).
int SilksPixels(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Vector3 at, Kit::Color silks) {
    const Vector3 s = camera.WorldToScreenPoint(at);
    int matches = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const uint8_t* p = frame.Pixel(x, y);
            const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
            const float sum = r + g + b;
            const float sr = silks.r + silks.g + silks.b;
            if (sum < 0.15f) continue;
            const float dr = r / sum - silks.r / sr, dg = g / sum - silks.g / sr, db = b / sum - silks.b / sr;
            if (dr * dr + dg * dg + db * db < 0.004f) ++matches;
        }
    return matches;
}

class RaceShowTest : public ::testing::Test {
protected:
    Kit::Image Capture(const char* name) {
        Kit::Gfx::Graphics::RenderFrame();
        Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            frame.WritePng(std::string(dir) + "/race-" + name + ".png");
        return frame;
    }
};

TEST_F(RaceShowTest, ASeededRaceSeenThroughEveryCamera) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    RaceShow show(20240601, 8, true, 2);
    const double winning = show.result->WinningTime();
    const Kit::Color silks = HorseColors::For(3);

    // The broadcast view at the start, mid race and at the finish.
    show.Play(0, 0.6, Step);
    const Kit::Image start = Capture("broadcast-start");
    EXPECT_TRUE(FieldInView(show));
    EXPECT_GT(SilksPixels(start, show.camera, show.context->Horses[2].Position + Vector3{0, 1.7f, 0}, silks),
              3);

    show.Play(0.6, winning * 0.5, Step);
    const Kit::Image mid = Capture("broadcast-mid");
    EXPECT_TRUE(FieldInView(show));
    show.Play(winning * 0.5, winning, Step);
    const Kit::Image finish = Capture("broadcast-finish");
    EXPECT_NE(start.pixels, mid.pixels);
    EXPECT_NE(mid.pixels, finish.pixels);
    EXPECT_GT(show.dust->AliveParticles(), 50);

    // Each other mode, a moment after its switch so the blend has ended.
    struct Shot {
        K kind;
        double at;
        const char* name;
    } shots[] = {
        {K::HorseFollow, 0.45, "follow"},
        {K::Jockey, 0.55, "jockey"},
        {K::Trackside, 0.6, "trackside"},
        {K::Finish, 0.985, "finish"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        show.rig.SetMode(K::MainRace);
        ASSERT_TRUE(show.rig.SetMode(shot.kind));
        show.Play(winning * shot.at - 2, winning * shot.at, Step);
        EXPECT_FALSE(show.rig.Transition().Active());
        const Kit::Image frame = Capture(shot.name);
        const Vector3 player = show.context->Horses[2].Position;
        if (shot.kind == K::HorseFollow) {
            // The backed runner in its silks fills the middle of the chase view.
            const Vector3 v = show.camera.WorldToViewportPoint(player);
            EXPECT_NEAR(v.x, 0.5f, 0.1f);
            EXPECT_GT(SilksPixels(frame, show.camera, player + Vector3{0, 1.7f, 0}, silks), 20);
        }
        if (shot.kind == K::Jockey) {
            EXPECT_NEAR(show.camera.NearClipPlane(), 0.1f, 1e-6f);
        }
        EXPECT_NE(frame.pixels, finish.pixels);
    }
}

TEST_F(RaceShowTest, NoCameraEverDipsToTheRailsOrTheGround) {
    for (K kind : {K::MainRace, K::HorseFollow, K::Jockey, K::Trackside, K::Finish}) {
        RaceShow show(7, 10, false, 9);
        show.rig.SetTransitionScale(0);
        ASSERT_TRUE(show.rig.SetMode(kind));
        float lowest = 1e9f;
        int frames = 0;
        const double end = show.playback.Duration() + show.playback.SettleDuration();
        for (double t = 0; t < end; t += 0.05, ++frames) {
            show.Show(t, 0.05f);
            lowest = std::min(lowest, show.cameraObject.Transform().Position().y);
        }
        EXPECT_GT(frames, 600);  // the whole race and the pull-up
        // The top rail stands 1.05 high.
        EXPECT_GT(lowest, 1.2f) << static_cast<int>(kind);
    }
}

}  // namespace
