#pragma once
// One spectator of the grandstand: who they are (build, colours, hair), where they sit or stand
// and which idle and cheering poses they take. Planned once per race scene, the same on every
// device.

#include <cstdint>

#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

enum class PoseKind : int32_t {
    SeatedRelaxed = 0,
    SeatedLeanForward = 1,
    SeatedPhone = 2,
    SeatedTalking = 3,
    SeatedCheer = 4,
    SeatedClap = 5,
    StandingIdle = 6,
    StandingPhone = 7,
    StandingCheer = 8,
    StandingClap = 9,
    StandingWave = 10,
};

enum class HairStyle : int32_t { Bald = 0, Short = 1, Long = 2, Bun = 3, Cap = 4, Hat = 5 };

// The region code painted into the red channel of baked people's vertex colours.
enum class BodyRegion : uint8_t {
    Skin = 0,
    Hair = 1,
    Top = 2,
    Bottom = 3,
    Shoes = 4,
    Forearm = 5,
    Calf = 6,
    Accessory = 7,
};

struct PersonLook {
    bool Female = false;
    float Height = 1.75f;  // metres, standing
    float Build = 1;       // girth, 0.9 to 1.2
    int32_t Skin = 0;      // indices into the crowd palette's rows
    int32_t Hair = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
    int32_t Accessory = 0;  // headwear, shoes and the accessory region
    HairStyle Style = HairStyle::Short;
    bool ShortSleeves = false;
    bool Shorts = false;
    int32_t Seed = 0;  // the person's own small variations

    static bool IsSeatedPose(PoseKind pose) { return static_cast<int32_t>(pose) < 6; }
    bool operator==(const PersonLook&) const = default;
};

struct PersonPlacement {
    PersonLook Look;
    bool Seated = true;
    int32_t Tier = 0;          // 0 to 7
    int32_t Block = 0;         // 0 to 3
    float Along = 0;           // planned position along the stand
    Kit::Vector3 LocalOrigin;  // feet, or the seat of a seated person, in the stand's frame
    float Yaw = 0;             // degrees about the vertical
    PoseKind Idle = PoseKind::SeatedRelaxed;
    PoseKind Cheer = PoseKind::SeatedCheer;

    bool operator==(const PersonPlacement&) const = default;
};

}  // namespace Games::HorseRacing
