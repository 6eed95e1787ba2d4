#pragma once
// One runner's attributes for one race, drawn from the race seed by its number.

#include <cstdint>

#include "games/racing/engine/RaceSeed.h"

namespace Games::HorseRacing {

struct HorseAttributes {
    int32_t HorseNumber = 0;
    double StartReactionSeconds = 0;  // 0.05 to 0.4 s
    double Acceleration = 0;          // 3.2 to 4.4 m/s²
    double TopSpeed = 0;              // 16.9 to 17.7 m/s
    double Stamina = 0;               // this and the seven below: 0 to 1
    double FatigueResistance = 0;
    double Recovery = 0;
    double SprintStrength = 0;
    double JumpPerformance = 0;
    double Consistency = 0;
    double SpeedVariation = 0;
    double RunningStyle = 0;
    double DayClass = 0;  // about -1.8 to 1.6

    bool operator==(const HorseAttributes&) const = default;
};

// Draws a runner's attributes: 14 draws from stream AttributeStream + number of the seed.
class HorseAttributeGenerator {
public:
    static constexpr double MinReaction = 0.05;
    static constexpr double MaxReaction = 0.4;
    static constexpr double MinAcceleration = 3.2;
    static constexpr double MaxAcceleration = 4.4;
    static constexpr double MinTopSpeed = 16.9;
    static constexpr double MaxTopSpeed = 17.7;
    static constexpr double OffDayChance = 0.12;
    static constexpr double OffDayDrop = 0.8;
    static constexpr double BigDayChance = 0.1;
    static constexpr double BigDayLift = 0.6;
    static constexpr uint64_t AttributeStream = 4096;

    static HorseAttributes Generate(RaceSeed seed, int32_t horseNumber);
};

}  // namespace Games::HorseRacing
