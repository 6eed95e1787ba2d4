/*
 * Plays one scripted four-seat sea on the null renderer, then switches to GL and compares captured
 * frames of it. PlayFourSeats does the work for both tests: it lays the sea out, adds the fish of
 * School, sends shots and events through the world's calls, and captures three frames: batched,
 * unbatched, and batched with one fish hidden. Fish ids tie the parts together, since the catches
 * name ids 3 and 6 and the pixel check looks for id 99. The two tests differ in screen size, in
 * the turn and in the picture name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/sea/FishingWorld.h"
#include "kit/core/Image.h"
#include "kit/core/Random.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "tests/games/fishing/sea/SeaFixture.h"

namespace {

using namespace Games::Fishing;
using SeaTest::Fish;

// Does nothing unless KORVESSA_WRITE_FRAMES is set, so a normal run leaves no files behind. Its
// value is used as the folder.
void Write(const Kit::Image& frame, const std::string& name) {
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        frame.WritePng(std::string(dir) + "/" + name + ".png");
}

ConfigDto Table() {
    ConfigDto c = SeaTest::FourSeats();
    // The order matters: the swim kinds below are set by index, 7 for the manta and 10 for the
    // moray, so a type put in before them shifts both.
    c.fish = {SeaTest::Type("clownfish", 28),
              SeaTest::Type("bluetang", 30),
              SeaTest::Type("lionfish", 34),
              SeaTest::Type("pufferfish", 30),
              SeaTest::Type("koi", 34),
              SeaTest::Type("tuna", 40),
              SeaTest::Type("shark", 70),
              SeaTest::Type("manta", 60),
              SeaTest::Type("whale", 110, "boss"),
              SeaTest::Type("goldentoad", 45, "boss"),
              SeaTest::Type("moray", 50),
              SeaTest::Type("mermaid", 60)};
    c.theme.sea = "#bfe8ff";
    c.fish[7].swim = "ray";  // the manta and the moray swim by the swim material, not frames
    c.fish[10].swim = "eel";
    return c;
}

// Every path kind, a boss, a linked group and a standing fish (id 99) to find on screen.
std::vector<FishDto> School() {
    // Both arrays are read with the same index, so fish i + 1 gets paths[i] and types[i]; the last
    // path is the empty one.
    const char* paths[] = {"straight", "wave", "zigzag", "curve", "dash", "stopgo", "loop", ""};
    const char* types[] = {"clownfish", "bluetang", "lionfish", "pufferfish",
                           "koi",       "tuna",     "shark",    "manta"};
    std::vector<FishDto> fish;
    for (int i = 0; i < 8; ++i) {
        // Starts lie 170 apart, from x 150 to 1340, on five rows from y 200 to 440. The multiplier
        // is 2 + 7i, so fish 3 is a lionfish worth 16 and fish 6 a tuna worth 37, the figures that
        // the scripted catches repeat.
        FishDto f = Fish(i + 1, types[i], 150 + 170.0f * i, 200 + 60.0f * (i % 5), 2 + 7 * i, 1,
                         0.1f * (i % 3) - 0.1f, 40);
        f.path = paths[i];
        f.amp = 30;
        f.freq = 0.5f;
        fish.push_back(f);
    }
    for (int i = 0; i < 3; ++i) {
        FishDto f = Fish(20 + i, "clownfish", 300 + 70.0f * i, 620, 4, 1, 0, 30);
        // Three fish 70 apart share group 5 with a group multiplier of 45, while each keeps its
        // own multiplier of 4.
        f.linked = 1;
        f.group = 5;
        f.groupMult = 45;
        fish.push_back(f);
    }
    fish.push_back(Fish(30, "whale", 1100, 520, 300, -1, 0, 20));
    fish.push_back(Fish(31, "moray", 700, 380, 30, -1, 0.2f, 50));
    fish.push_back(Fish(32, "mermaid", 1250, 300, 120, -1, 0, 25));
    fish.push_back(Fish(33, "goldentoad", 420, 420, 88, 1, 0, 0));
    // Speed 0 keeps this fish where it starts, so the pixel check does not depend on how long the
    // sea has run.
    fish.push_back(Fish(99, "bluetang", 960, 660, 5, 1, 0, 0));
    return fish;
}

struct SeaPictureTest : testing::Test {
    // The asset state is shared by the whole process, so it is reset before the test and again
    // after it, and nothing carries over either way.
    void SetUp() override { FishingAssets::Reset(); }
    void TearDown() override { FishingAssets::Reset(); }
};

// Plays the scripted sea for a while, then checks and writes its picture.
void PlayFourSeats(int width, int height, bool turned, const std::string& name) {
    // The play runs on the null renderer; only the pictures are drawn by GL.
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    Kit::Gfx::Graphics::SetScreenSize(width, height);
    SeaTest::Sea sea;
    // A step of 1/30 s makes the first run of 45 frames 1.5 s long: the table clock goes from 5000
    // to about 6500, which is inside the freeze from 6000 to 6800 set below.
    sea.frames.SetStepSeconds(1 / 30.0);
    sea.clockMs = 5000;
    sea.Init(Table());
    // A fixed seed makes whatever is drawn from Kit::Random from here on the same in each run.
    Kit::Random::Seed(1234);
    sea.world->SetAmbient(true);
    // A turned sea is laid out as if the screen were on its side: 720 x 1280 gives w = 1280 and h
    // = 720, the same layout size as the landscape test.
    const float w = turned ? static_cast<float>(height) : static_cast<float>(width);
    const float h = turned ? static_cast<float>(width) : static_cast<float>(height);
    sea.world->Layout({0, 0, w, h}, {w, h}, turned, {0, 0, w, h});
    sea.world->SetMySeat(0);
    sea.world->SetCannon(3);
    std::vector<SeatInfoDto> seats{{0, 100, true, true, "me", 12500},
                                   {1, 500, true, false, "ann", 48200},
                                   {2, 1000, true, false, "bo", 3100},
                                   {3, 10, false, false, "", 0}};
    sea.world->SetSeats(&seats);
    sea.world->SetSeat(100, 12500);
    std::vector<FishDto> school = School();
    sea.world->AddFish(&school);
    std::vector<FreezeDto> freezes{{6000, 6800}};
    sea.world->SetFreezes(&freezes);
    sea.Run(45);

    // The player's shots: one caught, one missed; another seat's shot and bomb.
    sea.world->Aim({640, 300}, true);
    // The first argument numbers the shot. The results below answer by the same number in n: 1 is
    // the catch, 2 the miss.
    sea.world->Fire(1, {460, 300}, 100, false);
    sea.world->Fire(2, {900, 250}, 100, false);
    sea.Run(6);
    ShotRes caught;
    caught.n = 1;
    caught.ok = true;
    // The centre is asked from the world, because fish 3 follows a zigzag path and has moved since
    // its start.
    caught.centers = {{static_cast<int32_t>(sea.world->FishPosition(3).x),
                       static_cast<int32_t>(sea.world->FishPosition(3).y)}};
    caught.hits = {3};
    // The win is the multiplier times the cannon: 16 x 100 = 1600 here, and 37 x 1000 = 37000 for
    // the other seat's tuna.
    caught.caught = {CaughtDto{{3}, "lionfish", "", 16, 1600, false}};
    sea.world->OnShotResult(caught);
    ShotRes missed;
    missed.n = 2;
    missed.ok = true;
    sea.world->OnShotResult(missed);
    TableEventDto shot;
    shot.seat = 2;
    shot.type = "shot";
    shot.t = static_cast<int32_t>(sea.clockMs);
    shot.x = 1100;
    shot.y = 450;
    shot.cannon = 1000;
    shot.centers = {{1100, 450}};
    shot.caught = {CaughtDto{{6}, "tuna", "", 37, 37000, false}};
    sea.world->OnTableEvent(&shot, sea.clockMs);
    UseRes freeze;
    freeze.ok = true;
    freeze.kind = "freezeBomb";
    freeze.reward = 2500;
    // Eight seconds from now reaches past the end of the test, which runs only 13 and then 60 more
    // frames, about 2.4 s.
    freeze.freeze = {static_cast<int32_t>(sea.clockMs), static_cast<int32_t>(sea.clockMs + 8000)};
    sea.world->OnUseResult(&freeze, sea.clockMs);
    sea.Run(13);

    // The standing fish lands on its mapped pixel: hiding it changes that pixel, not a far one.
    const FishingWorld::FishView& standing = *sea.world->Fish().at(99);
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = width, .height = height}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    // No step of the sea runs between here and the last capture, so this one point holds for all
    // three pictures.
    const auto at = sea.world->ScreenPointOf(standing.Pos);
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image shown = Kit::Gfx::Graphics::CaptureFrame();
    const int batchedDraws = Kit::Gfx::Graphics::Stats().drawCalls;
    Write(shown, name);
    // Sprite batches draw the same sea as one draw per sprite, in far fewer draws (the effects are
    // one draw a picture either way).
    Kit::Gfx::Graphics::SetSpriteBatching(false);
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image single = Kit::Gfx::Graphics::CaptureFrame();
    const int singleDraws = Kit::Gfx::Graphics::Stats().drawCalls;
    // Batching is a global setting, so it is switched back before the checks: an ASSERT that fails
    // returns from this function at once.
    Kit::Gfx::Graphics::SetSpriteBatching(true);
    ASSERT_EQ(single.pixels.size(), shown.pixels.size());
    size_t off = 0;
    // Small rounding differences of up to 8 are let through, and one stored value in 2000 may
    // differ by more.
    for (size_t i = 0; i < shown.pixels.size(); ++i) off += std::abs(shown.pixels[i] - single.pixels[i]) > 8;
    EXPECT_LE(off, shown.pixels.size() / 2000) << name;
    EXPECT_LT(batchedDraws * 2, singleDraws) << name;
    standing.T->SetActive(false);
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image hidden = Kit::Gfx::Graphics::CaptureFrame();
    standing.T->SetActive(true);
    auto differs = [&](int x, int y) {
        const int row = shown.height - 1 - y;  // images hold the bottom row first
        const uint8_t* a = shown.Pixel(x, row);
        const uint8_t* b = hidden.Pixel(x, row);
        // The differences of the three colour channels are added up, so 11 in each is enough (33)
        // and 10 in each is not (30).
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    };
    ASSERT_GT(at.x, 10);
    ASSERT_GT(at.y, 10);
    ASSERT_LT(at.x, width - 10);
    ASSERT_LT(at.y, height - 10);
    int changed = 0;
    // A patch of 7 x 7 is 49 pixels, of which at least 40 must change when the fish is hidden.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            changed += differs(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
    EXPECT_GE(changed, 40) << name;
    // The far point lies 200 pixels away along the longer side of the screen, which is y when the
    // sea is turned.
    EXPECT_FALSE(
        differs(static_cast<int>(at.x) + (turned ? 0 : 200), static_cast<int>(at.y) + (turned ? 200 : 0)))
        << name;
    // The player's catch and the other seat's are dying or gone, the waiting shot resolved.
    EXPECT_TRUE(sea.world->GetFish(3) == nullptr || sea.world->Fish().at(3)->Dying);
    // The null test stands first so that at() is not asked for a fish that is already gone.
    EXPECT_TRUE(sea.world->GetFish(6) == nullptr || sea.world->Fish().at(6)->Dying);
    // The last 60 frames, two seconds, need no picture, and the null renderer is left in place for
    // later tests.
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    sea.Run(60);
    EXPECT_TRUE(sea.world->Bullets().empty());
}

TEST_F(SeaPictureTest, AFourSeatSeaAtLandscapeSize) {
    PlayFourSeats(1280, 720, false, "fishing-sea-landscape");
}

TEST_F(SeaPictureTest, AFourSeatSeaTurnedOnAPortraitScreen) {
    PlayFourSeats(720, 1280, true, "fishing-sea-turned");
}

}  // namespace
