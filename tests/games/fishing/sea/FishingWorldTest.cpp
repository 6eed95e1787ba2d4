/*
 * Drives the fishing sea through its public world object: a test builds a sea from a table config,
 * hands it fish, shots, verdicts and table events, steps whole frames, then reads back views,
 * bullets, particles, labels and signals. Positions go in as sea units, 1600 by 900 with y down;
 * label checks turn them into centred y-up units or into screen pixels. Init comes before the
 * content a test checks, and the player's seat is set before shots are fired. The picture root,
 * the overlay and the asset cache are global, so the fixture sets them up and puts them back
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingLimits.h"
#include "games/fishing/sea/FishingWorld.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/Sprite.h"
#include "tests/games/fishing/protocol/FishingArtFiles.h"
#include "tests/games/fishing/sea/SeaFixture.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::Fishing;
using SeaTest::Fish;
using Vec2 = FishingWorld::Vec2;

// What a label covers on the screen: its glyphs' world bounds through the sea's camera (pixels).
Kit::Rect ScreenRect(const DigitLabel& label, const Kit::Gfx::Camera& camera) {
    // The extents start inside out so that the first corner sets all four. A label without glyphs
    // would keep them and give a negative size, so callers need at least one glyph.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Kit::Gfx::SpriteRenderer* r : label.Chars()) {
        const Kit::Gfx::Bounds b = r->WorldBounds();
        // Each corner goes through both min and max, so it does not matter which of the two the
        // camera puts lower or further left.
        for (const Kit::Vector3 corner : {b.Min(), b.Max()}) {
            const Kit::Vector3 p = camera.WorldToScreenPoint(corner);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class FishingWorldTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the pictures a test writes: the packaged art stays out of the counts.
        Kit::Resources::SetRoot(empty.Path());
        // The cache is reset whenever the places to look change, here, in TearDown and in the test
        // without pictures, so that nothing found earlier carries over.
        FishingAssets::Reset();
        FishingTest::WritePicture(art.Path(), "Fishing/Fx/digits", 896, 88);
        FishingTest::WritePicture(art.Path(), "Fishing/Fx/coin", 384, 192);
        FishingTest::WritePicture(art.Path(), "Fishing/Fx/glow", 128, 128);
    }
    void TearDown() override {
        // The folders are members and are destroyed after TearDown, so overlay and root must let
        // go of them here first.
        Kit::Resources::SetOverlay(std::nullopt);
        Kit::Resources::SetRoot(KORVESSA_ASSETS_DIR);
        FishingAssets::Reset();
    }
    // One folder stays bare and serves as the root; the other takes the pictures written in SetUp.
    TestSupport::TempDataFolder empty, art;
};

TEST_F(FishingWorldTest, AFrameBeforeInitChangesNothing) {
    SeaTest::Sea sea;
    // The world exists before Init but has no root yet, so stepping it must neither fail nor hang
    // anything on the host.
    sea.Run(3);
    EXPECT_EQ(sea.world->Root(), nullptr);
    EXPECT_EQ(sea.host->ChildCount(), 0u);
}

TEST_F(FishingWorldTest, InitTwiceLeavesTheObjectsOfOnce) {
    SeaTest::Sea sea;
    // Ambient effects are turned off where objects or particles are counted, so that only what the
    // test asks for is in the numbers.
    sea.world->SetAmbient(false);
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> first{Fish(1, "clownfish", 300, 300)};
    sea.world->AddFish(&first);
    sea.Run(1);
    const size_t once = sea.host->DescendantCount();
    // Clear also forgets the ids already shown. Without that, fish 1 could be refused the second
    // time and the two counts would not compare the same scene.
    sea.world->Clear();
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> fish{Fish(1, "clownfish", 300, 300)};
    sea.world->AddFish(&fish);
    sea.Run(1);
    EXPECT_EQ(sea.host->DescendantCount(), once);
    EXPECT_EQ(sea.host->ChildCount(), 5u);  // the sea and four masks
    EXPECT_EQ(sea.world->Seats().size(), 4u);
    EXPECT_EQ(sea.world->AimDots().size(), 14u);
}

TEST_F(FishingWorldTest, AFishIdIsShownOnceUntilClear) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> fish{Fish(7, "clownfish", 300, 300)};
    sea.world->AddFish(&fish);
    sea.world->RemoveFish(7);
    // The id outlives its fish: 7 is gone from the sea but still remembered, so a list that
    // repeats it does not bring it back.
    sea.world->AddFish(&fish);
    EXPECT_EQ(sea.world->GetFish(7), nullptr);
    sea.world->Clear();
    sea.world->AddFish(&fish);
    EXPECT_NE(sea.world->GetFish(7), nullptr);
    // A null list is allowed and must simply return.
    sea.world->AddFish(nullptr);
}

TEST_F(FishingWorldTest, AFullSeaTakesNoMoreFishUntilSomeLeave) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> crowd;
    // The 350 fish offered exceed the cap, and id 301 is among those turned away.
    for (int32_t id = 1; id <= 350; ++id) crowd.push_back(Fish(id, "clownfish", 300, 300));
    sea.world->AddFish(&crowd);
    EXPECT_EQ(sea.world->Fish().size(), FishingLimits::Fish);
    EXPECT_EQ(sea.world->GetFish(301), nullptr);
    sea.world->RemoveFish(1);
    // Id 400 was never offered before, so only the room left by fish 1 decides whether it gets in.
    std::vector<FishDto> later{Fish(400, "clownfish", 300, 300)};
    sea.world->AddFish(&later);
    EXPECT_NE(sea.world->GetFish(400), nullptr);
}

TEST_F(FishingWorldTest, ALinkedGroupCarriesOneLabelWithTheGroupMultiplier) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> fish;
    // Fish 10, 11 and 12 share group 4. The first of them carries the label, and it shows the
    // group's 36 instead of the fish's own multiplier; the three glyphs are "x", "3" and "6".
    for (int i = 0; i < 3; ++i) {
        FishDto f = Fish(10 + i, "clownfish", 300 + 60.0f * i, 300);
        f.linked = 1;
        f.group = 4;
        f.groupMult = 36;
        fish.push_back(f);
    }
    // An unlinked fish gets a label from multiplier 50 on, so 49 and 50 stand on either side of
    // the limit.
    fish.push_back(Fish(20, "clownfish", 500, 500, 49));
    fish.push_back(Fish(21, "clownfish", 500, 600, 50));
    sea.world->AddFish(&fish);
    const auto& views = sea.world->Fish();
    EXPECT_TRUE(views.at(10)->Label.has_value());
    EXPECT_FALSE(views.at(11)->Label.has_value());
    EXPECT_FALSE(views.at(12)->Label.has_value());
    EXPECT_EQ(views.at(10)->Label->Chars().size(), 3u);  // x36
    EXPECT_FALSE(views.at(20)->Label.has_value());
    EXPECT_TRUE(views.at(21)->Label.has_value());
}

TEST_F(FishingWorldTest, PickFishTakesAFishWithinToleranceOfItsEdge) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    // No sheet: the size is 2.4 x radius; radius 250/3 gives a size of 200.
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.fish.push_back(SeaTest::Type("big", 200 / 2.4f));
    sea.Init(cfg);
    std::vector<FishDto> fish{Fish(1, "big", 800, 450, 2, 1, 0, 0)};
    sea.world->AddFish(&fish);
    ASSERT_NEAR(sea.world->Fish().at(1)->Size, 200, 1e-3);
    // The score is the distance to the centre less 0.3 of the size. At x 1000 that is 200 - 60 =
    // 140, within 150; at x 1011 it is 211 - 60 = 151, just outside. The last argument is the
    // lowest multiplier accepted, and this fish has 2.
    EXPECT_EQ(sea.world->PickFish({1000, 450}, 150, 1), 1);  // score 140
    EXPECT_EQ(sea.world->PickFish({1011, 450}, 150, 1), 0);  // score 151
    EXPECT_EQ(sea.world->PickFish({1000, 450}, 150, 3), 0);  // below minMult
}

TEST_F(FishingWorldTest, BestFishKeepsToTheInnerBoxStrictly) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    // Fish 1 has the highest multiplier but lies exactly on the box edge at y 780, which does not
    // count as inside. Fish 3 is inside with multiplier 0, below the minimum of 1. That leaves
    // fish 2.
    std::vector<FishDto> fish{Fish(1, "clownfish", 800, 900 - 120, 90, 1, 0, 0),
                              Fish(2, "clownfish", 800, 400, 30, 1, 0, 0),
                              Fish(3, "clownfish", 700, 400, 0, 1, 0, 0)};
    sea.world->AddFish(&fish);
    EXPECT_EQ(sea.world->BestFish(1), 2);
    EXPECT_FALSE(sea.world->InSea(1));
    EXPECT_TRUE(sea.world->InSea(2));
    // An id that is not in the sea yields the cannon point, so callers get a usable position
    // without checking first.
    EXPECT_EQ(sea.world->FishPosition(99).x, sea.world->CannonPoint().x);
}

TEST_F(FishingWorldTest, AFishWaitingToEnterSitsOnItsPathAndStays) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    // The fish reaches x 100 only after 5000 ms at speed 100. After 30 frames, half a second, 4.5
    // s remain, which puts it near 100 - 450 = -350, beyond the bound of -340. Being that far
    // outside must not get it removed.
    std::vector<FishDto> fish{Fish(1, "clownfish", 100, 300, 2, 1, 0, 100, 5000)};
    sea.world->AddFish(&fish);
    sea.Run(30);
    ASSERT_NE(sea.world->GetFish(1), nullptr);
    EXPECT_LT(sea.world->Fish().at(1)->Pos.x, 100 - 100 * 4.4f);
}

TEST_F(FishingWorldTest, FreezesKeepOnlyRealIntervals) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    // An interval is kept only if its end lies after its start: the first is empty, the third runs
    // backwards, and only 100 to 200 remains.
    std::vector<FreezeDto> freezes{{100, 100}, {100, 200}, {300, 250}};
    sea.world->SetFreezes(&freezes);
    ASSERT_EQ(sea.world->Freezes().size(), 1u);
    sea.world->SetFreezes(nullptr);
    EXPECT_TRUE(sea.world->Freezes().empty());
    StateDto state;
    // The end time itself no longer counts: at 1000 a power lasting until 1000 is over, while one
    // lasting until 1001 is still on.
    state.ionUntil = 1000;
    state.energyUntil = 1001;
    sea.world->SetState(state, 1000);
    EXPECT_FALSE(sea.world->Ion());
    EXPECT_TRUE(sea.world->Energy());
}

TEST_F(FishingWorldTest, OneAimDotSitsHalfwayAtAlphaPoint2625) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    sea.world->SetMySeat(0);
    sea.world->Aim({400, 300}, true);
    sea.Run(1);
    const auto& dots = sea.world->AimDots();
    // 14 dots: dot i sits at (i + 1) / 15; the first is the most opaque.
    EXPECT_NEAR(dots[0]->GetColor().a, (1 - 0.5f / 15) * 0.35f, 1e-5);
    // At fraction t of the way the alpha is (1 - t / 2) * 0.35, which would be 0.2625 at one half.
    // Dot 0 at 1/15 has about 0.3383 and dot 6 at 7/15 about 0.2683.
    EXPECT_NEAR(dots[6]->GetColor().a, (1 - 0.5f * 7 / 15) * 0.35f, 1e-5);
    // Dots are hidden by alpha and stay in the list, so the reference taken above still reads the
    // same dots after the next frame.
    sea.world->Aim({400, 300}, false);
    sea.Run(1);
    EXPECT_EQ(dots[0]->GetColor().a, 0);
}

// A path has its starting point, one point for each reflection and its end, so the expected length
// is 2 plus the reflections: 64 of them give 66.
struct PathCase {
    const char* name;
    bool bounce;
    int maxBounces;
    float bulletSpeed;
    Vec2 turret, aim;
    size_t points;  // expected path length in points
};

TEST_F(FishingWorldTest, BulletPathsFollowTheTableRules) {
    // The last case sets both the bounce limit and the speed enormously high, so that the fixed
    // cap on reflections is what ends the walk.
    const PathCase cases[] = {
        {"straight", false, 3, 900, {800, 800}, {800, 300}, 2},
        {"maxBounces 0 stops at the first edge", true, 0, 900, {800, 800}, {1000, 300}, 2},
        {"maxBounces 1 reflects once", true, 1, 900, {800, 800}, {1000, 300}, 3},
        {"64 reflections at most", true, 1000000000, 1e9f, {800, 800}, {1000, 300}, 66},
    };
    for (const PathCase& c : cases) {
        SeaTest::Sea sea;
        ConfigDto cfg = SeaTest::FourSeats();
        cfg.maxBounces = c.maxBounces;
        cfg.bulletSpeed = c.bulletSpeed;
        sea.Init(cfg);
        const auto path = sea.world->BulletPath(c.turret, c.aim, c.bounce);
        EXPECT_EQ(path.size(), c.points) << c.name;
        const Vec2 d = (c.aim - c.turret).Normalized();
        // A path begins at the muzzle, 127 units from the turret along the aim. From (800, 800)
        // towards (1000, 300) the direction is about (0.371, -0.928), so the first x is about
        // 847.2.
        EXPECT_NEAR(path[0].x, c.turret.x + 127 * d.x, 1e-3) << c.name;
        for (const Vec2& p : path) {
            EXPECT_GE(p.x, -0.01f) << c.name;
            EXPECT_LE(p.x, 1600.01f) << c.name;
        }
    }
}

TEST_F(FishingWorldTest, ACornerReflectsTheSideAndAnAimOnTheTurretFiresUp) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.maxBounces = 2;
    sea.Init(cfg);
    // At 45 degrees up-left the walk meets the corner (0, 0) exactly: x is mirrored first, so
    // the walk stays in the corner for a step of length 0, then y is mirrored too.
    const auto corner = sea.world->BulletPath({900, 900}, {800, 800}, true);
    // Start, two points in the corner and the end: the corner uses up both reflections allowed by
    // maxBounces 2.
    ASSERT_EQ(corner.size(), 4u);
    EXPECT_NEAR(corner[1].x, 0, 1e-2);
    EXPECT_NEAR(corner[1].y, 0, 1e-2);
    EXPECT_NEAR(corner[2].x, 0, 1e-2);
    EXPECT_NEAR(corner[2].y, 0, 1e-2);
    // With both directions mirrored the bullet runs back down and to the right, the way it came.
    EXPECT_GT(corner[3].x, 100);
    EXPECT_GT(corner[3].y, 100);
    // The aim is only about 0.36 units from the turret, too close to give a direction. The shot
    // goes straight up instead, starting at y 800 - 127 = 673.
    const auto up = sea.world->BulletPath({800, 800}, {800.3f, 800.2f}, false);
    EXPECT_NEAR(up[0].x, 800, 1e-4);
    EXPECT_NEAR(up[0].y, 673, 1e-4);
}

TEST_F(FishingWorldTest, ATravelOf100StopsTheBulletAtItsFirstPoint) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.rebound = true;
    sea.Init(cfg);
    sea.world->SetMySeat(0);
    sea.world->Fire(1, {400, 200}, 10, false);
    ShotRes r;
    r.n = 1;
    r.ok = true;
    // Travel is measured from the turret, so 100 is less than the 127 to the muzzle and the stop
    // falls on the very start of the path.
    r.travel = 100;
    sea.world->OnShotResult(r);
    ASSERT_EQ(sea.world->Bullets().size(), 1u);
    EXPECT_EQ(sea.world->Bullets()[0]->StopAt, 0);
    sea.Run(1);
    EXPECT_TRUE(sea.world->Bullets().empty());  // arrived at once and resolved
    // A late verdict finds no bullet and changes nothing.
    sea.world->OnShotResult(r);
    EXPECT_TRUE(sea.world->Bullets().empty());
}

TEST_F(FishingWorldTest, NetTiersChangeAt1000) {
    // The two values lie on either side of the tier limit: 999 gives 31 particles and 1000 gives
    // 36, while the count of nets is 7 in both tiers.
    for (const auto& [value, particles] : {std::pair{999, 22 + 5 + 4}, std::pair{1000, 26 + 6 + 4}}) {
        SeaTest::Sea sea;
        sea.Init(SeaTest::FourSeats());
        sea.world->SetAmbient(false);
        sea.world->OpenNet({800, 400}, value, nullptr);
        EXPECT_EQ(sea.world->Particles().size(), static_cast<size_t>(particles)) << value;
        EXPECT_EQ(sea.world->Nets().size(), 7u);
    }
}

// Effects are drawn by one renderer a picture and ended shots are taken up again: a busy sea
// makes no scene object for a net, a coin or a shot once each kind has been seen.
TEST_F(FishingWorldTest, NetsCoinsAndShotsMakeNoNewSceneObjects) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    sea.world->SetAmbient(false);
    sea.world->SetMySeat(0);
    // Adds up what the particle renderers directly under the root really draw. This can be less
    // than Particles() holds, since a particle without a picture is not drawn.
    auto effects = [&] {
        int drawn = 0;
        for (size_t i = 0; i < sea.world->Root()->ChildCount(); ++i)
            if (auto* e = sea.world->Root()->Child(i).GetComponent<Kit::Gfx::ParticleSystem>())
                drawn += e->ParticleCount();
        return drawn;
    };
    auto busy = [&](int32_t shot) {
        sea.world->OpenNet({800, 400}, 100, nullptr);
        sea.world->Burst({800, 400}, 12, false, {400, 860});
        sea.world->Fire(shot, {800, 300}, 10, false);
    };
    // The first round may create a renderer or shot object for each kind. No verdict is sent for
    // the shot, so it has to end by itself within the 600 frames.
    busy(1);
    sea.Run(600);  // the net and coins gone, the shot flown, waited for and netted
    ASSERT_TRUE(sea.world->Bullets().empty());
    ASSERT_TRUE(sea.world->Particles().empty());
    EXPECT_EQ(effects(), 0);
    // Taken while everything is idle: the renderers stay in the scene with nothing to draw, ready
    // for the second round.
    const size_t settled = sea.host->DescendantCount();
    busy(2);
    sea.Run(1);
    EXPECT_EQ(sea.host->DescendantCount(), settled);
    // Only the glow and the coin have pictures here: two glow layers of the net and the coins.
    EXPECT_EQ(effects(), 2 + 12);
    EXPECT_EQ(sea.world->Bullets().size(), 1u);
}

TEST_F(FishingWorldTest, CoinsFollowTheMultiplier) {
    // The pairs show that the count rises in steps and then stays level: 9 and 15 both give 4
    // coins, 60 and 600 both give 12.
    for (const auto& [mult, coins] : {std::pair{3, 3}, {9, 4}, {15, 4}, {60, 12}, {600, 12}})
        EXPECT_EQ(FishingWorld::CoinsFor(mult), coins) << mult;
}

TEST_F(FishingWorldTest, ALateShotEventCatchesUpAtMostSixTimes) {
    struct Case {
        double lagMs;
        float flightSeconds;
        float factor;
    };
    // The speed-up shortens the flight by the event's lag. A 0.6 s flight that is 0.5 s late runs
    // at 5 times the speed and takes 0.12 s; one already overdue is held to 6 times; an event from
    // the future keeps normal speed.
    for (const Case& c : {Case{500, 0.6f, 5}, Case{2000, 1, 6}, Case{-300, 1, 1}}) {
        SeaTest::Sea sea;
        ConfigDto cfg = SeaTest::FourSeats();
        cfg.bulletSpeed = 1000;
        sea.Init(cfg);
        sea.world->SetMySeat(0);
        TableEventDto e;
        e.seat = 2;
        e.type = "shot";
        e.t = 10000;
        e.x = 1200;
        e.y = 600;
        e.cannon = 10;
        // The 127 units to the muzzle are added because travel counts from the turret: 0.6 s at
        // speed 1000 gives 727.
        e.travel = static_cast<int32_t>(c.flightSeconds * 1000 + 127);
        sea.world->OnTableEvent(&e, 10000 + c.lagMs);
        ASSERT_EQ(sea.world->Bullets().size(), 1u);
        EXPECT_NEAR(sea.world->Bullets()[0]->Speed, 1000 * c.factor, 1e-2) << c.lagMs;
    }
}

TEST_F(FishingWorldTest, EventsFromThePlayersSeatOrUnknownSeatsAreIgnored) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    sea.world->SetMySeat(1);
    TableEventDto e;
    e.type = "shot";
    // Seat 1 is the player's own, whose shots come through Fire and would otherwise show twice; -1
    // and 4 lie just outside the four seats.
    for (int seat : {1, -1, 4}) {
        e.seat = seat;
        sea.world->OnTableEvent(&e, 0);
    }
    sea.world->OnTableEvent(nullptr, 0);
    EXPECT_TRUE(sea.world->Bullets().empty());
}

TEST_F(FishingWorldTest, ACatchRaisesWonOnceAndTheFishDies) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    sea.world->SetMySeat(0);
    std::vector<FishDto> fish{Fish(1, "clownfish", 600, 400, 9, 1, 0, 0),
                              Fish(2, "clownfish", 700, 400, 9, 1, 0, 0)};
    sea.world->AddFish(&fish);
    int won = 0;
    Vec2 where;
    auto sub = sea.world->Won.Subscribe([&](int64_t pay, const CaughtDto&, Vec2 at) {
        ++won;
        where = at;
        EXPECT_EQ(pay, 1234567);
    });
    sea.world->Fire(1, {650, 400}, 10, false);
    ShotRes r;
    r.n = 1;
    r.ok = true;
    r.hits = {1, 2};
    // One catch holds both fish with a single pay, so Won is raised once for the pair and not once
    // per fish.
    r.caught = {CaughtDto{{1, 2}, "clownfish", "", 9, 1234567, false}};
    sea.world->OnShotResult(r);
    sea.Run(60);
    EXPECT_EQ(won, 1);
    // 650 is the midpoint of the caught fish at 600 and 700, and also the x of the aim.
    EXPECT_NEAR(where.x, 650, 1e-3);
    EXPECT_EQ(sea.world->GetFish(1), nullptr);  // the death lasted 0.5 s
    // The shot is already resolved, so the same verdict arriving again must not pay a second time.
    sea.world->OnShotResult(r);
    EXPECT_EQ(won, 1);
}

TEST_F(FishingWorldTest, ADigitLabelAdvancesByItsGlyphs) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    DigitLabel label(sea.world->Root(), sea.world->Glyphs(), "1,234", 0.88f, 290, Kit::Color::White());
    // A digit advances 0.56 and the comma 0.28: 4 * 0.56 + 0.28 = 2.52. The label is centred on
    // its root, so the first glyph's middle is at -1.26 + 0.28 = -0.98.
    EXPECT_NEAR(label.Width, 2.52f, 1e-5);
    ASSERT_EQ(label.Chars().size(), 5u);
    EXPECT_NEAR(label.Chars()[0]->Owner().Transform().LocalPosition().x, -0.98f, 1e-5);
    // The minus and the space are left out and take no width, which leaves two digits: 2 * 0.56 =
    // 1.12.
    DigitLabel skipped(sea.world->Root(), sea.world->Glyphs(), "-1 2", 0.88f, 290, Kit::Color::White());
    EXPECT_NEAR(skipped.Width, 1.12f, 1e-5);
    // Without a glyph sheet the label is still built, only empty and of width 0.
    DigitLabel none(sea.world->Root(), nullptr, "123", 0.88f, 290, Kit::Color::White());
    EXPECT_EQ(none.Width, 0);
}

TEST_F(FishingWorldTest, SeatSevenTakesItsOwnPointsLook) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.seats = {{400, 860, 0},   {1200, 860, 0}, {1580, 300, -90}, {1580, 600, -90},
                 {1200, 40, 180}, {400, 40, 180}, {20, 300, 90},    {20, 600, 90}};
    sea.Init(cfg);
    std::vector<SeatInfoDto> seats{{5, 10, true, false, "five", 1000}, {7, 10, true, false, "seven", 1000}};
    sea.world->SetSeats(&seats);
    const HudDto defaults = FishingHud::Defaults(cfg.seats);
    for (int index : {5, 7}) {
        const auto& seat = *sea.world->Seats()[static_cast<size_t>(index)];
        ASSERT_TRUE(seat.LedLabel.has_value()) << index;
        const HudTextDto look = *FishingHud::Seat(&defaults, index)->coins;
        const float a = seat.Angle / 57.29578f;
        // The look's offset is given in the seat's own frame, with y towards the sea, and is
        // turned by the seat's angle. At 0 degrees it becomes (x, -y), at 180 degrees (-x, y).
        const Vec2 expect = seat.VisualCannon + Vec2{std::cos(a) * look.x + std::sin(a) * look.y,
                                                     std::sin(a) * look.x - std::cos(a) * look.y};
        const auto at = seat.LedLabel->Root->Transform().LocalPosition();
        // The label's root is its middle, so an aligned text moves half its width along its own
        // direction, which includes the look's rotation.
        const float shift = look.align == "left"    ? seat.LedLabel->Width / 2
                            : look.align == "right" ? -seat.LedLabel->Width / 2
                                                    : 0;
        const float r = look.rot / 57.29578f;
        // Sea units start at the top left with y down, the root's at the centre with y up: sea (0,
        // 0) is (-800, 450).
        EXPECT_NEAR(at.x, expect.x + std::cos(r) * shift - 800, 0.05f) << index;
        EXPECT_NEAR(at.y, 450 - (expect.y + std::sin(r) * shift), 0.05f) << index;
    }
}

TEST_F(FishingWorldTest, EverySeatShowsItsCannonValue44kUnitsBehindTheCannonPoint) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    // One seat on each side of the table, so that all four angles are tried.
    cfg.seats = {{400, 860, 0}, {1580, 300, -90}, {1200, 40, 180}, {20, 600, 90}};
    sea.Init(cfg);
    std::vector<SeatInfoDto> seats{{1, 50, true, false, "one", 1000},
                                   {2, 50, true, false, "two", 1000},
                                   {3, 50, true, false, "three", 1000}};
    sea.world->SetSeats(&seats);
    sea.world->SetMySeat(0);
    // The player's seat is missing from the list above and gets its cannon value from this call.
    sea.world->SetSeat(10, 1000);
    for (const auto& seat : sea.world->Seats()) {
        ASSERT_TRUE(seat->BadgeLabel.has_value()) << seat->Index;
        // Other players' cannons are drawn at 0.9 size, so their badge sits 39.6 units behind the
        // cannon point instead of 44.
        const float k = seat->Player ? 1.0f : 0.9f;
        const float a = seat->Angle / 57.29578f;
        // Behind a cannon is away from the sea: (-sin a, cos a) in sea units.
        const Vec2 expect = seat->VisualCannon + Vec2{-std::sin(a), std::cos(a)} * (44 * k);
        // The badge's world position is brought back into the root's space, so the check holds
        // whatever lies between badge and root.
        const auto at = sea.world->Root()->Transform().InverseTransformPoint(
            seat->BadgeLabel->Root->Transform().Position());
        EXPECT_NEAR(at.x, expect.x - 800, 0.05f) << seat->Index;
        EXPECT_NEAR(at.y, 450 - expect.y, 0.05f) << seat->Index;
        EXPECT_TRUE(sea.world->ViewRect().Contains(expect)) << seat->Index;
    }
}

TEST_F(FishingWorldTest, ACoinBurstEndingTogetherPlaysOneCoinSound) {
    SeaTest::Sea sea;
    auto& audio = sea.host->AddComponent<FishingAudio>();
    audio.Build();
    sea.Init(SeaTest::FourSeats(), &audio);
    sea.world->SetAmbient(false);
    int coins = 0;
    auto sub = sea.world->Played.Subscribe([&](FishSound s, float, float) { coins += s == FishSound::Coin; });
    sea.world->Burst({800, 400}, 12, false, {400, 860});
    // Equal lives make all the coins end on the same frame, about 60 frames on and within the 70
    // run below. Twelve arrivals at once must then give one sound.
    for (auto& p : const_cast<std::vector<FishingWorld::Particle>&>(sea.world->Particles())) p.Life = 1;
    sea.Run(70);
    EXPECT_EQ(coins, 1);
}

TEST_F(FishingWorldTest, TheLockMarkHidesOnADyingFish) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    std::vector<FishDto> fish{Fish(1, "clownfish", 600, 400, 9, 1, 0, 0)};
    sea.world->AddFish(&fish);
    sea.world->SetLockTarget(1);
    sea.Run(1);
    EXPECT_GT(sea.world->LockMark()->GetColor().a, 0.9f);
    // A catch by another seat starts the death, but one frame later the fish is still in the sea.
    // The mark must go by the dying state and not wait for the removal.
    sea.world->OthersCatch(CaughtDto{{1}, "clownfish", "", 9, 90, false}, sea.world->Seats()[0].get());
    sea.Run(1);
    EXPECT_EQ(sea.world->LockMark()->GetColor().a, 0);
}

TEST_F(FishingWorldTest, ASeaWithoutAnyPictureRunsAMinute) {
    // Dropping the overlay leaves only the bare root, so no picture can be found.
    Kit::Resources::SetOverlay(std::nullopt);
    FishingAssets::Reset();
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.rebound = true;
    sea.Init(cfg);
    EXPECT_EQ(sea.world->Glyphs(), nullptr);
    sea.world->SetMySeat(0);
    std::vector<FishDto> fish;
    for (int i = 0; i < 30; ++i)
        fish.push_back(Fish(i + 1, i % 3 ? "clownfish" : "whale", 50.0f * i, 100 + 20.0f * i, 5 * i));
    sea.world->AddFish(&fish);
    for (int second = 0; second < 60; ++second) {
        sea.world->Fire(second + 1, {800, 200}, 100 * second, false);
        ShotRes r;
        r.n = second + 1;
        r.ok = second % 2 == 0;
        r.centers = {{800, 300}};
        // The player's catches count up from fish 1 while the table events below count down from
        // 30. They cross halfway, so later seconds name fish that are already caught, and each id
        // comes twice in both.
        r.caught = {CaughtDto{{second / 2 + 1}, "clownfish", "", 20, 200, second % 10 == 0}};
        sea.world->OnShotResult(r);
        TableEventDto e;
        e.seat = 2;
        // Every third second brings a use event and the others a shot, so both kinds meet the
        // refused verdicts of the odd seconds.
        e.type = second % 3 ? "shot" : "use";
        e.kind = "superBomb";
        e.caught = {CaughtDto{{30 - second / 2}, "clownfish", "", 20, 200, false}};
        sea.world->OnTableEvent(&e, sea.clockMs);
        UseRes u;
        u.ok = true;
        u.kind = second % 2 ? "freezeBomb" : "sameBomb";
        u.freeze = {static_cast<int32_t>(sea.clockMs), static_cast<int32_t>(sea.clockMs + 500)};
        sea.world->OnUseResult(&u, sea.clockMs);
        sea.Run(60);
    }
    // The last catch came a full second of frames earlier, and by now no figure may be left.
    EXPECT_TRUE(sea.world->Popups().empty());
}

// Wins caught together on one spot, large and small, rising at their own speeds: on no frame does
// one figure lie over another.
TEST_F(FishingWorldTest, WinsShownTogetherNeverLieOverEachOther) {
    // The camera's pixel results depend on the screen size, so it is set before the sea is built
    // and laid out.
    Kit::Gfx::Graphics::SetScreenSize(1600, 900);
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    sea.world->Layout({0, 0, 1600, 900}, {1600, 900}, false, {0, 0, 1600, 900});
    sea.world->ShowWin({800, 500}, 2500, true);
    // The large win gets a head start of 6 frames, so the two that follow appear close to a figure
    // already on its way up.
    sea.Run(6);
    sea.world->ShowWin({810, 505}, 1500, false);
    sea.world->ShowWin({790, 520}, 300, false);
    ASSERT_EQ(sea.world->Popups().size(), 3u);
    // With fewer than two figures there is nothing left to compare, so the loop may end before its
    // 90 frames.
    for (int frame = 0; frame < 90 && sea.world->Popups().size() > 1; ++frame) {
        const auto& popups = sea.world->Popups();
        for (size_t i = 0; i < popups.size(); ++i) {
            for (size_t j = i + 1; j < popups.size(); ++j) {
                const Kit::Rect a = ScreenRect(popups[i].Label, *sea.camera);
                const Kit::Rect b = ScreenRect(popups[j].Label, *sea.camera);
                const Kit::Rect both = a.Intersection(b);
                // Only an overlap of more than a pixel in both directions counts; touching edges
                // and rounding are allowed.
                EXPECT_FALSE(both.width > 1 && both.height > 1)
                    << "frame " << frame << ": win " << i << " and win " << j << " overlap by " << both.width
                    << "x" << both.height;
            }
        }
        sea.Run(1);
    }
}

// A fish's value as the screen shows it: whole inside the visible sea while an arriving boss
// comes in across the frame, and off the keys over the sea and off every seat's cannon.
TEST_F(FishingWorldTest, AFishsValueShowsWholeAndOffTheKeysAndCannons) {
    Kit::Gfx::Graphics::SetScreenSize(1600, 900);
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    // The frame covers 40 sea units of each side.
    sea.world->Layout({0, 0, 1600, 900}, {1600, 900}, false, {40, 40, 1520, 820});
    const Kit::Rect keys{700, 200, 200, 120};
    sea.world->KeepLabelsOff({keys});
    // Both corners are converted and the rectangle is rebuilt from their minimum and distance, so
    // a flipped axis cannot give a negative size.
    const auto screen = [&](Kit::Rect sea_) {
        const Vec2 a = sea.world->ScreenPointOf({sea_.x, sea_.y});
        const Vec2 b = sea.world->ScreenPointOf({sea_.x + sea_.width, sea_.y + sea_.height});
        return Kit::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    };
    // Camera pixels run y up, as WorldToScreenPoint gives them.
    const auto flip = [](Kit::Rect r) { return Kit::Rect{r.x, 900 - r.y - r.height, r.width, r.height}; };
    const Kit::Rect view = screen({40, 40, 1520, 820});
    // The whale starts outside the frame at x -100 and swims right at 120 a second, reaching about
    // 380 after the 240 frames. The first shark lies 60 units below the keys, close enough for its
    // value to need moving.
    std::vector<FishDto> fish{Fish(1, "whale", -100, 450, 150, 1, 0, 120),
                              Fish(2, "shark", 800, 380, 60, 1, 0, 0),
                              Fish(3, "shark", 1200, 210, 60, 1, 0, 0)};
    // The long life keeps the whale from leaving while the frames run.
    fish[0].life = 600000;
    sea.world->AddFish(&fish);
    int shownEntering = 0;
    for (int frame = 0; frame < 240; ++frame) {
        sea.Run(1);
        for (const auto& [id, v] : sea.world->Fish()) {
            // Hidden or faded values are not judged, and labels without glyphs have no usable
            // rectangle.
            if (!v->Label || v->Label->Chars().empty() || v->Label->Chars()[0]->GetColor().a < 0.5f) continue;
            // Turned to y down so it can be compared with the view and the keys: a label at y 100
            // and 50 high moves to y 750.
            const Kit::Rect label = flip(ScreenRect(*v->Label, *sea.camera));
            if (id == 1) ++shownEntering;
            EXPECT_TRUE(label.x >= view.x - 1 && label.y >= view.y - 1 &&
                        label.x + label.width <= view.x + view.width + 1 &&
                        label.y + label.height <= view.y + view.height + 1)
                << "frame " << frame << ": fish " << id << "'s value is cut by the frame";
            const Kit::Rect onKeys = label.Intersection(screen(keys));
            EXPECT_FALSE(onKeys.width > 1 && onKeys.height > 1)
                << "frame " << frame << ": fish " << id << " over the keys";
            for (const auto& seat : sea.world->Seats()) {
                const Vec2 c = sea.world->ScreenPointOf(seat->VisualCannon);
                // The cannon is tested as a point with a margin of 40 pixels around the label,
                // since a value may not come close to it either.
                const bool onCannon = c.x > label.x - 40 && c.x < label.x + label.width + 40 &&
                                      c.y > label.y - 40 && c.y < label.y + label.height + 40;
                EXPECT_FALSE(onCannon)
                    << "frame " << frame << ": fish " << id << " over seat " << seat->Index << "'s cannon";
            }
        }
    }
    // Without this, a value that stays hidden all the way in would pass every check above.
    EXPECT_GT(shownEntering, 0) << "the arriving boss never showed its value";
}

}  // namespace
