/*
 * Checks how PokerWorld lays out its ring of seats and who sits in them. SetSeats builds a chair,
 * a stack pile and a bet pile per slot from the rail's geometry, SetPerson then fills a slot with
 * a figure, and point functions such as FeltLocal and HeadLocal work from the seat's edge, chair
 * and facing. Those points are in the room's own space, while CardsAt answers in world space and
 * ToStage goes on to screen coordinates. The fixture sets up no ring, so a test calls SetSeats
 * before it looks at a seat.
 */
#include <gtest/gtest.h>

#include "games/poker/room/PokerTableMesh.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/Random.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "kit/testing/Driver.h"

namespace {

using Games::Poker::PokerPeopleLibrary;
using Games::Poker::PokerTableMesh;
using Games::Poker::PokerWorld;
using Kit::Vector2;
using Kit::Vector3;

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The colour of a figure's outfit: the first top material below it.
std::string TopColour(const Kit::SceneObject& go) {
    // A renderer on the object itself wins over those of its children, which are searched depth
    // first. The colour comes back as text, so two figures can be compared directly; an empty
    // result means no such material was found.
    for (auto* r : go.GetComponents<Kit::Gfx::Renderer>())
        for (const auto& m : r->SharedMaterials())
            if (m && m->Name() == "PersonTop") {
                const auto c = m->BaseColor();
                return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
            }
    for (size_t i = 0; i < go.ChildCount(); ++i)
        if (auto c = TopColour(go.Child(i)); !c.empty()) return c;
    return "";
}

class PokerWorldSeatsTest : public testing::Test {
protected:
    void SetUp() override {
        Kit::Random::Seed(5);
        Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
        world = PokerWorld::Create(parent, PokerPeopleLibrary::BuiltIn());
        ASSERT_NE(world, nullptr);
    }
    size_t Named(const char* name) const {
        size_t n = 0;
        for (size_t i = 0; i < world->Root()->ChildCount(); ++i)
            if (world->Root()->Child(i).Name() == name) ++n;
        return n;
    }
    Kit::Testing::Driver driver;
    Kit::SceneObject& parent = Kit::SceneObject::Create("Screen");
    PokerWorld* world = nullptr;
};

TEST_F(PokerWorldSeatsTest, TheRingFacesTheRailFromOutside) {
    world->SetSeats(9);
    ASSERT_EQ(world->Seats().size(), 9u);
    // Slot 0 of an odd table sits opposite the dealer, facing +z across the near rail.
    const auto& s0 = world->Seats()[0];
    EXPECT_FLOAT_EQ(s0.Angle, 0);
    ExpectNear(s0.Facing, {0, 0, 1}, 2e-3f);  // the rail is sampled at 600 points
    EXPECT_NEAR(s0.Edge.y, 0.835f, 1e-6f);
    EXPECT_NEAR(s0.Edge.z, -(PokerTableMesh::Radius - 0.095f), 1e-4f);
    ExpectNear(s0.Chair, {s0.Edge.x, 0, s0.Edge.z - 0.47f}, 1e-3f);
    for (int slot = 0; slot < 9; ++slot) {
        const auto& s = world->Seats()[static_cast<size_t>(slot)];
        EXPECT_FLOAT_EQ(s.Angle, PokerWorld::SlotAngle(slot, 9));
        EXPECT_NEAR(s.Facing.Magnitude(), 1, 1e-5f);
        EXPECT_FLOAT_EQ(s.Facing.y, 0);
        // The chair stands 0.47 back from the rail, along the facing.
        ExpectNear(s.Chair + s.Facing * 0.47f, {s.Edge.x, 0, s.Edge.z});
        ASSERT_NE(s.ChairT.Get(), nullptr);
        ASSERT_NE(s.StackPile, nullptr);
        ASSERT_NE(s.BetPile, nullptr);
        EXPECT_TRUE(s.StackPile->Stack);
        EXPECT_FALSE(s.BetPile->Stack);
        ExpectNear(s.BetPile->At, world->FeltLocal(slot, 0.45f));
        // The stack lies to the occupant's right (up x facing).
        const Vector3 right{s.Facing.z, 0, -s.Facing.x};
        // For facing (0, 0, 1) the right is (1, 0, 0), so the stack sits 0.19 towards +x. It lies
        // a tenth of the way from the felt's edge to the centre, nearer the player than the bet at
        // 0.45.
        ExpectNear(s.StackPile->At, world->FeltLocal(slot, 0.1f) + right * 0.19f);
        EXPECT_EQ(s.Character, -1);
        EXPECT_EQ(s.Person.Get(), nullptr);
    }
    // Seats on the left of the stage (positive angles) are at -x.
    EXPECT_LT(world->Seats()[2].Chair.x, 0);
    EXPECT_GT(world->Seats()[7].Chair.x, 0);
}

TEST_F(PokerWorldSeatsTest, TheSameCountKeepsEverythingAnotherDestroysAll) {
    // The room may hold piles that belong to no seat, so counts are taken relative to this figure:
    // two piles per seat add 12 for six seats and 8 for four.
    const size_t pilesBefore = world->Chips()->Piles().size();
    world->SetSeats(6);
    world->SetPerson(1, 3);
    auto* chair = world->Seats()[0].ChairT.Get();
    auto* person = world->Seats()[1].Person.Get();
    ASSERT_NE(person, nullptr);
    const size_t chairs = Named("Chair");
    EXPECT_EQ(world->Chips()->Piles().size(), pilesBefore + 12);

    world->SetSeats(6);
    EXPECT_EQ(world->Seats()[0].ChairT.Get(), chair);
    EXPECT_EQ(world->Seats()[1].Person.Get(), person);
    EXPECT_EQ(world->Seats()[1].Character, 3);
    EXPECT_EQ(Named("Chair"), chairs);

    Kit::Weak<Kit::SceneObject> oldChair = chair;
    Kit::Weak<Games::Poker::PokerPersonRig> oldPerson = person;
    // The ring is rebuilt, not trimmed: slots 0 and 1 exist at both sizes, yet their chair and
    // person are destroyed, and people must be seated again with SetPerson. Weak handles are
    // needed here because the raw pointers dangle after this call.
    world->SetSeats(4);
    EXPECT_EQ(oldChair.Get(), nullptr);
    EXPECT_EQ(oldPerson.Get(), nullptr);
    EXPECT_EQ(world->Seats().size(), 4u);
    EXPECT_EQ(world->Chips()->Piles().size(), pilesBefore + 8);
    EXPECT_EQ(Named("Chair"), chairs - 2);  // the dealer's chair stays
    EXPECT_EQ(world->Seats()[1].Person.Get(), nullptr);

    world->SetSeats(0);
    EXPECT_TRUE(world->Seats().empty());
    EXPECT_EQ(world->Chips()->Piles().size(), pilesBefore);
    EXPECT_EQ(Named("Chair"), 1u);
    EXPECT_EQ(Named("Shadow"), 1u);  // the table's; each chair's went with it
}

// The facing is the direction from the given point to the rail, which has no length here. It must
// come out as zero, and the chair, placed 0.47 back along the facing, then stays on the rail
// point.
TEST_F(PokerWorldSeatsTest, ARailPointAsTheOutsidePointHasNoFacing) {
    const Vector3 rail = PokerTableMesh::Point(0, 0.095f);
    const auto seat = PokerWorld::SeatFrom(rail);
    ExpectNear(seat.Facing, Vector3::Zero());
    ExpectNear(seat.Chair, rail);
    ExpectNear(seat.Edge, {rail.x, 0.835f, rail.z});
}

// FeltLocal goes in a straight line from a point 0.115 inside the rail edge, at 0, to the table's
// centre, at 1. Fractions outside that range are clamped: -1 gives the same as 0, and 2 gives the
// centre. The height stays 0.76.
TEST_F(PokerWorldSeatsTest, FeltPointsClampAndSlotsOutsideTheListGiveDefaults) {
    world->SetSeats(5);
    const auto& s = world->Seats()[2];
    const Vector3 a = s.Edge + s.Facing * 0.115f;
    ExpectNear(world->FeltLocal(2, 0), {a.x, 0.76f, a.z});
    ExpectNear(world->FeltLocal(2, -1), world->FeltLocal(2, 0));
    ExpectNear(world->FeltLocal(2, 2), {0, 0.76f, 0});
    ExpectNear(world->FeltLocal(2, 0.5f), {a.x * 0.5f, 0.76f, a.z * 0.5f});
    ExpectNear(world->HeadLocal(2), s.Chair + Vector3{0, 1.15f, 0} + s.Facing * 0.15f);
    ExpectNear(world->PlateLocal(2), s.Chair + Vector3{0, 0.9f, 0} + s.Facing * 0.12f);
    ExpectNear(world->CardsAt(2), world->Root()->Transform().Position() + world->FeltLocal(2, 0.2f));
    // One below the range, the first slot past five seats, and one far beyond. They get fixed
    // default points instead of reading past the list.
    for (int slot : {-1, 5, 99}) {
        EXPECT_FALSE(world->Has(slot));
        ExpectNear(world->FeltLocal(slot, 0.3f), {0, 0.76f, 0});
        ExpectNear(world->SeatLocal(slot), Vector3::Zero());
        ExpectNear(world->HeadLocal(slot), Vector3::Up());
        ExpectNear(world->PlateLocal(slot), Vector3::Up());
        world->SetPerson(slot, 2);  // ignored
    }
}

TEST_F(PokerWorldSeatsTest, APersonIsMadeOnceAndReplacedOnlyWhenTheCharacterChanges) {
    world->SetSeats(3);
    EXPECT_EQ(world->CharacterCount(), 7);
    world->SetPerson(0, 3);
    auto* first = world->Seats()[0].Person.Get();
    ASSERT_NE(first, nullptr);
    world->SetPerson(0, 3);
    EXPECT_EQ(world->Seats()[0].Person.Get(), first);
    const auto rigs = [&] {
        size_t n = 0;
        for (size_t i = 0; i < world->Root()->ChildCount(); ++i)
            if (world->Root()->Child(i).GetComponent<Games::Poker::PokerPersonRig>()) ++n;
        return n;
    };
    EXPECT_EQ(rigs(), 2u);  // the dealer and one player

    world->SetPerson(0, -1);
    EXPECT_EQ(world->Seats()[0].Person.Get(), nullptr);
    EXPECT_EQ(world->Seats()[0].Character, -1);
    EXPECT_EQ(rigs(), 1u);
    // Removing the person reset Character to -1, so asking for 3 again counts as a change and
    // makes a new figure.
    world->SetPerson(0, 3);
    ASSERT_NE(world->Seats()[0].Person.Get(), nullptr);
    EXPECT_EQ(rigs(), 2u);

    // The person sits in the seat's chair, facing the table, and takes cards at its felt point.
    auto* rig = world->Seats()[0].Person.Get();
    // Adding the root's position alone turns local points into world points as long as the root is
    // neither rotated nor scaled.
    const Vector3 origin = world->Root()->Transform().Position();
    ExpectNear(rig->Owner().Transform().Position(), origin + world->Seats()[0].Chair);
    ExpectNear(rig->Facing, world->Seats()[0].Facing);
    ExpectNear(rig->TableEdge, origin + world->Seats()[0].Edge);
    ASSERT_TRUE(rig->Cards);
    ExpectNear(rig->Cards(), world->CardsAt(0));
    EXPECT_FALSE(rig->Dealer);

    // A character past the cast wraps: 7 + 3 shows the same model as 3, and 0 is the dealer's.
    world->SetPerson(1, 10);
    world->SetPerson(2, 3);
    // 10 is stored as given; the wrap, 10 mod 7 = 3, applies when the model is picked.
    EXPECT_EQ(world->Seats()[1].Character, 10);
    EXPECT_EQ(TopColour(world->Seats()[1].Person->Owner()), TopColour(world->Seats()[2].Person->Owner()));
    world->SetPerson(2, 4);
    EXPECT_NE(TopColour(world->Seats()[1].Person->Owner()), TopColour(world->Seats()[2].Person->Owner()));
}

TEST_F(PokerWorldSeatsTest, ProjectionsFlipTheVerticalBeforeTheConverter) {
    world->SetSeats(5);
    std::vector<Vector2> seen;
    // The converter runs once per ToStage call, so four calls leave four points in seen. It must
    // receive the point with y already counted from the top, and returning it unchanged lets the
    // test read that value.
    const auto identity = [&](Vector2 p) {
        seen.push_back(p);
        return p;
    };
    const Vector2 pot = world->ToStage(PokerWorld::PotLocal(), identity);
    const Vector2 head = world->ToStage(world->HeadLocal(0), identity);
    const Vector2 chair = world->ToStage(world->SeatLocal(0), identity);
    const Vector2 far = world->ToStage({0, 0.76f, 0.5f}, identity);
    ASSERT_EQ(seen.size(), 4u);
    // The table's centre line is the screen's; top-left origin: the near seat is low on screen,
    // its head above its chair, and the far side of the felt above the pot.
    EXPECT_NEAR(pot.x, 960, 1);
    EXPECT_GT(pot.y, 1080 * 0.25f);
    EXPECT_LT(pot.y, 1080 * 0.75f);
    EXPECT_GT(chair.y, pot.y);
    EXPECT_LT(head.y, chair.y);
    EXPECT_LT(far.y, pot.y);
    // The converter's answer is what comes back.
    const Vector2 moved = world->ToStage(PokerWorld::PotLocal(), [](Vector2 p) {
        return Vector2{p.x / 2, p.y + 7};
    });
    EXPECT_NEAR(moved.x, pot.x / 2, 1e-3f);
    EXPECT_NEAR(moved.y, pot.y + 7, 1e-3f);
}

}  // namespace
