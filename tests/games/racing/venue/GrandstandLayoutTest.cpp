/*
 * Pins the measurements of a stand in its own axes, then its placement in the world. Static
 * helpers give the blocks and aisles, and the seat and terrace lists are checked against those
 * same figures. An instance adds an origin and a rotation that carry local positions into world
 * ones. The last test checks what a newly made track record holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/GrandstandLayout.h"

namespace {

using namespace Games::HorseRacing;

TEST(GrandstandLayoutTest, BlocksAndAisles) {
    EXPECT_FLOAT_EQ(GrandstandLayout::FrontX(), -4.5f);
    // Four blocks of 7.45 and three aisles of 1.4 fill the stand from -17 to 17. One block plus
    // one aisle gives the 8.85 between aisle centres.
    EXPECT_FLOAT_EQ(GrandstandLayout::BlockLength(), 7.45f);
    EXPECT_NEAR(GrandstandLayout::AisleCentre(0), -8.85f, 1e-5);
    EXPECT_NEAR(GrandstandLayout::AisleCentre(1), 0, 1e-5);
    EXPECT_NEAR(GrandstandLayout::AisleCentre(2), 8.85f, 1e-5);
    EXPECT_TRUE(GrandstandLayout::IsInAisle(0, 0));
    EXPECT_FALSE(GrandstandLayout::IsInAisle(0.7f, 0));  // strict
    // The second argument widens the aisle on both sides. 0.7 is exactly the half width, so it
    // counts as inside only once a margin is added.
    EXPECT_TRUE(GrandstandLayout::IsInAisle(0.7f, 0.01f));
    EXPECT_FALSE(GrandstandLayout::IsInAisle(-12, 0.5f));
}

TEST(GrandstandLayoutTest, ThirteenSeatsPerBlockNoneInAnAisle) {
    const auto seats = GrandstandLayout::SeatAlongs();
    ASSERT_EQ(seats.size(), 52u);
    // Seats are 0.55 apart: block 0 ends at -16.575 + 12 * 0.55 = -9.975, which leaves 0.425 free
    // at both ends of the block.
    EXPECT_NEAR(seats[0], -16.575f, 1e-4);
    EXPECT_NEAR(seats[1], -16.025f, 1e-4);
    EXPECT_NEAR(seats[12], -9.975f, 1e-4);
    EXPECT_NEAR(seats[51], 16.575f, 1e-4);
    for (size_t k = 0; k < seats.size(); ++k) {
        EXPECT_FALSE(GrandstandLayout::IsInAisle(seats[k], 0)) << k;
        // Seat k lies in block k / 13.
        const float blockStart = -17 + 8.85f * static_cast<float>(k / 13);
        EXPECT_GT(seats[k], blockStart);
        EXPECT_LT(seats[k], blockStart + GrandstandLayout::BlockLength());
    }
}

TEST(GrandstandLayoutTest, TerraceSpotsKeepClearOfTheAisles) {
    const auto spots = GrandstandLayout::TerraceAlongs();
    ASSERT_EQ(spots.size(), 32u);
    // The expected spots lie on one 0.8 grid across the whole stand, with three grid places left
    // out at each aisle: -10.6 is followed by -7.4, not -9.8.
    const float firsts[] = {-16.2f, -7.4f, 1.4f, 10.2f}, lasts[] = {-10.6f, -1.8f, 7.0f, 15.8f};
    for (int block = 0; block < 4; ++block) {
        EXPECT_NEAR(spots[static_cast<size_t>(block * 8)], firsts[block], 1e-4) << block;
        EXPECT_NEAR(spots[static_cast<size_t>(block * 8 + 7)], lasts[block], 1e-4) << block;
    }
    for (float a : spots)
        for (int aisle = 0; aisle < 3; ++aisle)
            EXPECT_GE(std::fabs(a - GrandstandLayout::AisleCentre(aisle)), 1.05f - 1e-4f);
}

TEST(GrandstandLayoutTest, TiersAndWorldPlacement) {
    EXPECT_FALSE(GrandstandLayout::IsTerrace(5));
    EXPECT_TRUE(GrandstandLayout::IsTerrace(6));
    EXPECT_FLOAT_EQ(GrandstandLayout::FloorHeight(0), 0.9f);
    EXPECT_FLOAT_EQ(GrandstandLayout::FloorHeight(7), 4.4f);

    const Kit::Vector3 origin{10, 0, -60};
    const GrandstandLayout plain(origin, Kit::Quaternion::Identity());
    const Kit::Vector3 seat = plain.SeatWorld(0, 3);
    // Tier 0 sits 0.5 behind the front at -4.5, so x is 10 - 4 = 6. The along value 3 is added to
    // z, giving -60 + 3 = -57.
    EXPECT_NEAR(seat.x, 6.0f, 1e-5);
    EXPECT_NEAR(seat.y, 0.9f, 1e-5);
    EXPECT_NEAR(seat.z, -57, 1e-5);

    // Turned a quarter about y: local x (away from the track) becomes -z, local z becomes +x.
    const GrandstandLayout turned(origin, Kit::Quaternion::AngleAxis(90, Kit::Vector3::Up()));
    const Kit::Vector3 back = turned.ToWorld({4.5f, 0, 0});
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.z, -64.5f, 1e-4);
    EXPECT_EQ(turned.Origin(), origin);
}

TEST(CurvedTrackInfoTest, ANewRecordIsEmpty) {
    const CurvedTrackInfo info;
    EXPECT_TRUE(info.Meshes.empty());
    EXPECT_FALSE(info.Stand.has_value());
    EXPECT_EQ(info.Gates, nullptr);
    EXPECT_EQ(info.Root, nullptr);
    EXPECT_TRUE(info.GateDoors.empty());
    EXPECT_EQ(info.ObjectCount, 0);
}

}  // namespace
