#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerArt.h"
#include "kit/core/Image.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

namespace {

using namespace Games::Poker;
using Kit::Vector3;

std::array<int, 3> At(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    const int x = std::clamp(static_cast<int>(s.x), 0, frame.width - 1);
    const int y = std::clamp(static_cast<int>(s.y), 0, frame.height - 1);
    const uint8_t* p = frame.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A hand on the turn: six seated players with their cards face down, bets out, a pot, and the
// turn card being dealt onto a flop that has landed face up.
TEST(PokerRoomCardsScreenshotTest, TheBoardLiesFaceUpAndTheHoleCardsFaceDown) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 960, .height = 540}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::Time::Reset();
    Kit::Random::Seed(2025);
    Kit::Testing::Driver driver(0.1);  // few frames: each one is drawn
    auto& screen = Kit::SceneObject::Create("Screen");
    auto* world = PokerWorld::Create(screen, PokerPeopleLibrary::BuiltIn());
    ASSERT_NE(world, nullptr);
    world->FacePicture = [](const std::string& path) { return PokerArt::Draw(path); };
    world->SetSeats(6);
    for (int slot = 0; slot < 6; ++slot) {
        world->SetPerson(slot, 1 + slot);
        world->SetChips(slot, 2000 + 300 * slot, slot % 2 ? 200 : 0);
        world->SetCards(slot, 2);
    }
    world->SetPot(1800);
    const std::vector<std::string> flop{"Ah", "Kd", "7c"};
    world->SetBoard(&flop, 3);
    const std::vector<std::string> turn{"Qs"};
    world->DealBoard(3, &turn, 0.1f, nullptr);
    world->Gesture(1, "raise", world->FeltLocal(1, 0.42f));
    driver.RunFor(0.6);  // the turn card is on its way, still face down
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/poker-room-cards.png");

    // Face-up cards are white by their edge; a face-down hole card shows the red back.
    const Vector3 origin = world->Root()->Transform().Position();
    const auto& cam = *world->Cam();
    for (int i = 0; i < 3; ++i) {
        const auto c = At(frame, cam, origin + PokerWorld::BoardLocal(i) + Vector3{0.06f, 0.001f, 0});
        EXPECT_GT(std::min({c[0], c[1], c[2]}), 170) << i << ": " << c[0] << "," << c[1] << "," << c[2];
    }
    const auto [spot, rot] = world->CardSpot(0, 0);
    const auto back = At(frame, cam, origin + spot);
    EXPECT_GT(back[0], back[2] + 40) << back[0] << "," << back[1] << "," << back[2];
    Kit::SceneObject::DestroyImmediate(screen);
}

}  // namespace
