// The poker screen over its 3D room, drawn by the GL renderer: the turn dealt onto the flop and a
// pot pushed to its winner, in English on a landscape window and in Chinese on a landscape phone.
// KORVESSA_WRITE_FRAMES keeps the pictures.
#include <algorithm>
#include <array>
#include <string>

#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "platform/services/Loc.h"
#include "tests/games/poker/room/PokerRoomScreenFixture.h"

namespace PokerTest {
namespace {

struct Shape {
    const char* profile;
    Korvessa::Core::Language language;
    const char* code;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.profile << "/" << s.code; }

class PokerRoomPicturesTest : public PokerRoomScreenFixture<true>, public testing::WithParamInterface<Shape> {
protected:
    void Keep(const std::string& moment) {
        if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
            ui.SaveScreenshot(folder + "/poker-room_" + GetParam().profile + "_" + GetParam().code + "_" +
                              moment + ".png");
    }
    // The frame's colour where a point of the room's table lands (the UI's pixels are the frame's).
    std::array<int, 3> At(const Kit::Image& frame, Kit::Vector3 local) {
        const auto s = World().Cam()->WorldToScreenPoint(World().Root()->Transform().Position() + local);
        const int x = std::clamp(static_cast<int>(s.x * frame.width / Kit::Gfx::Graphics::ScreenWidth()), 0,
                                 frame.width - 1);
        const int y = std::clamp(static_cast<int>(s.y * frame.height / Kit::Gfx::Graphics::ScreenHeight()), 0,
                                 frame.height - 1);
        const uint8_t* p = frame.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }
};

TEST_P(PokerRoomPicturesTest, TheTurnIsDealtOntoTheFlopAndThePotGoesToTheWinner) {
    // Only the pictures taken are drawn by the software renderer (the desktop's at 1.5 x with 4 x
    // multisampling), so the suite runs it; KORVESSA_WRITE_FRAMES keeps them.
    ASSERT_TRUE(ui.UseDevice(GetParam().profile));
    Korvessa::Core::Loc::Set(GetParam().language);
    SitDown();
    if (HasFatalFailure()) return;
    EventDto street;
    street.k = "street";
    street.board = {"Ah", "Qd", "7c", "Kh"};
    street.cards = {"Kh"};
    Play(street, [](StateDto& s) {
        s.hand->board = {"Ah", "Qd", "7c", "Kh"};
        for (auto& seat : s.seats) seat.bet = 0;
    });
    ui.RunFor(0.8);
    Keep("turn-dealt");
    ui.RunFor(1.0);
    Keep("turn");
    const Kit::Image turn = ui.Screenshot();
    for (int i = 0; i < 4; ++i) {
        const auto c = At(turn, PokerWorld::BoardLocal(i) + Kit::Vector3{0.06f, 0.001f, 0});
        EXPECT_GT(std::min({c[0], c[1], c[2]}), 160) << i << ": " << c[0] << "," << c[1] << "," << c[2];
    }

    EventDto result;
    result.k = "result";
    result.pots = {Games::Poker::PotDto{.amount = 1200, .rake = 0, .winners = {{5, 1200}}}};
    Play(result, [](StateDto& s) {
        s.hand.reset();
        s.state = "between";
        s.result = Games::Poker::ResultDto{};
        s.result->id = 7;
        s.result->board = {"Ah", "Qd", "7c", "Kh"};
        s.result->pots = {Games::Poker::PotDto{.amount = 1200, .rake = 0, .winners = {{5, 1200}}}};
        for (auto& seat : s.seats) seat.bet = 0;
        s.seats[5].stack += 1200;
    });
    ui.RunFor(0.9);
    Keep("pot-push");
    EXPECT_FALSE(World().Chips()->Flies().empty());  // the pot's chips are on their way
}

INSTANTIATE_TEST_SUITE_P(Shapes, PokerRoomPicturesTest,
                         testing::Values(Shape{"desktop", Korvessa::Core::Language::English, "en"},
                                         Shape{"phone-landscape", Korvessa::Core::Language::Chinese, "zh"}));

}  // namespace
}  // namespace PokerTest
