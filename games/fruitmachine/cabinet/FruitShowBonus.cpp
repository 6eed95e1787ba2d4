/*
 * Builds the frames played after the light stops on a Lucky tile. Bonus opens with a flash on the
 * stop, then adds nothing more, a run of single shots, or the train, which it hands to Train to
 * append to the same list. Travelling frames leave the held tiles alone, while held frames replace
 * the whole lit set, so each one must carry every tile that should stay lit.
 */
#include <algorithm>

#include "games/fruitmachine/cabinet/FruitShow.h"
#include "games/fruitmachine/rules/FruitOutcome.h"
#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"

namespace Games::FruitMachine {

namespace {

// Leaves Moving empty, so no travelling light shows during this frame.
FruitFrame Held(std::vector<int32_t> kept, float seconds, FruitCue cue) {
    FruitFrame frame;
    frame.Kept = std::move(kept);
    frame.Seconds = seconds;
    frame.Cue = cue;
    return frame;
}

// Leaves Kept unset, so tiles lit by an earlier frame stay lit while the light passes.
FruitFrame Moving(std::vector<int32_t> moving, float seconds, FruitCue cue) {
    FruitFrame frame;
    frame.Moving = std::move(moving);
    frame.Seconds = seconds;
    frame.Cue = cue;
    return frame;
}

}  // namespace

std::vector<FruitFrame> FruitShowBuilder::Bonus(const FruitOutcome& outcome, const FruitLightTiming& timing) {
    const LuckyKind kind = outcome.Lucky();
    std::vector<FruitFrame> frames;
    if (kind == LuckyKind::NotLucky) return frames;
    const int32_t stop = outcome.stop;
    frames.push_back(Held({stop}, timing.LuckyFlashSeconds, FruitCue::LuckyFlash));
    if (kind == LuckyKind::NoBonus) return frames;
    if (kind == LuckyKind::FireTrain) {
        Train(frames, outcome, timing);
        return frames;
    }
    // Each shot starts again from the stop and always runs clockwise.
    std::vector<int32_t> lit{stop};
    for (int32_t b : outcome.bonusTiles) {
        int32_t steps = Wrap(b - stop);
        // A bonus on the stop itself runs a full lap of 24 instead of not moving. Otherwise, stop
        // 20 and bonus 3 give Wrap(-17) = 7 steps: six moving frames with heads 21, 22, 23, 0, 1,
        // 2, then the hit on 3.
        if (steps == 0) steps = Track;
        for (int32_t j = 1; j <= steps; ++j) {
            if (j < steps) {
                frames.push_back(Moving(Tail(Wrap(stop + j), 1, 1), timing.BonusShotInterval,
                                        j == 1 ? FruitCue::BonusShot : FruitCue::None));
            } else {
                // The list grows from shot to shot, so earlier hits stay lit.
                lit.push_back(b);
                frames.push_back(Held(lit, timing.BonusPause, FruitCue::BonusHit));
            }
        }
    }
    frames.push_back(Held(lit, timing.BonusPause, FruitCue::AllFlash));
    return frames;
}

void FruitShowBuilder::Train(std::vector<FruitFrame>& frames, const FruitOutcome& outcome,
                             const FruitLightTiming& timing) {
    const std::vector<int32_t>& stops = outcome.trainStops;
    const int32_t stop = outcome.stop;
    const int32_t front = FruitOutcomeGenerator::TrainFront(stops);
    // Without a train to run, the stop just flashes, so the show still ends with AllFlash.
    if (front < 0 || stops.empty()) {
        frames.push_back(Held({stop}, timing.BonusPause, FruitCue::AllFlash));
        return;
    }
    // An empty list becomes one step at the normal interval.
    const std::vector<float> slow =
        timing.TrainSlowSteps.empty() ? std::vector<float>{timing.TrainInterval} : timing.TrainSlowSteps;
    const auto slowCount = static_cast<int32_t>(slow.size());
    const int32_t laps = std::max(timing.TrainLaps, 1);
    // Full laps plus the way to the front. Stop 3, front 10 and 5 laps give 7 + 120 = 127 frames,
    // and the last head is Wrap(3 + 126 + 1) = 10.
    const int32_t count = std::max(Wrap(front - stop) + Track * laps, slowCount + 1);
    // The head is one of the stops, so the tail is one shorter and the train is as long as the
    // stop list.
    const auto length = static_cast<int32_t>(stops.size()) - 1;
    for (int32_t i = 0; i < count; ++i) {
        // Negative until the last slowCount frames. With 127 frames and 12 slow steps, frame 115
        // takes slow step 0 and frame 126 takes step 11.
        const int32_t slowIndex = i + slowCount - count;
        const float seconds = slowIndex >= 0 ? slow[static_cast<size_t>(slowIndex)] : timing.TrainInterval;
        frames.push_back(Moving(Tail(Wrap(stop + i + 1), length, 1), seconds, FruitCue::TrainStep));
    }
    std::vector<int32_t> lit(stops);
    // The train need not cover the Lucky tile, which must stay lit too, and is not added twice.
    if (std::find(lit.begin(), lit.end(), stop) == lit.end()) lit.push_back(stop);
    frames.push_back(Held(lit, timing.BonusPause, FruitCue::TrainDrop));
    frames.push_back(Held(lit, timing.BonusPause, FruitCue::AllFlash));
}

}  // namespace Games::FruitMachine
