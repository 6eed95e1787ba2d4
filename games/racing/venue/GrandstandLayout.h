#pragma once
// The grandstand's frame beside the home straight: stepped tiers (seated at the front, standing
// terraces at the back) in four seat blocks split by three aisles. The stand builder and the crowd
// both place against it, so seats and people agree.
//
// Local frame: x runs across the stand from the front (toward the track, x = -4.5) to the back
// (x = 4.5), y is up, z runs along the stand from -17 to 17. ToWorld turns local into scene points.

#include <cstdint>
#include <vector>

#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class GrandstandLayout {
public:
    static constexpr int32_t TierCount = 8;
    static constexpr int32_t SeatedTiers = 6;
    static constexpr float TierDepth = 1.0f;
    static constexpr float TierRise = 0.5f;
    static constexpr float BaseHeight = 0.4f;
    static constexpr float Width = 9;
    static constexpr float Length = 34;
    static constexpr float RoofHeight = 7.6f;
    static constexpr int32_t BlockCount = 4;
    static constexpr float AisleWidth = 1.4f;
    static constexpr float SeatSpacing = 0.55f;
    static constexpr float SeatPanHeight = 0.44f;
    static constexpr float TerraceSpacing = 0.8f;

    // The rotation turns local z onto the direction along the track and local x away from it.
    GrandstandLayout(Kit::Vector3 origin, Kit::Quaternion rotation) : origin_(origin), rotation_(rotation) {}

    Kit::Vector3 Origin() const { return origin_; }
    Kit::Quaternion Rotation() const { return rotation_; }

    static float FrontX() { return -Width / 2; }
    static float BlockLength() { return (Length - (BlockCount - 1) * AisleWidth) / BlockCount; }
    // Centre of aisle 0..2 along the stand: -8.85, 0, 8.85.
    static float AisleCentre(int32_t index);
    // Strictly within half an aisle plus margin of an aisle centre.
    static bool IsInAisle(float along, float margin);
    // 13 seats per block, 52 in all, block by block; the same for every seated tier.
    static std::vector<float> SeatAlongs();
    // Standing spots every 0.8 clear of the aisles: 32, eight per block.
    static std::vector<float> TerraceAlongs();
    static bool IsTerrace(int32_t tier) { return tier > SeatedTiers - 1; }
    static float FloorHeight(int32_t tier) { return BaseHeight + static_cast<float>(tier + 1) * TierRise; }
    // The middle of the tier's floor at that position along the stand.
    static Kit::Vector3 LocalSeat(int32_t tier, float along);

    Kit::Vector3 ToWorld(Kit::Vector3 local) const { return origin_ + rotation_ * local; }
    Kit::Vector3 SeatWorld(int32_t tier, float along) const { return ToWorld(LocalSeat(tier, along)); }

private:
    Kit::Vector3 origin_;
    Kit::Quaternion rotation_;
};

}  // namespace Games::HorseRacing
