/*
 * Works out where spectators stand or sit: spots along the stand, kept clear of the aisles, which
 * LocalSeat combines with a tier into a point in the stand's own frame.
 */
#include "games/racing/venue/GrandstandLayout.h"

#include <cmath>

namespace Games::HorseRacing {

float GrandstandLayout::AisleCentre(int32_t index) {
    return -Length / 2 + static_cast<float>(index + 1) * BlockLength() +
           (static_cast<float>(index) + 0.5f) * AisleWidth;
}

bool GrandstandLayout::IsInAisle(float along, float margin) {
    // Aisles lie between blocks, so there is one fewer than BlockCount.
    for (int32_t i = 0; i < BlockCount - 1; ++i)
        if (std::fabs(along - AisleCentre(i)) < AisleWidth / 2 + margin) return true;
    return false;
}

std::vector<float> GrandstandLayout::SeatAlongs() {
    std::vector<float> alongs;
    alongs.reserve(52);
    // Blocks start 8.85 apart, aisle included: block 1 begins its seats at -17 + 8.85 + 0.15 = -8,
    // and the first sits half a spacing further on.
    for (int32_t block = 0; block < BlockCount; ++block)
        for (int32_t seat = 0; seat < 13; ++seat)
            alongs.push_back(-17 + 8.85f * static_cast<float>(block) + 0.15f +
                             (static_cast<float>(seat) + 0.5f) * SeatSpacing);
    return alongs;
}

std::vector<float> GrandstandLayout::TerraceAlongs() {
    std::vector<float> alongs;
    // Counted in steps rather than summed, so no drift carries a spot across an aisle edge.
    for (int32_t k = 0;; ++k) {
        const float a = -16.2f + static_cast<float>(k) * TerraceSpacing;
        if (!(a < 16.3f)) break;
        if (!IsInAisle(a, 0.35f)) alongs.push_back(a);
    }
    return alongs;
}

Kit::Vector3 GrandstandLayout::LocalSeat(int32_t tier, float along) {
    // The half step puts the spot in the middle of the tier's depth.
    return {FrontX() + (static_cast<float>(tier) + 0.5f) * TierDepth, FloorHeight(tier), along};
}

}  // namespace Games::HorseRacing
