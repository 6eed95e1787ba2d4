/*
 * Draws the shared test scene through OpenGL and checks the picture by colour at chosen world
 * points. The frame is captured twice and must match byte for byte; after that, points on the
 * dirt, infield, finish line and stand sign are projected through the camera and their pixels are
 * judged by loose colour rules. The context must exist before Graphics starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "VenueTestScene.h"
#include "kit/core/Image.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"

namespace {

using namespace Games::HorseRacing;

// Reads the pixel that a world point projects to, cutting the fraction off. There is no range
// check here, so the point must lie within the picture.
std::array<int, 4> At(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Kit::Vector3 world) {
    const Kit::Vector3 s = camera.WorldToScreenPoint(world);
    const uint8_t* p = frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    return {p[0], p[1], p[2], p[3]};
}

// Comparing channels instead of exact colours leaves room for light and shading: (90, 120, 70)
// passes as green.
bool Greenish(std::array<int, 4> p) { return p[1] > p[0] + 10 && p[1] > p[2] + 10; }
bool Sandy(std::array<int, 4> p) { return p[0] > p[2] + 25 && p[0] >= p[1] && p[0] > 110; }

TEST(VenueRenderTest, TheTrackRendersRecognisablyAndTheSameTwice) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Testing::VenueTestScene scene;
    Testing::BuildVenueTestScene(scene);

    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image first = Kit::Gfx::Graphics::CaptureFrame();
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image second = Kit::Gfx::Graphics::CaptureFrame();
    ASSERT_EQ(first.width, 640);
    EXPECT_EQ(first.pixels, second.pixels);
    // Writing the frame is optional and comes before the colour checks, so the picture is there to
    // look at when one of them fails.
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        first.WritePng(std::string(dir) + "/venue-kit-scene.png");

    const Kit::Gfx::Camera& camera = *scene.camera;
    // The dirt of the home straight, the green infield in front of it.
    for (float s : {30.0f, 45.0f, 70.0f})
        EXPECT_TRUE(Sandy(At(first, camera, scene.path.PointAtS(s, 2)))) << s;
    EXPECT_TRUE(Greenish(At(first, camera, {10, 0, -28})));
    EXPECT_TRUE(Greenish(At(first, camera, {-5, 0, -30})));
    // Sky above the far side.
    const uint8_t* sky = first.Pixel(320, 350);
    EXPECT_GT(sky[2], sky[0] + 20);
    // The white finish line crosses the track.
    const auto line = At(first, camera, scene.path.PointAtS(scene.path.FinishS(), 0));
    EXPECT_GT(line[0] + line[1] + line[2], 3 * 180);
    // The grandstand sign: light letters on its dark green board.
    int letters = 0, board = 0;
    // One sample could hit a letter or the board, so about 200 points across the sign are counted
    // for both colours.
    for (float x = -5; x <= 5; x += 0.05f) {
        const auto p = At(first, camera, {x, 6.6f, -51.9f});
        if (p[0] > 150 && p[1] > 150 && p[2] > 140) ++letters;
        if (p[1] > p[0] && p[1] > p[2] && p[1] < 90) ++board;
    }
    EXPECT_GT(letters, 10);
    EXPECT_GT(board, 40);

    EXPECT_LE(Kit::Gfx::Graphics::Stats().drawCalls, 12);  // one mesh per layer, plus the sky
}

}  // namespace
