/*
 * Checks the layout of on-screen keys around each seat and the parsing of their colours. Defaults
 * derives a layout from seat positions, mirroring or folding the row of keys where needed. Of
 * returns a sent layout if Valid accepts it and otherwise falls back to those defaults. The tests
 * compare exact offsets from the seat, so a change to key size or spacing shows up in several
 * tables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "games/fishing/protocol/FishingHud.h"

namespace {

using namespace Games::Fishing;

TEST(FishingHudTest, TopSeatsOnTheRightMirrorTheirKeys) {
    struct Case {
        const char* what;
        SeatPosDto seat;
        float autoX, lockX, powerX, keySize;
        float coinsX, coinsY, coinsRot;
        const char* align;
    };
    // Keys are 76 wide and stand 82 apart, so 177, 259 and 423 are the first, second and fourth
    // places. Side seats use 56 wide keys 62 apart: 167, 229 and 353. In both sizes the row's
    // inner edge is 139 from the seat (177 - 38 and 167 - 28). The coins go on the side opposite
    // the keys.
    const Case cases[] = {
        {"top right", {1200, 60, 180}, 177, 259, 423, 76, -150, -40, 0, "left"},
        {"top left", {400, 60, 180}, -177, -259, -423, 76, 150, -40, 0, "right"},
        {"bottom", {1000, 840, 0}, -177, -259, -423, 76, 150, -44, 0, "left"},
        {"side", {60, 400, 90}, -167, -229, -353, 56, 150, -44, 90, "left"},
    };
    for (const Case& c : cases) {
        const HudDto hud = FishingHud::Defaults(std::vector<SeatPosDto>{c.seat});
        ASSERT_EQ(hud.seats.size(), 1u);
        const HudSeatDto& seat = hud.seats[0];
        EXPECT_NEAR(seat.autoFire->x, c.autoX, 1e-3) << c.what;
        EXPECT_NEAR(seat.lock->x, c.lockX, 1e-3) << c.what;
        EXPECT_NEAR(seat.power->x, c.powerX, 1e-3) << c.what;
        EXPECT_EQ(seat.autoFire->w, c.keySize) << c.what;
        EXPECT_EQ(seat.step->h, c.keySize) << c.what;
        EXPECT_EQ(seat.coins->x, c.coinsX) << c.what;
        EXPECT_EQ(seat.coins->y, c.coinsY) << c.what;
        EXPECT_EQ(seat.coins->rot, c.coinsRot) << c.what;
        EXPECT_EQ(seat.coins->align, c.align) << c.what;
        // The cannon keys never move or mirror.
        EXPECT_EQ(seat.minus->x, -97) << c.what;
        EXPECT_EQ(seat.plus->colour, "green") << c.what;
        EXPECT_EQ(seat.value->maxW, 78) << c.what;
    }
}

// A row of four keys that would run off the sea or over the next seat's cannon stands two by two.
TEST(FishingHudTest, CrowdedOrEdgeSeatsStandTheirKeysTwoByTwo) {
    struct Case {
        const char* what;
        std::vector<SeatPosDto> seats;
        size_t index;
        bool folded;
    };
    const std::vector<SeatPosDto> six = {{300, 860, 0},   {800, 860, 0},  {1300, 860, 0},
                                         {1300, 40, 180}, {800, 40, 180}, {300, 40, 180}};
    // A full row reaches 423 + 38 = 461 from its seat. From 400 that passes the left edge, and
    // from 800 it ends at 339, close to a cannon at 300 but clear of the edge. Neighbours count
    // only on the same edge and on the side where the keys stand, as the last two cases show.
    const Case cases[] = {
        {"bottom middle of six", six, 1, true},
        {"bottom right of six", six, 2, true},
        {"top left of six", six, 5, true},
        {"alone near the left edge", {{400, 860, 0}}, 0, true},
        {"alone in the middle", {{800, 860, 0}}, 0, false},
        {"a neighbour on the other side", {{800, 860, 0}, {1300, 860, 0}}, 0, false},
        {"a neighbour on the far edge", {{800, 860, 0}, {400, 40, 180}}, 0, false},
    };
    for (const Case& c : cases) {
        const HudDto hud = FishingHud::Defaults(c.seats);
        const HudSeatDto& seat = hud.seats[c.index];
        // The side is read from the layout itself, 1 for keys at negative x and -1 for mirrored
        // ones. This test therefore checks the shape of the block, not which side was chosen.
        const float side = seat.autoFire->x > 0 ? -1.0f : 1.0f;
        EXPECT_EQ(seat.autoFire->x, -177 * side) << c.what;
        EXPECT_EQ(seat.autoFire->y, -44) << c.what;
        if (c.folded) {
            // Folded, autoFire and lock share the near column at 177, and power and step the far
            // one at 259, with rows 82 apart. The block reaches 297 instead of 461.
            EXPECT_EQ(seat.lock->x, -177 * side) << c.what;
            EXPECT_EQ(seat.lock->y, 38) << c.what;
            EXPECT_EQ(seat.step->x, -259 * side) << c.what;
            EXPECT_EQ(seat.step->y, 38) << c.what;
            EXPECT_EQ(seat.power->x, -259 * side) << c.what;
            EXPECT_EQ(seat.power->y, -44) << c.what;
        } else {
            EXPECT_EQ(seat.power->x, -423 * side) << c.what;
            EXPECT_EQ(seat.power->y, -44) << c.what;
        }
        EXPECT_EQ(seat.minus->x, -97) << c.what;
    }
}

TEST(FishingHudTest, AnUnusableSentLayoutFallsBackToTheSeats) {
    ConfigDto config;
    config.seats = {{400, 840, 0}, {1200, 60, 180}};
    HudDto sent;
    // Six sent seats against two configured ones let the seat count tell which layout was used.
    sent.seats.resize(6);
    sent.screen = HudScreenDto{};  // a screen, but no exit key
    config.hud = sent;
    EXPECT_FALSE(FishingHud::Valid(config.hud));
    HudDto used = FishingHud::Of(&config);
    ASSERT_EQ(used.seats.size(), 2u);
    EXPECT_NEAR(used.seats[1].autoFire->x, 177, 1e-3);

    // The exit key is all that was lacking. Its "br" anchor also shows below that the sent screen
    // is returned.
    config.hud->screen->exit = FishingHud::Key(9, 9, 10, 10, "gold", false, "pill", "br");
    EXPECT_TRUE(FishingHud::Valid(config.hud));
    used = FishingHud::Of(&config);
    EXPECT_EQ(used.seats.size(), 6u);
    EXPECT_EQ(used.screen->exit->anchor, "br");

    config.hud->seats.clear();
    // An exit key is not enough: without seats the layout is refused too.
    EXPECT_FALSE(FishingHud::Valid(config.hud));
    EXPECT_FALSE(FishingHud::Valid(std::nullopt));
}

TEST(FishingHudTest, NoConfigurationGivesTheScreenKeysAndNoSeats) {
    const HudDto hud = FishingHud::Of(nullptr);
    EXPECT_TRUE(hud.seats.empty());
    ASSERT_TRUE(hud.screen);
    EXPECT_EQ(hud.screen->exit->shape, "tabL");
    EXPECT_EQ(hud.screen->sound->anchor, "tr");
    EXPECT_EQ(hud.screen->guide->y, 102);
    EXPECT_EQ(hud.screen->w3->y, 700);
    EXPECT_EQ(hud.screen->w2->colour, "cyan");
    EXPECT_EQ(hud.frame.style, "gold");
    EXPECT_EQ(hud.frame.width, 1);
    EXPECT_EQ(FishingHud::Seat(&hud, 0), nullptr);
    // The positions are all left at their defaults, as just the count matters: indexes 0 to 5
    // exist, and others give null.
    const HudDto six = FishingHud::Defaults(std::vector<SeatPosDto>(6));
    EXPECT_NE(FishingHud::Seat(&six, 5), nullptr);
    EXPECT_EQ(FishingHud::Seat(&six, 6), nullptr);
    EXPECT_EQ(FishingHud::Seat(&six, 8), nullptr);
    EXPECT_EQ(FishingHud::Seat(&six, -1), nullptr);
    EXPECT_EQ(FishingHud::Seat(nullptr, 0), nullptr);
}

TEST(FishingHudTest, ColoursByNameOrHashElseTheFallback) {
    const Kit::Color32 fallback{1, 2, 3, 4};
    struct Case {
        const char* text;
        Kit::Color32 want;
    };
    // Six digits give an opaque colour. Four digits are each doubled, the last being alpha: "8"
    // becomes hex 88, which is 136. Names are case-sensitive, and a wrong length or a digit that
    // is not hex gives the fallback, whose alpha of 4 sets it apart from the parsed colours.
    const Case cases[] = {
        {"gold", {242, 181, 31, 255}},
        {"white", {232, 238, 245, 255}},
        {"#00ff00", {0, 255, 0, 255}},
        {"#0f08", {0, 255, 0, 136}},
        {"", fallback},
        {"Gold", fallback},
        {"orange", fallback},
        {"#12345", fallback},
        {"#zzzzzz", fallback},
    };
    for (const Case& c : cases) EXPECT_EQ(FishingHud::ColourOf(c.text, fallback), c.want) << c.text;
    EXPECT_TRUE(FishingHud::IsNamed("pink"));
    EXPECT_FALSE(FishingHud::IsNamed("PINK"));
}

}  // namespace
