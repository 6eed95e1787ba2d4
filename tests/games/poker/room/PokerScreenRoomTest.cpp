// The poker screen over the 3D room, with the packaged people library: the room's people in the
// seats, the layout points and plates projected from the room, a resize mid-hand, the choice of
// people per seat, clearing the table, and the layout check on every device in both languages.
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Image.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using Games::Poker::LookDto;
using Games::Poker::PokerLayout;
using Games::Poker::PokerWorld;
using Games::Poker::SeatDto;
using Games::Poker::StateDto;
using Kit::UI::Vec2;

void ExpectNear(Vec2 got, Vec2 want, float tol = 0.5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// The plate's centre as the seat UI places it (left = c.x - w / 2, top = c.y - 36).
Vec2 PlateCentre(const PokerScreen::SeatView& v) {
    const float w = v.Hero() ? 200.0f : 184.0f;
    return {v.Plate->Style().left->value + w / 2, v.Plate->Style().top->value + 36};
}

Vec2 Clamped(Vec2 c, const PokerScreen::SeatView& v) {
    const float w = v.Hero() ? 200.0f : 184.0f;
    return {std::clamp(c.x, w / 2 + 6, PokerLayout::W - w / 2 - 6), std::clamp(c.y, 40.0f, 901.0f)};
}

class PokerScreenRoomTest : public PokerFixture {
protected:
    void SetUp() override {
        PokerFixture::SetUp();
        PokerWorld::PeoplePath = "Poker/People";  // the packaged library: the table plays in 3D
    }
    void SitDown() {
        Online();
        ASSERT_TRUE(OpenAtBuyIn());
        ASSERT_NE(Screen()->World(), nullptr);
        ASSERT_TRUE(ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }));
        ui.RunFor(0.3);
    }
    // Every taken seat shows its chosen person; every empty one nobody.
    void ExpectPeopleSeated() {
        const PokerScreen* screen = Screen();
        const PokerWorld* world = screen->World();
        ASSERT_TRUE(screen->State());
        for (const auto& v : screen->Views()) {
            ASSERT_GE(v.Seat, 0);
            const SeatDto& seat = screen->State()->seats[static_cast<size_t>(v.Seat)];
            const auto& ring = world->Seats()[static_cast<size_t>(v.Slot)];
            if (seat.empty) {
                EXPECT_EQ(ring.Person.Get(), nullptr) << v.Slot;
                EXPECT_FALSE(PokerScreen::Shown(v.Plate)) << v.Slot;
                continue;
            }
            ASSERT_NE(ring.Person.Get(), nullptr) << v.Slot;
            EXPECT_EQ(ring.Character, screen->Characters().at(v.Seat)) << v.Slot;
            EXPECT_FALSE(PokerScreen::Shown(v.Pod)) << v.Slot;  // the person stands in for the avatar
            EXPECT_TRUE(PokerScreen::Shown(v.Plate)) << v.Slot;
        }
    }
};

TEST_F(PokerScreenRoomTest, PlayersSitInTheRoomAndThePlatesFollowTheProjectedPoints) {
    dealer.SetHandInProgress(true);
    SitDown();
    PokerScreen* screen = Screen();
    PokerWorld* world = screen->World();
    ASSERT_EQ(screen->Views().size(), 6u);
    ASSERT_EQ(world->Seats().size(), 6u);
    ExpectPeopleSeated();
    // Characters come from the players of the cast, never the dealer's model, and differ.
    std::set<int> chosen;
    for (const auto& [seat, character] : screen->Characters()) {
        EXPECT_GE(character, 1);
        EXPECT_LT(character, world->CharacterCount());
        chosen.insert(character);
    }
    EXPECT_EQ(chosen.size(), screen->Characters().size());
    // The layout points and the squash were measured from the room.
    ExpectNear(PokerLayout::Center, screen->Stage({0, PokerWorld::TableY, 0}));
    ExpectNear(PokerLayout::BoardAt, screen->Stage({0, PokerWorld::TableY, -0.04f}));
    EXPECT_NE(PokerScreen::Squash, 0.5f);
    EXPECT_GE(PokerScreen::Squash, 0.3f);
    EXPECT_LE(PokerScreen::Squash, 1.0f);
    for (const auto& v : screen->Views()) {
        ExpectNear(PlateCentre(v), Clamped(screen->Stage(world->PlateLocal(v.Slot)), v));
        ExpectNear(v.Head, screen->Stage(world->HeadLocal(v.Slot)));
        ExpectNear(v.FeltAt, screen->Stage(world->FeltLocal(v.Slot, 0.13f)));
    }
    // The player's seat is the nearest: lowest on the stage.
    for (const auto& v : screen->Views())
        if (!v.Hero()) {
            EXPECT_LT(v.Point.y, screen->Views()[0].Point.y) << v.Slot;
        }
    // No 2D chairs, table or dealer picture under the room.
    EXPECT_EQ(ui.Find("pk-chair-0"), nullptr);
}

TEST_F(PokerScreenRoomTest, AResizeMidHandRebuildsTheSeatsAndKeepsThePlayers) {
    dealer.SetHandInProgress(true);
    SitDown();
    PokerScreen* screen = Screen();
    const PokerWorld* world = screen->World();
    std::vector<const Games::Poker::PokerPersonRig*> people;
    for (const auto& seat : world->Seats()) people.push_back(seat.Person.Get());
    const auto characters = screen->Characters();
    // Held weakly: a new plate may take the freed one's address.
    const Kit::Weak<PokerScreen::El> oldPlate(screen->Views()[1].Plate);
    const Vec2 oldHead = screen->Views()[1].Head;

    ui.SetScreenSize(1280, 800);
    ui.RunFor(0.2);  // the fit, then the re-measure 60 ms later
    ASSERT_EQ(screen->Views().size(), 6u);
    EXPECT_FALSE(oldPlate);  // the seat UI was built again
    EXPECT_NE(screen->Views()[1].Plate, nullptr);
    EXPECT_GT(
        std::fabs(screen->Views()[1].Head.x - oldHead.x) + std::fabs(screen->Views()[1].Head.y - oldHead.y),
        1.0f);
    EXPECT_EQ(screen->Characters(), characters);
    for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(world->Seats()[i].Person.Get(), people[i]) << i;
    ExpectPeopleSeated();
    for (const auto& v : screen->Views()) ExpectNear(v.Head, screen->Stage(world->HeadLocal(v.Slot)));
    EXPECT_TRUE(PokerScreen::Shown(screen->Views()[0].Shown));  // the player's own cards stay face up
}

StateDto Seated(std::vector<std::pair<int, std::string>> taken, int seats) {
    StateDto s;
    for (int i = 0; i < seats; ++i) {
        SeatDto seat;
        seat.seat = i;
        seat.empty = true;
        s.seats.push_back(seat);
    }
    for (const auto& [i, name] : taken) {
        s.seats[static_cast<size_t>(i)].empty = false;
        s.seats[static_cast<size_t>(i)].name = name;
    }
    return s;
}

TEST_F(PokerScreenRoomTest, PeopleAreChosenByNameAndSeatFromTheAllowedCast) {
    Online();
    ASSERT_TRUE(OpenAtBuyIn());
    PokerScreen* screen = Screen();
    ASSERT_NE(screen->World(), nullptr);
    ASSERT_EQ(screen->World()->CharacterCount(), 7);

    // A look that is not set is ignored: the players' models 1..6 only, distinct while they last.
    StateDto s = Seated({{0, "ann"}, {1, "bo"}, {2, "cy"}, {3, "di"}, {4, "ed"}, {5, "flo"}}, 6);
    LookDto look;
    look.players = {0};
    s.table.look = look;
    screen->PickPeople(s);
    std::set<int> chosen;
    for (const auto& [seat, c] : screen->Characters()) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 6);
        chosen.insert(c);
    }
    EXPECT_EQ(chosen.size(), 6u);
    const auto first = screen->Characters();
    screen->PickPeople(s);
    EXPECT_EQ(screen->Characters(), first);  // kept from state to state

    // A look that allows fewer: entries it still allows are kept, the others chosen again.
    look.set = true;
    look.dealer = 0;
    look.players = {0, 2, 3, 4, 5, 99, -1};
    s.table.look = look;
    screen->PickPeople(s);
    for (const auto& [seat, c] : screen->Characters()) {
        EXPECT_TRUE(c >= 2 && c <= 5) << c;
        if (first.at(seat) >= 2 && first.at(seat) <= 5) {
            EXPECT_EQ(c, first.at(seat)) << seat;
        }
    }

    // Four allowed (the dealer's index left out), five taken seats: the fifth repeats the one at
    // its hash position.
    screen->ClearTable();
    s = Seated({{0, "ann"}, {1, "bo"}, {2, "cy"}, {3, "di"}, {4, "ed"}}, 6);
    s.table.look = look;
    screen->PickPeople(s);
    ASSERT_EQ(screen->Characters().size(), 5u);
    std::map<int, int> count;
    for (const auto& [seat, c] : screen->Characters()) ++count[c];
    EXPECT_EQ(count.size(), 4u);
    const std::vector<int> allowed{2, 3, 4, 5};
    const int32_t h = PokerScreen::Hash("ed4");
    EXPECT_EQ(screen->Characters().at(4), allowed[static_cast<size_t>(h % 4)]);
    EXPECT_EQ(count[screen->Characters().at(4)], 2);

    // An emptied seat loses its entry; the others keep theirs.
    const auto before = screen->Characters();
    s.seats[1].empty = true;
    screen->PickPeople(s);
    EXPECT_EQ(screen->Characters().count(1), 0u);
    for (int seat : {0, 2, 3}) EXPECT_EQ(screen->Characters().at(seat), before.at(seat)) << seat;

    // Only the dealer's index listed: it is used, since nothing else is allowed.
    look.players = {0};
    s.table.look = look;
    screen->PickPeople(s);
    for (const auto& [seat, c] : screen->Characters()) EXPECT_EQ(c, 0) << seat;
}

TEST_F(PokerScreenRoomTest, TheSmallestHashStillPicksAValidPerson) {
    Online();
    ASSERT_TRUE(OpenAtBuyIn());
    PokerScreen* screen = Screen();
    // "EISOFXV" at seat 3 hashes to the smallest 32-bit integer, which stays negative.
    ASSERT_EQ(PokerScreen::Hash("EISOFXV3"), INT32_MIN);
    StateDto s = Seated({{3, "EISOFXV"}}, 6);
    LookDto look;
    look.set = true;
    look.dealer = 0;
    look.players = {4, 5, 6};
    s.table.look = look;
    screen->PickPeople(s);
    // INT32_MIN mod 3, made non-negative, is 1.
    EXPECT_EQ(screen->Characters().at(3), 5);
}

TEST_F(PokerScreenRoomTest, ClearingTheTableSendsEveryoneAway) {
    dealer.SetHandInProgress(true);
    SitDown();
    PokerScreen* screen = Screen();
    ASSERT_FALSE(screen->Characters().empty());
    screen->ClearTable();
    EXPECT_TRUE(screen->Characters().empty());
    for (const auto& seat : screen->World()->Seats()) {
        EXPECT_EQ(seat.Person.Get(), nullptr);
        EXPECT_EQ(seat.Character, -1);
    }
    EXPECT_NE(screen->World()->DealerRig(), nullptr);  // the dealer stays
}

TEST_F(PokerScreenRoomTest, TheRoomTableIsSoundOnEveryScreen) {
    dealer.SetHandInProgress(true);
    Online();
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // The first case sits down; the later ones find the player seated and go straight in.
            ASSERT_TRUE(ui.BindScene("Poker"));
            ASSERT_TRUE(
                StepUntil([&] { return ui.IsShown("pk-sheet-ok") || Screen()->State().has_value(); }));
            if (!Screen()->State()) {
                ASSERT_TRUE(ui.Click("pk-sheet-ok"));
            }
            ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }));
            ASSERT_NE(Screen()->World(), nullptr);
        },
        "poker_room_table", 0.6);
}

// The room with the 2D table over it, drawn by the GL driver: the felt shows through the
// interface, the plates and the action bar lie over the room.
class PokerRoomPictureTest : public PokerFixtureT<true> {
protected:
    void SetUp() override {
        PokerFixtureT<true>::SetUp();
        PokerWorld::PeoplePath = "Poker/People";
        // A landscape phone at two thirds of its pixels: a handheld keeps the renderer's own quality,
        // which the software renderer draws many times faster than the desktop's raised one.
        ui.UseDevice("phone-landscape");
        ui.SetScreenSize(1600, 720);
    }
};

TEST_F(PokerRoomPictureTest, TheSeatedRoomShowsThroughTheTable) {
    // Only the picture taken is drawn by the software renderer.
    dealer.SetHandInProgress(true);
    Online();
    ASSERT_TRUE(ui.BindScene("Poker"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok"); }, 120));
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }, 120));
    ui.RunFor(0.6);
    const Kit::Image frame = ui.Screenshot();
    ASSERT_EQ(frame.width, 1600);
    if (const auto dir = TestSupport::FramesFolder(); !dir.empty())
        frame.WritePng(dir + "/poker_room_seated.png");
    const PokerScreen* screen = Screen();
    const PokerWorld* world = screen->World();
    const auto pixel = [&](Vec2 topLeft) {
        const int x = std::clamp(static_cast<int>(topLeft.x), 0, frame.width - 1);
        const int y = std::clamp(frame.height - 1 - static_cast<int>(topLeft.y), 0, frame.height - 1);
        const uint8_t* p = frame.Pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto screenOf = [&](Kit::Vector3 local) {
        const Kit::Vector3 p =
            world->Cam()->WorldToScreenPoint(world->Root()->Transform().Position() + local);
        return Vec2{p.x, static_cast<float>(frame.height) - p.y};
    };
    // The felt left of the board, where the interface draws nothing, is the room's green.
    const auto felt = pixel(screenOf({-0.62f, PokerWorld::TableY, 0.05f}));
    EXPECT_GT(felt[1], felt[0] + 15) << felt[0] << "," << felt[1] << "," << felt[2];
    // The player's plate is drawn over the room, near its projected seat.
    const auto& hero = screen->Views()[0];
    const auto centre = ui.CentreOf(*hero.Plate);
    ASSERT_TRUE(centre);
    const Vec2 seat = screenOf(world->PlateLocal(0));
    EXPECT_LT(std::hypot(centre->x - seat.x, centre->y - seat.y), 40.0f);
    const auto drawn = pixel(*centre);
    EXPECT_FALSE(drawn[1] > drawn[0] + 15 && drawn[1] > 80) << drawn[0] << "," << drawn[1] << "," << drawn[2];
}

}  // namespace
}  // namespace PokerTest
