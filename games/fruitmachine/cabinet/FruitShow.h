#pragma once
// The light show of a round as timed frames: the chase round the 24 tiles (speeding up, fast laps
// timed to one of three spin recordings, slowing to the stop) and the Lucky shows (bonus shots and
// the Fire Train). Pure computation: no clock, no random numbers, no UI.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/json/Json.h"

namespace Games::FruitMachine {

struct FruitOutcome;

enum class FruitCue : int32_t {
    None = 0,
    Tick = 1,
    SlowTick = 2,
    Stop = 3,
    LuckyFlash = 4,
    BonusShot = 5,
    BonusHit = 6,
    TrainStep = 7,
    TrainDrop = 8,
    AllFlash = 9
};

struct FruitFrame {
    // The moving light, head first (the player lights the head at 1, the next at 0.55, the rest at 0.3).
    std::vector<int32_t> Moving;
    // Tiles held lit at 0.9; an array (even empty) replaces the held tiles, none keeps them.
    std::optional<std::vector<int32_t>> Kept;
    float Seconds = 0;
    // Belongs to the side-number count; the chase and Lucky shows never set it.
    bool Count = false;
    FruitCue Cue = FruitCue::None;

    bool operator==(const FruitFrame&) const = default;
};

// The show's timing; the defaults match the three spin recordings.
struct FruitLightTiming {
    std::vector<float> AccelSteps{0.f,    0.301f, 0.583f, 0.831f, 1.048f, 1.233f,
                                  1.386f, 1.497f, 1.529f, 1.558f, 1.586f};
    std::vector<float> FastSeconds{1.6102f, 1.954f, 2.29785f};
    float FastInterval = 0.0215f;
    std::vector<float> DecelSteps{0.f, 0.105f, 0.212f, 0.352f, 0.537f, 0.757f, 1.007f, 1.278f};
    float FinalStopDelay = 0.33f;
    int32_t MinimumLaps = 2;
    float BonusShotInterval = 0.0215f;
    float BonusPause = 0.45f;
    float TrainInterval = 0.05f;
    int32_t TrainLaps = 5;
    std::vector<float> TrainSlowSteps{0.07f, 0.09f, 0.12f, 0.15f, 0.19f, 0.24f,
                                      0.3f,  0.38f, 0.48f, 0.6f,  0.75f, 0.95f};
    float LuckyFlashSeconds = 0.93f;
    int32_t TailLength = 2;
    bool CounterClockwise = false;

    // When the fast part begins: the last accelerating step (0 without any).
    float FastStart() const { return AccelSteps.empty() ? 0.f : AccelSteps.back(); }
};
KIT_JSON_DECLARE(FruitLightTiming);

class FruitShowBuilder {
public:
    static constexpr int32_t Track = 24;

    // The chase from the last stop to the new one; variant is the FastSeconds entry it is timed to.
    static std::vector<FruitFrame> Run(int32_t from, int32_t stop, const FruitLightTiming& timing,
                                       int32_t& variant);
    // The Lucky show of an outcome; empty when it is not Lucky.
    static std::vector<FruitFrame> Bonus(const FruitOutcome& outcome, const FruitLightTiming& timing);
    // Appends the Fire Train of the outcome.
    static void Train(std::vector<FruitFrame>& frames, const FruitOutcome& outcome,
                      const FruitLightTiming& timing);
    // head, then `length` (clamped to 0..23) trailing tiles against dir, wrapped onto the track.
    static std::vector<int32_t> Tail(int32_t head, int32_t length, int32_t dir);

    static int32_t Wrap(int32_t tile) { return ((tile % Track) + Track) % Track; }
};

}  // namespace Games::FruitMachine
