/*
 * Computes the chase as a list of step times, then turns each time into a frame one tile further
 * on. Since every step moves exactly one tile, the landing tile depends only on the number of
 * steps, so Run searches for a fast step count that ends on the stop and still fits one of the
 * recordings. Tail supplies the lit tiles behind the head, here and in the Lucky shows.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "games/fruitmachine/cabinet/FruitShow.h"

namespace Games::FruitMachine {

KIT_JSON_RECORD(FruitLightTiming, AccelSteps, FastSeconds, FastInterval, DecelSteps, FinalStopDelay,
                MinimumLaps, BonusShotInterval, BonusPause, TrainInterval, TrainLaps, TrainSlowSteps,
                LuckyFlashSeconds, TailLength, CounterClockwise)

std::vector<int32_t> FruitShowBuilder::Tail(int32_t head, int32_t length, int32_t dir) {
    // At most 23 trailing tiles plus the head fill the track of 24 without repeating a tile.
    length = std::clamp(length, 0, Track - 1);
    std::vector<int32_t> tiles;
    tiles.reserve(static_cast<size_t>(length) + 1);
    // Head 1, length 2 and dir 1 give 1, 0, 23.
    for (int32_t i = 0; i <= length; ++i) tiles.push_back(Wrap(head - i * dir));
    return tiles;
}

std::vector<FruitFrame> FruitShowBuilder::Run(int32_t from, int32_t stop, const FruitLightTiming& timing,
                                              int32_t& variant) {
    const int32_t dir = timing.CounterClockwise ? -1 : 1;
    // Tiles to go in the direction of travel, 0 to 23: from 20 to 3 clockwise is 7.
    const int32_t ahead = Wrap(dir > 0 ? stop - from : from - stop);
    // Steps outside the fast part, less the distance. Adding the fast count must give a multiple
    // of 24: with the defaults and 7 to go, 11 + 8 - 7 = 12, so 12, 36, 60, 84 or 108 fast steps
    // would land right.
    const int32_t base = static_cast<int32_t>(timing.AccelSteps.size()) +
                         static_cast<int32_t>(timing.DecelSteps.size()) - ahead;

    // The fast step count that lands the light on the stop with the step time nearest the wanted one.
    float best = std::numeric_limits<float>::max();
    variant = 0;
    int32_t count = 0;
    // The floor keeps the division below from a zero or negative interval.
    const float interval = std::max(0.005f, timing.FastInterval);
    for (size_t i = 0; i < timing.FastSeconds.size(); ++i) {
        const float seconds = timing.FastSeconds[i];
        const auto end = static_cast<int32_t>(std::nearbyint(seconds / interval));
        for (int32_t j = std::max(1, end - 25); j <= end + 23; ++j) {
            if (((base + j) % Track + Track) % Track != 0) continue;
            // j fast steps make j + 1 gaps up to the first slowing step. In the example, 2.29785 s
            // with 108 steps gives 0.02108 s, nearest to 0.0215, so variant is 2 and the light
            // makes 11 + 108 + 8 = 127 steps from 20 to 3.
            const float error = std::fabs(seconds / static_cast<float>(j + 1) - timing.FastInterval);
            if (error < best) {
                best = error;
                variant = static_cast<int32_t>(i);
                count = j;
            }
        }
    }

    const float fastStart = timing.FastStart();
    // With no entries variant is still 0, which must not be used as an index.
    const float fastSeconds =
        timing.FastSeconds.empty() ? 0.f : timing.FastSeconds[static_cast<size_t>(variant)];
    std::vector<float> times(timing.AccelSteps);
    for (int32_t k = 1; k <= count; ++k)
        times.push_back(fastStart + (fastSeconds * static_cast<float>(k)) / static_cast<float>(count + 1));
    // These steps are offsets from the end of the fast part.
    for (float d : timing.DecelSteps) times.push_back(fastStart + fastSeconds + d);

    std::vector<FruitFrame> frames;
    frames.reserve(times.size());
    const float fastEnd = fastStart + fastSeconds;
    for (size_t index = 0; index < times.size(); ++index) {
        const int32_t tile = Wrap(from + dir * static_cast<int32_t>(index + 1));
        FruitFrame frame;
        if (index + 1 == times.size()) {
            frame.Kept = std::vector<int32_t>{tile};
            frame.Seconds = timing.FinalStopDelay;
            frame.Cue = FruitCue::Stop;
        } else {
            // The last accelerating step already counts as fast, the first slowing step no longer
            // does.
            const bool fast = fastStart <= times[index] && times[index] < fastEnd;
            frame.Moving = Tail(tile, fast ? timing.TailLength : 0, dir);
            // The empty list puts out tiles still held from the round before.
            frame.Kept = std::vector<int32_t>{};
            frame.Seconds = times[index + 1] - times[index];
            frame.Cue = fast ? FruitCue::Tick : FruitCue::SlowTick;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace Games::FruitMachine
