#include "games/dogracing/presentation/DogMotion.h"

#include <algorithm>
#include <cmath>

namespace Games::DogRacing {

HorseRacing::HorseAnimState DogMotion::Update(const HorseRacing::HorseFrame& frame, float deltaTime) {
    const auto speed = static_cast<float>(frame.Speed);
    if (deltaTime > 0.00001f) {
        // The first speed seen only seeds the previous one, so the start has no spike.
        if (hasPrevious_)
            acceleration_ += ((speed - previousSpeed_) / deltaTime - acceleration_) *
                             std::clamp(1 - std::exp(-4 * deltaTime), 0.0f, 1.0f);
        previousSpeed_ = speed;
        hasPrevious_ = true;
    } else if (!hasPrevious_) {
        previousSpeed_ = speed;
    }
    return HorseRacing::HorseGaitModel::Classify(speed, acceleration_, static_cast<float>(frame.Energy),
                                                 frame.HasFinished);
}

}  // namespace Games::DogRacing
