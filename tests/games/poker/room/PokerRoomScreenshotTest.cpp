/*
 * Renders the furnished 3D poker room twice in one GL context and requires both frames to match
 * byte for byte. Each pass resets clock and random seed, builds the room, starts gestures and chip
 * moves, runs simulated time and captures one frame. That frame is probed for colour at table
 * points projected through the room's camera, then the scene is destroyed before the next pass
 * begins.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Image.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"
#include "tests/support/PokerRoomShowcase.h"

namespace {

using namespace Games::Poker;
using Kit::Vector3;

// Clamping makes a point off screen read an edge pixel instead of memory outside the image. The y
// goes in unflipped, so image rows must run the same way as screen y.
std::array<int, 3> At(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    const int x = std::clamp(static_cast<int>(s.x), 0, frame.width - 1);
    const int y = std::clamp(static_cast<int>(s.y), 0, frame.height - 1);
    const uint8_t* p = frame.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Builds the furnished room, plays a few gestures and chip moves, and renders one frame.
Kit::Image RenderRoom(const char* name) {
    // Both resets come before anything is built, since time or random draws carried over from the
    // first pass could change the second frame.
    Kit::Time::Reset();
    Kit::Random::Seed(2024);
    Kit::Testing::Driver driver(0.1);  // few frames: each one is drawn
    auto& screen = Kit::SceneObject::Create("Screen");
    auto* world = PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
    EXPECT_NE(world, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed build leaves by
    // hand with an empty image.
    if (!world) return {};
    auto show = PokerRoomShowcase::Furnish(*world, 6);
    driver.RunFor(0.5);
    show.players[0].rig->Bet(world->Root()->Transform().Position() + show.players[0].betAt, 0);
    show.players[2].rig->Cheer(0);
    show.players[4].rig->Clap(0, 3);
    world->Chips()->Move(show.players[1].stack, show.players[1].bet, 400, 0, 0.6f, 0.12f);
    world->Chips()->Move(show.players[3].bet, world->Pot(), 100, 0.2f, 0.6f, 0.12f);
    driver.RunFor(1.2);
    Kit::Gfx::Graphics::RenderFrame();
    Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/" + name + ".png");

    // The felt in the middle is green, the plate glows red, the rail is dark leather.
    const Vector3 origin = world->Root()->Transform().Position();
    const auto& cam = *world->Cam();
    const auto felt = At(frame, cam, origin + Vector3{0.4f, 0.76f, -0.2f});
    EXPECT_GT(felt[1], felt[0] + 15) << felt[0] << "," << felt[1] << "," << felt[2];
    EXPECT_GT(felt[1], felt[2]);
    const auto plate = At(frame, cam, origin + Vector3{0.05f, 0.8435f, -0.745f});
    EXPECT_GT(plate[0], plate[1] + 40) << plate[0] << "," << plate[1] << "," << plate[2];
    // Chips round the table: a stack stands on the felt.
    EXPECT_GT(world->Chips()->Piles().size(), 10u);
    EXPECT_LT(Kit::Gfx::Graphics::Stats().drawCalls, 2000);
    Kit::SceneObject::DestroyImmediate(screen);
    return frame;
}

TEST(PokerRoomScreenshotTest, TheFurnishedRoomRendersTheSameTwice) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 960, .height = 540}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    const Kit::Image first = RenderRoom("poker-room");
    const Kit::Image second = RenderRoom("poker-room-again");
    // Two empty images would compare equal, so the first must be shown to hold pixels before the
    // comparison means anything.
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_EQ(first.pixels, second.pixels);
}

}  // namespace
