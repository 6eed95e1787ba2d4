#pragma once
// Holds a model dog's clip animator on its root and lets its clips go with the runner.

#include <memory>

#include "games/dogracing/presentation/ClipDogAnimator.h"
#include "kit/core/Component.h"

namespace Games::DogRacing {

class DogAnimatorHost : public Kit::Component {
public:
    ClipDogAnimator* Animator() const { return animator_.get(); }
    void SetAnimator(std::unique_ptr<ClipDogAnimator> animator) { animator_ = std::move(animator); }

protected:
    void OnDestroy() override {
        if (animator_) animator_->Dispose();
        animator_.reset();
    }

private:
    std::unique_ptr<ClipDogAnimator> animator_;
};

}  // namespace Games::DogRacing
