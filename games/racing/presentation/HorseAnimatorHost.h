#pragma once
// Holds a runner's animator on its root object and lets it go with the runner.

#include <memory>

#include "games/racing/presentation/IHorseAnimator.h"
#include "kit/core/Component.h"

namespace Games::HorseRacing {

class HorseAnimatorHost : public Kit::Component {
public:
    IHorseAnimator* Animator() const { return animator_.get(); }
    void SetAnimator(std::unique_ptr<IHorseAnimator> animator) { animator_ = std::move(animator); }

protected:
    void OnDestroy() override { animator_.reset(); }

private:
    std::unique_ptr<IHorseAnimator> animator_;
};

}  // namespace Games::HorseRacing
