/*
 * Turns a race seed and a runner's number into that runner's attributes, using a generator of its
 * own, so the other runners in the field don't affect them.
 */
#include "games/racing/engine/DeterministicRandom.h"
#include "games/racing/engine/HorseAttributes.h"
#include "games/racing/engine/RaceSeed.h"

namespace Games::HorseRacing {

HorseAttributes HorseAttributeGenerator::Generate(RaceSeed seed, int32_t horseNumber) {
    // The number is sign-extended before the wrapping addition.
    const uint64_t stream = AttributeStream + static_cast<uint64_t>(static_cast<int64_t>(horseNumber));
    DeterministicRandom r(seed.Derive(stream));
    HorseAttributes a;
    a.HorseNumber = horseNumber;
    // The order of draws is part of the result: moving, adding or dropping one shifts every later
    // attribute for the same seed.
    a.StartReactionSeconds = r.NextRange(MinReaction, MaxReaction);
    a.Acceleration = r.NextRange(MinAcceleration, MaxAcceleration);
    a.TopSpeed = r.NextRange(MinTopSpeed, MaxTopSpeed);
    a.Stamina = r.NextDouble();
    a.FatigueResistance = r.NextDouble();
    a.Recovery = r.NextDouble();
    a.SprintStrength = r.NextDouble();
    a.JumpPerformance = r.NextDouble();
    a.Consistency = r.NextDouble();
    a.SpeedVariation = r.NextDouble();
    a.RunningStyle = r.NextDouble();
    const double first = r.NextDouble();
    const double second = r.NextDouble();
    // Two draws summed favour the middle: 0.7 and 0.6 give 0.3, and ±1 is rare.
    a.DayClass = (first + second) - 1;
    const double roll = r.NextDouble();
    // One roll decides both cases, so they exclude each other: 0.05 turns 0.3 into -0.5, 0.95 into
    // 0.9.
    if (roll < OffDayChance) {
        a.DayClass = a.DayClass - OffDayDrop;
    } else if (roll > 1 - BigDayChance) {
        a.DayClass = a.DayClass + BigDayLift;
    }
    return a;
}

}  // namespace Games::HorseRacing
