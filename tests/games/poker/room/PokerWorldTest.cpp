/*
 * Builds whole poker rooms under a bare scene node and reads back their cameras, materials,
 * textures, render settings, chips and timed moves. A test gets its room from the fixture, then
 * either changes it by direct calls such as applying a look or re-aiming the camera, or lets the
 * driver advance the clock so that poses, slides and landings run. Rooms also reach state outside
 * themselves, such as render quality, the global reflection and the shared pictures, so several
 * tests capture that state, destroy the room and compare again. The picture downloads run against
 * a local fake server, and one test compares two separately built rooms by a digest of what they
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "games/poker/room/PokerChips.h"
#include "games/poker/room/PokerRoomTextures.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/Image.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/device/DeviceProfile.h"
#include "kit/device/Screen.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/HtmlColor.h"
#include "kit/testing/Driver.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using Games::Poker::PokerPeopleLibrary;
using Games::Poker::PokerRoomLook;
using Games::Poker::PokerWorld;
using Kit::Vector3;

// The tolerance holds for each axis on its own, not for the distance between the points.
void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Members are built in the order they are declared, so the driver exists before the parent node is
// created.
class PokerWorldTest : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the room's random choices repeat. The prepared-room test seeds with
        // the same 11 again before its second build, so keep the two equal.
        Kit::Random::Seed(11);
        Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
    }
    // For libraries that must yield a room. Tests that expect a refusal call Create themselves,
    // because this returns a reference.
    PokerWorld& Make(std::optional<PokerPeopleLibrary> lib = PokerPeopleLibrary::BuiltIn()) {
        auto* world = PokerWorld::Create(parent, std::move(lib));
        EXPECT_NE(world, nullptr);
        return *world;
    }
    Kit::Testing::Driver driver;
    Kit::SceneObject& parent = Kit::SceneObject::Create("Screen");
};

// A refusal must come before anything is attached: the child count at the end shows that none of
// the failed calls left a half-built node under the parent.
TEST_F(PokerWorldTest, NoLibraryOrNoChairMeansNoRoom) {
    EXPECT_EQ(PokerWorld::Create(parent, std::nullopt), nullptr);
    auto lib = PokerPeopleLibrary::BuiltIn();
    lib.chair.reset();
    EXPECT_EQ(PokerWorld::Create(parent, lib), nullptr);
    PokerWorld::PeoplePath = "";
    EXPECT_EQ(PokerWorld::Create(parent), nullptr);
    PokerWorld::PeoplePath = "Poker/NoSuchPeople";
    EXPECT_EQ(PokerWorld::Create(parent), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(PokerWorldTest, ThePackagedLibraryNamesOurFiguresAndMakesTheRoom) {
    const auto packaged = PokerPeopleLibrary::Load("Poker/People");
    ASSERT_TRUE(packaged);
    // Fatal, because both optionals are dereferenced just below.
    ASSERT_TRUE(packaged->dealer && packaged->chair);
    const auto builtIn = PokerPeopleLibrary::BuiltIn();
    EXPECT_EQ(packaged->dealer->built, builtIn.dealer->built);
    EXPECT_EQ(packaged->chair->built, "chair");
    // Fatal as well: the loop indexes both lists by the packaged count, so unequal lengths would
    // read past the end of one of them.
    ASSERT_EQ(packaged->players.size(), builtIn.players.size());
    for (size_t i = 0; i < packaged->players.size(); ++i)
        EXPECT_EQ(packaged->players[i].built, builtIn.players[i].built) << i;
    EXPECT_FLOAT_EQ(packaged->chairSeatHeight, builtIn.chairSeatHeight);
    EXPECT_FLOAT_EQ(packaged->chairSeatAhead, builtIn.chairSeatAhead);
    auto* world = PokerWorld::Create(parent);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->CharacterCount(), 7);
    EXPECT_NE(world->DealerRig(), nullptr);
}

TEST_F(PokerWorldTest, BuildsTheTableDealerDeckPlateAndCameras) {
    auto& world = Make();
    EXPECT_EQ(world.Owner().Name(), "PokerWorld");
    // The room stands 500 units below the origin. World positions in these tests carry that
    // offset, while local ones such as the deck top do not.
    ExpectNear(world.Owner().Transform().Position(), {0, -500, 0});
    ASSERT_NE(world.Owner().FindDescendant("PokerTable"), nullptr);
    ASSERT_NE(world.DealerRig(), nullptr);
    ASSERT_NE(world.Plate(), nullptr);
    ASSERT_NE(world.DeckPile(), nullptr);
    ASSERT_NE(world.Cam(), nullptr);
    EXPECT_EQ(world.BackdropCam()->Stack().size(), 1u);
    // Layer 30 belongs to the backdrop. The table camera's mask leaves that bit out, the backdrop
    // camera's mask has no other bit, and the quad lies on that layer, so the room picture is
    // drawn by the backdrop camera and not a second time by the table camera.
    EXPECT_EQ(world.Cam()->CullingMask() & (1u << 30), 0u);
    EXPECT_EQ(world.BackdropCam()->CullingMask(), 1u << 30);
    EXPECT_EQ(world.RoomQuad()->GetComponent<Kit::Gfx::MeshRenderer>()->Layer(), 30);
    EXPECT_EQ(world.Cast().size(), 7u);
    // The dealer holds the deck: after the pose, the deck sits at the left hand.
    driver.Step(5);
    auto* hand = world.DealerRig()->Bone(Kit::Anim::HumanBone::LeftHand);
    ASSERT_NE(hand, nullptr);
    // The deck is placed from the posed hand, so both distances are loose bounds: the wrist need
    // only come within 0.12 of its hold point, and the deck within 0.15 of the wrist.
    EXPECT_LT((world.DeckPile()->Transform().Position() - hand->Position()).Magnitude(), 0.15f);
    EXPECT_LT((hand->Position() - *world.DealerRig()->HoldLeft).Magnitude(), 0.12f);
}

// Covers a wide screen, the same screen turned upright with the view rolled, and a very narrow
// one. Aim has to be called again after a size change, as the test does each time.
TEST_F(PokerWorldTest, AimFitsTheCameraAndBackdropToTheScreen) {
    auto& world = Make();
    const Vector3 target{0, -500 + 0.3f, 0.12f};
    // The distance factor falls from 1.22 at aspect 1.33 to 1.0 at aspect 1.9. For 1920 by 1080
    // the aspect is 1.778, which is 0.786 of the way, so the factor is 1.22 - 0.22 * 0.786 = 1.047
    // and the camera stands 5.236 from its target.
    const float k = 1.22f + (1.0f - 1.22f) * ((1920.0f / 1080 - 1.33f) / (1.9f - 1.33f));
    EXPECT_NEAR(k, 1.047f, 1e-3f);
    ExpectNear(world.Cam()->Transform().Position(),
               target + Vector3{0, std::sin(0.942478f), -std::cos(0.942478f)} * (k * 5));
    EXPECT_FLOAT_EQ(world.Cam()->FieldOfView(), 34);
    EXPECT_FLOAT_EQ(world.BackdropCam()->OrthographicSize(), 1);
    // An orthographic size of 1 shows a height of 2, and at 16:9 a width of 3.556, so the quad
    // just covers the view.
    ExpectNear(world.RoomQuad()->Transform().LocalScale(), {3.556f, 2.001f, 1});

    Kit::Gfx::Graphics::SetScreenSize(1080, 1920);
    world.Aim(true);
    // Rolled, the 34 degrees must span the short side, so the vertical angle widens: tan(17) * 16
    // / 9 = 0.5435, whose arctangent is 28.52 degrees, doubled 57.05. The orthographic size grows
    // by the same 16 / 9, to 1.778.
    EXPECT_NEAR(world.Cam()->FieldOfView(), 57.05f, 0.01f);
    EXPECT_NEAR(world.BackdropCam()->OrthographicSize(), 1.778f, 1e-3f);
    ExpectNear(world.RoomQuad()->Transform().LocalScale(), {3.556f, 2.001f, 1});
    // The quad keeps its scale and turns a quarter instead: its own x axis points down the screen,
    // so its 3.556 length fills the upright height.
    ExpectNear(world.RoomQuad()->Transform().LocalRotation() * Vector3{1, 0, 0}, {0, -1, 0});
    // Rolled: the camera's up now lies across the table.
    EXPECT_NEAR(std::fabs(world.Cam()->Transform().Up().x), 1.0f, 1e-3f);

    Kit::Gfx::Graphics::SetScreenSize(100, 400);  // aspect below 0.5 counts as 0.5
    world.Aim(false);
    // The factor stops at 1.22 for narrow screens. Carrying the slope on to aspect 0.5 would give
    // about 1.54 and push the camera much further away.
    ExpectNear(world.Cam()->Transform().Position(), target + Vector3{0, 0.809017f, -0.587785f} * (1.22f * 5));
}

TEST_F(PokerWorldTest, SharpRaisesQualityAndTeardownRestoresIt) {
    // Values that differ from the room's own 1.5 and 8, so the comparison after teardown can tell
    // restored settings from ones left raised.
    Kit::Gfx::RenderQuality::SetRenderScale(0.8f);
    Kit::Gfx::RenderQuality::SetShadowDistance(30);
    const auto before = Kit::Gfx::RenderQuality::Capture();
    auto& world = Make();
    EXPECT_FLOAT_EQ(Kit::Gfx::RenderQuality::RenderScale(), 1.5f);
    EXPECT_EQ(Kit::Gfx::RenderQuality::MsaaSamples(), 4);
    EXPECT_FLOAT_EQ(Kit::Gfx::RenderQuality::ShadowDistance(), 8);
    EXPECT_EQ(Kit::Gfx::RenderQuality::ShadowResolution(), 4096);
    EXPECT_NE(Kit::Gfx::RenderSettings::CustomReflection(), nullptr);
    // Destroyed at once rather than at the end of a frame, so the settings are already back when
    // they are captured on the next line. The world reference must not be used after this.
    Kit::SceneObject::DestroyImmediate(world.Owner());
    const auto after = Kit::Gfx::RenderQuality::Capture();
    EXPECT_FLOAT_EQ(after.renderScale, before.renderScale);
    EXPECT_EQ(after.msaaSamples, before.msaaSamples);
    EXPECT_FLOAT_EQ(after.shadowDistance, before.shadowDistance);
    EXPECT_EQ(after.shadowResolution, before.shadowResolution);
    EXPECT_EQ(Kit::Gfx::RenderSettings::CustomReflection(), nullptr);

    // A phone keeps its settings as they are.
    Kit::Device::Screen::SetProfile(*Kit::Device::DeviceProfile::Named("phone"));
    auto& phone = Make();
    // Still 0.8, the value set at the top: on a phone neither building the room nor destroying it
    // touches the render scale.
    EXPECT_FLOAT_EQ(Kit::Gfx::RenderQuality::RenderScale(), before.renderScale);
    Kit::SceneObject::DestroyImmediate(phone.Owner());
    EXPECT_FLOAT_EQ(Kit::Gfx::RenderQuality::RenderScale(), before.renderScale);
}

// Weak pointers are gathered while the room lives and must have expired once its owner is
// destroyed. One strong reference left anywhere, in a cache or a callback, keeps an object alive
// and fails the test, and the printed visit tells a first-time leak from one that needs a rebuild.
TEST_F(PokerWorldTest, TwentyVisitsLeaveNoTexturesMaterialsOrCubemapsBehind) {
    for (int visit = 0; visit < 20; ++visit) {
        auto& world = Make();
        std::vector<std::weak_ptr<Kit::Gfx::Material>> mats;
        std::vector<std::weak_ptr<Kit::Gfx::Texture>> texs;
        for (auto* m : {&world.FeltMat(), &world.RailMat(), &world.ChairMat(), &world.PlateMat(),
                        &world.RoomMat(), &world.CardBackMat()})
            mats.push_back(*m);
        for (const auto& m : world.Chips()->Materials()) {
            mats.push_back(m);
            texs.push_back(m->BaseMap());
        }
        texs.push_back(world.PlateTex());
        // The bump map and the reflection can also be had from PokerRoomTextures, yet they too
        // must go when the room goes.
        texs.push_back(world.RailMat()->GetTexture("_BumpMap"));
        std::weak_ptr<Kit::Gfx::CubeMap> cube = world.Reflection();
        Kit::SceneObject::DestroyImmediate(world.Owner());
        for (auto& m : mats) EXPECT_TRUE(m.expired()) << visit;
        for (auto& t : texs) EXPECT_TRUE(t.expired()) << visit;
        EXPECT_TRUE(cube.expired()) << visit;
    }
}

// Looks are applied one after another to the same room, so each step starts from what the previous
// one left. The order of the blocks matters.
TEST_F(PokerWorldTest, LookRecoloursFeltRailAndChairsAndPicksTheDealer) {
    auto& world = Make();
    PokerRoomLook look;
    look.feltColor = "#FF0000";
    look.railColor = "#203040";
    look.chairColor = "#804020";
    look.dealer = 7;
    look.tableNumber = true;
    world.ApplyLook(look);  // not set: ignored entirely
    EXPECT_EQ(world.FeltMat()->BaseMap(), Games::Poker::PokerRoomTextures::Art("Table/felt_top"));
    look.set = true;
    Kit::Weak<Games::Poker::PokerPersonRig> firstDealer = world.DealerRig();
    world.ApplyLook(look);
    EXPECT_EQ(world.FeltMat()->BaseMap(), Games::Poker::PokerRoomTextures::Art("Table/felt_gray"));
    const auto felt = world.FeltMat()->BaseColor();
    // The chosen colour is divided by 0.592 before it tints the gray felt: full red becomes 1 /
    // 0.592 = 1.689, and the channel must stay above 1 after the gamma conversion.
    EXPECT_NEAR(felt.r, Kit::Color(1 / 0.592f, 0, 0, 1).Gamma().r, 1e-4f);
    EXPECT_GT(felt.r, 1.0f);  // no clamp
    EXPECT_FLOAT_EQ(felt.g, 0);
    EXPECT_EQ(world.RailMat()->BaseColor(), *Kit::HtmlColor::Parse("#203040"));
    EXPECT_EQ(world.ChairMat()->BaseColor(), *Kit::HtmlColor::Parse("#804020"));
    EXPECT_EQ(world.DealerCast(), 6);  // 7 clamped to the last of seven
    Kit::Weak<Games::Poker::PokerPersonRig> secondDealer = world.DealerRig();
    // No frame has run since the look was applied, so the old dealer is destroyed within ApplyLook
    // itself. The new one must already have its hold point for the deck.
    EXPECT_TRUE(firstDealer.Expired());
    ASSERT_TRUE(secondDealer.Get() && secondDealer->HoldLeft.has_value());
    EXPECT_TRUE(world.Plate()->ActiveSelf());
    world.ApplyLook(look);
    EXPECT_FALSE(secondDealer.Expired());  // the same look rebuilds nothing
    look.tableNumber = false;
    world.ApplyLook(look);
    EXPECT_FALSE(world.Plate()->ActiveSelf());

    look.feltColor = "  #064E39 ";
    world.ApplyLook(look);
    // This colour, recognised despite the spaces around it, brings back the felt_top picture with
    // a white tint instead of tinting the gray one.
    EXPECT_EQ(world.FeltMat()->BaseMap(), Games::Poker::PokerRoomTextures::Art("Table/felt_top"));
    EXPECT_EQ(world.FeltMat()->BaseColor(), Kit::Color::White());
    look.feltColor = "not a colour";
    look.railColor = "nope";
    world.ApplyLook(look);
    EXPECT_EQ(world.FeltMat()->BaseColor(), Kit::Color::White());
    // A colour that cannot be read leaves the rail at its last good value.
    EXPECT_EQ(world.RailMat()->BaseColor(), *Kit::HtmlColor::Parse("#203040"));
}

// Two by two pixels of four bytes make the 16 values, so a single shade fills alpha as well. PNG
// is lossless, so a test can tell pictures apart by reading one channel. Copying by iterators
// keeps zero bytes, which a C string would stop at.
std::string Png(uint8_t shade) {
    Kit::Image image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(16, shade);
    const auto bytes = image.EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// A is asked for first but answers 0.4 s late, after B. A finished download must therefore check
// that its picture is still the wanted one, or the older answer would overwrite the newer.
TEST_F(PokerWorldTest, TheLatestCardBackAndBackdropWinAndBadAddressesAreRefused) {
    TestSupport::FakeGameServer server;
    // Paths such as /art/a.png are resolved against this address, so it has to be set before a
    // look asks for a picture.
    Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
    server.On("GET", "/art/a.png",
              TestSupport::Reply{.body = Png(10), .contentType = "image/png", .delaySeconds = 0.4});
    server.On("GET", "/art/b.png", TestSupport::Reply{.body = Png(200), .contentType = "image/png"});
    server.On("GET", "/art/room.png", TestSupport::Reply{.body = Png(90), .contentType = "image/png"});
    auto& world = Make();
    const auto packaged = world.CardBackMat()->BaseMap();
    PokerRoomLook look;
    look.set = true;
    look.cardBack = "/art/a.png";
    world.ApplyLook(look);
    look.cardBack = "/art/b.png";
    look.background = "/art/room.png";
    world.ApplyLook(look);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return server.Requests().size() >= 3; }));
    // Longer than A's 0.4 s delay, so its late answer has arrived before the picture is checked.
    TestSupport::PumpNetworkFor(0.8);
    auto back = world.CardBackMat()->BaseMap();
    ASSERT_NE(back, packaged);
    EXPECT_EQ(back->GetPixel(0, 0)[0], 200);  // B's picture, though A answered last
    EXPECT_EQ(back->Wrap(), Kit::Gfx::WrapMode::Clamp);
    EXPECT_EQ(world.RoomMat()->BaseMap()->GetPixel(0, 0)[0], 90);

    // A relative name that is not a server path is never fetched; back to "" shows the packaged back.
    server.ClearRequests();
    look.cardBack = "x.png";
    world.ApplyLook(look);
    TestSupport::PumpNetworkFor(0.2);
    // The request list was cleared just before, so an empty list shows that this look sent
    // nothing.
    EXPECT_TRUE(server.Requests().empty());
    look.cardBack = "";
    world.ApplyLook(look);
    EXPECT_EQ(world.CardBackMat()->BaseMap(), packaged);
}

TEST_F(PokerWorldTest, ChipLandingsSoundPotOrChips) {
    auto& world = Make();
    std::vector<std::string> sounds;
    auto* seat = world.Chips()->NewPile({0.5f, 0.76f, -0.4f}, {1, 0, 0}, false);
    Games::Poker::PokerChips::SetTarget(seat, 300);
    driver.Step(1);
    // Lands after 0.2 s, inside the 0.3 s run, while no sound callback is set.
    world.Chips()->Move(seat, world.Pot(), 100, 0, 0.2f, 0.05f);
    driver.RunFor(0.3);  // no callback set: nothing happens
    world.Sound = [&](const std::string& s) { sounds.push_back(s); };
    world.Chips()->Move(seat, world.Pot(), 100, 0, 0.2f, 0.05f);
    // Starts 0.3 s later than the move above and so lands at 0.5 s against 0.2 s, which fixes the
    // order of the two sounds. The target decides which is heard: the pot gives "pot", a seat's
    // pile gives "chips".
    world.Chips()->Move(world.Pot(), seat, 50, 0.3f, 0.2f, 0.05f);
    driver.RunFor(0.8);
    EXPECT_EQ(sounds, (std::vector<std::string>{"pot", "chips"}));
}

// Covers queued slides of one node, a node destroyed in mid-slide, and a step of no length.
TEST_F(PokerWorldTest, SlidesOfOneNodeRunInOrderAndStepsFinish) {
    auto& world = Make();
    auto& card = Kit::SceneObject::Create("Card", world.Root());
    const auto id = Kit::Quaternion::Identity();
    std::vector<int> done;
    world.Move(card, 0.2f, 0.5f, {0, 0, 0}, {1, 0, 0}, id, id, 0, [&] { done.push_back(1); });
    // Its delay is 0, but the node already has a slide that ends at 0.2 + 0.5 = 0.7 s, so this one
    // must not touch the position before then.
    world.Move(card, 0.0f, 1.0f, {1, 0, 0}, {1, 0, 1}, id, id, 0, [&] { done.push_back(2); });
    EXPECT_TRUE(world.Moving(card));
    driver.RunFor(0.1);
    ExpectNear(card.Transform().LocalPosition(), {0, 0, 0});  // the second waits for the first
    driver.RunFor(0.65);
    EXPECT_EQ(done, std::vector<int>{1});
    // The second began already advanced (its clock started at queueing).
    EXPECT_GT(card.Transform().LocalPosition().z, 0.9f);
    // At 0.75 s the second slide has three quarters of its second behind it, and easing puts it
    // past 0.9. Had its clock begun when the first ended, it would be only 0.05 s in.
    driver.RunFor(0.3);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));

    // Destroying the node mid-slide drops the slide without its end.
    auto& other = Kit::SceneObject::Create("Other", world.Root());
    world.Move(other, 0, 1, {}, {1, 1, 1}, id, id, 0.1f, [&] { done.push_back(3); });
    driver.RunFor(0.2);
    Kit::SceneObject::DestroyImmediate(other);
    // Runs well past the slide's one-second length, so an end callback that survived the node
    // would have been called by now.
    driver.RunFor(1.5);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_TRUE(world.Slides().empty());

    // A zero-length step: stored as 0.001 s, it finishes on the next frame with its end.
    std::vector<float> ks;
    bool ended = false;
    world.Tw(
        0, 0, [&](float k) { ks.push_back(k); }, [&] { ended = true; });
    world.Step();  // a frame exactly at its start
    ASSERT_EQ(ks.size(), 1u);
    EXPECT_FLOAT_EQ(ks[0], 0);
    driver.Step(1);
    // The frame is longer than the stored length, so k is cut to exactly 1 and the step's last
    // call sees its final state.
    EXPECT_FLOAT_EQ(ks.back(), 1);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(world.Tweens().empty());
}

// The shuffle end is an absolute time, while DealStart takes and returns a delay from now. The
// result is the later of the asked delay and the shuffle's end plus 0.1 s: 3 + 0.1 = 3.1 beats
// 0.5, and an end 10 s in the past leaves 0.5 as it is.
TEST_F(PokerWorldTest, DealStartWaitsForTheShuffleAndTheDeckTopFollowsTheHand) {
    auto& world = Make();
    const float now = static_cast<float>(Kit::Time::ScaledTime());
    world.SetShuffleEnd(now + 3);
    EXPECT_NEAR(world.DealStart(0.5f), 3.1f, 1e-4f);
    world.SetShuffleEnd(now - 10);
    EXPECT_FLOAT_EQ(world.DealStart(0.5f), 0.5f);
    ExpectNear(world.HoldWrist(), {0.14f, 0.86f, 0.46f});
    // Held: the top follows the deck's place; with an empty hand it is 0.022 above the hold point.
    driver.Step(3);
    ExpectNear(world.DeckTop(), world.DeckPile()->Transform().LocalPosition() + Vector3{0, 0.022f, 0});
    world.DealerRig()->HoldLeft.reset();
    ExpectNear(world.DeckTop(), {0.09f, 0.852f, 0.41f});
}

// The texture's version rises when it is drawn, so an equal version proves that the second
// identical call was skipped. A redraw goes into the same texture object, so the material keeps
// its picture.
TEST_F(PokerWorldTest, PlateDrawsOnlyWhenTheTextOrColourChanges) {
    auto& world = Make();
    auto tex = world.PlateTex();
    ASSERT_NE(tex, nullptr);
    world.SetTableNumber("07", "#ff3b30");
    const auto version = tex->Version();
    world.SetTableNumber("07", "#ff3b30");
    EXPECT_EQ(tex->Version(), version);
    world.SetTableNumber("07", "#30ff3b");
    EXPECT_NE(tex->Version(), version);
    EXPECT_EQ(world.PlateTex(), tex);  // made once
    EXPECT_GT(world.PlateMat()->BaseColor().r, 1.0f);
}

// What the room shows, as numbers: every renderer's mesh and its materials' pictures, in tree order,
// and the reflection's faces.
uint64_t RoomDigest(const PokerWorld& world) {
    // Each byte is xored in and the sum multiplied, so order counts as well as content: the same
    // pictures met in another order give another digest. Unsigned overflow simply wraps.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    auto picture = [&](const std::shared_ptr<Kit::Gfx::Texture>& t) {
        // A missing picture still adds a mark, so a picture that moves from one slot to the other
        // changes the digest.
        if (!t) return mix("-", 1);
        mix(t->Pixels().data(), t->Pixels().size());
    };
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(const Kit::SceneObject&)> walk = [&](const Kit::SceneObject& node) {
        mix(node.Name().data(), node.Name().size());
        for (auto* r : node.GetComponents<Kit::Gfx::Renderer>()) {
            if (auto* m = dynamic_cast<Kit::Gfx::MeshRenderer*>(r); m && m->GetMesh()) {
                const auto& v = m->GetMesh()->Vertices();
                mix(v.data(), v.size() * sizeof(v[0]));
            }
            for (const auto& mat : r->SharedMaterials())
                if (mat)
                    for (const char* slot : {"_BaseMap", "_BumpMap"}) picture(mat->GetTexture(slot));
        }
        for (size_t i = 0; i < node.ChildCount(); ++i) walk(node.Child(i));
    };
    walk(world.Owner());
    for (int f = 0; f < 6; ++f) {
        const auto& face = world.Reflection()->Face(static_cast<Kit::Gfx::CubeFace>(f));
        mix(face.data(), face.size() * sizeof(face[0]));
    }
    return h;
}

// Builds the room directly, forgets what was made, runs the preparation steps, then builds again.
// Equal digests show that the result is the same, and equal pointers show that the second room
// took the prepared objects instead of making its own.
TEST_F(PokerWorldTest, APreparedRoomIsTheSameRoomBuiltFromThePicturesItsStepsMade) {
    PokerWorld::PeoplePath = "Poker/People";
    PokerWorld& first = Make(PokerPeopleLibrary::Load(PokerWorld::PeoplePath));
    const uint64_t direct = RoomDigest(first);
    // A room that leaves takes its own pictures with it; with the shared ones forgotten too, the
    // next room starts from nothing made, as at the start of the process.
    Kit::SceneObject::DestroyImmediate(first.Owner());
    Games::Poker::PokerRoomTextures::Reset();
    // Back to the seed from SetUp, since the first room has already drawn from the generator and
    // the digests must compare rooms with the same random choices.
    Kit::Random::Seed(11);
    const auto steps = PokerWorld::PreparationSteps();
    ASSERT_GE(steps.size(), 8u);
    for (const auto& step : steps) step();
    // Raw pointers on purpose: the test takes no share in the pictures, so whatever the steps
    // leave behind has to keep them alive until the room picks them up.
    const auto* felt = Games::Poker::PokerRoomTextures::Art("Table/felt_top").get();
    const auto* leather = Games::Poker::PokerRoomTextures::Leather().get();
    const auto* reflection = Games::Poker::PokerRoomTextures::Reflection().get();
    const auto* chip = Games::Poker::PokerChips::Chip(3).get();
    PokerWorld& world = Make(PokerPeopleLibrary::Load(PokerWorld::PeoplePath));
    EXPECT_EQ(RoomDigest(world), direct);
    // Nothing was drawn again: the room holds what the steps made.
    EXPECT_EQ(world.FeltMat()->BaseMap().get(), felt);
    EXPECT_EQ(world.RailMat()->GetTexture("_BumpMap").get(), leather);
    EXPECT_EQ(world.Reflection().get(), reflection);
    EXPECT_EQ(Games::Poker::PokerChips::Chip(3).get(), chip);
}

}  // namespace
