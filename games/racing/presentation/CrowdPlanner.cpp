/*
 * Walks the stand tier by tier, decides by chance whether each place is taken, and gives each
 * person a look, a position and two poses. A single random sequence feeds all of it, RandomPerson
 * included. Adding, removing or reordering a draw therefore changes everyone planned after it.
 */
#include "games/racing/presentation/CrowdPlanner.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/HumanBuilder.h"
#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/GrandstandLayout.h"

namespace Games::HorseRacing {

std::vector<PersonPlacement> CrowdPlanner::Plan(int32_t seed, float seatedOccupancy, float terraceOccupancy) {
    SeededRandom r(seed);
    std::vector<PersonPlacement> people;
    for (int32_t t = 0; t < GrandstandLayout::TierCount; ++t) {
        const bool terrace = GrandstandLayout::IsTerrace(t);
        const float floor = GrandstandLayout::FloorHeight(t);
        const float rowX = static_cast<float>(t) + 0.5f + GrandstandLayout::FrontX();
        const std::vector<float> positions =
            terrace ? GrandstandLayout::TerraceAlongs() : GrandstandLayout::SeatAlongs();
        const float occupancy = terrace ? terraceOccupancy : seatedOccupancy;
        for (float along : positions) {
            // Drawn for empty places as well, before the test that skips them.
            const double f = r.NextDouble();
            // The chance falls with distance from the middle: at occupancy 0.72 the limit is 0.77
            // at along 0 and 0.59 at 17. The added 0.05 leaves a few people even at occupancy 0.
            if (f > occupancy * (1 - std::fabs(along) / 68) + 0.05f) continue;
            PersonPlacement place;
            place.Look = RandomPerson(r);
            const int32_t variation = r.Next(1000);
            if (terrace) {
                // Separate statements fix which draw shifts which axis. Standing people move up to
                // 0.125 across the row and 0.1 along it, while seated people stay exactly on their
                // seats.
                const auto a = static_cast<float>(r.NextDouble());
                const auto b = static_cast<float>(r.NextDouble());
                place.LocalOrigin = {rowX + (a - 0.5f) * 0.25f, floor, along + (b - 0.5f) * 0.2f};
            } else {
                place.LocalOrigin = {rowX + 0.33f, floor + GrandstandLayout::SeatPanHeight, along};
            }
            const auto c = static_cast<float>(r.NextDouble());
            // Turns everyone around -90, from -98.4 to -74.4; a draw of 0.35 gives exactly -90.
            place.Yaw = (c - 0.35f) * 24 - 90;
            place.Seated = !terrace;
            place.Tier = t;
            // Uses the planned place, not the shifted one, so the small offsets can't move anyone
            // into another block.
            place.Block = BlockOf(along);
            place.Along = along;
            place.Idle = HumanBuilder::IdlePose(place.Seated, variation);
            // Integer division makes runs of seven variations share a cheer number, 14 to 20 all
            // giving 2, while their idle numbers differ.
            place.Cheer = HumanBuilder::CheerPose(place.Seated, variation / 7);
            people.push_back(place);
        }
    }
    return people;
}

PersonLook CrowdPlanner::RandomPerson(SeededRandom& r) {
    PersonLook p;
    p.Female = r.NextDouble() < 0.46;
    const double skin = r.NextDouble();
    // The limits are cumulative, so the four bands hold 34%, 28%, 23% and 15% of the people. Hair
    // and style below work the same way.
    if (skin < 0.34)
        p.Skin = r.Next(0, 2);
    else if (skin < 0.62)
        p.Skin = 2 + r.Next(2);
    else if (skin < 0.85)
        p.Skin = 4 + r.Next(2);
    else
        p.Skin = 6 + r.Next(2);
    const double hair = r.NextDouble();
    if (hair < 0.28)
        p.Hair = r.Next(0, 2);
    else if (hair < 0.58)
        p.Hair = 2 + r.Next(2);
    else if (hair < 0.78)
        p.Hair = 4 + r.Next(3);
    else if (hair < 0.9)
        p.Hair = 7 + r.Next(2);
    else
        p.Hair = 9;
    const double style = r.NextDouble();
    if (p.Female)
        p.Style = style < 0.5    ? HairStyle::Long
                  : style < 0.72 ? HairStyle::Bun
                  : style < 0.9  ? HairStyle::Short
                                 : HairStyle::Hat;
    else
        p.Style = style < 0.46   ? HairStyle::Short
                  : style < 0.58 ? HairStyle::Bald
                  : style < 0.8  ? HairStyle::Cap
                  : style < 0.9  ? HairStyle::Hat
                                 : HairStyle::Long;
    const auto height = static_cast<float>(r.NextDouble());
    // A draw of 0.5 gives 1.65 for a woman and 1.79 for a man; the ranges overlap between 1.66 and
    // 1.75.
    p.Height = p.Female ? 1.55f + 0.2f * height : 1.66f + 0.26f * height;
    p.Build = 0.9f + 0.3f * static_cast<float>(r.NextDouble());
    p.Top = r.Next(CrowdPalette::Count(PaletteRow::Top));
    p.Bottom = r.Next(CrowdPalette::Count(PaletteRow::Bottom));
    p.Accessory = r.Next(CrowdPalette::Count(PaletteRow::Accessory));
    p.ShortSleeves = r.NextDouble() < 0.4;
    // Women keep the default and use no draw here.
    if (!p.Female) p.Shorts = r.NextDouble() < 0.12;
    p.Seed = r.Next();
    return p;
}

int32_t CrowdPlanner::BlockOf(float along) {
    const float block = std::floor((along + 17) / (GrandstandLayout::BlockLength() + 1.4f));
    // Clamped while still a float, so places beyond either end join the nearest block: anything
    // below -17 falls in block 0.
    return static_cast<int32_t>(std::clamp(block, 0.0f, 3.0f));
}

}  // namespace Games::HorseRacing
