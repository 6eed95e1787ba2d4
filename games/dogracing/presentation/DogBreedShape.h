#pragma once
// Keeps a model dog's breed head and tail scales over its clips: the scales are set again after
// every frame's animation.

#include "kit/core/Component.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Weak.h"

namespace Games::DogRacing {

class DogBreedShape : public Kit::Component {
public:
    static constexpr const char* HeadBone = "DEF-spine.011";
    static constexpr const char* TailBone = "DEF-spine.003";

    // Finds the bones in model (depth first, first exact name) and applies the scales at once.
    void Set(Kit::SceneObject& model, float head, float tail);
    // A bone that was not found is left alone.
    void Apply();

    Kit::SceneObject* Head() const { return head_.Get(); }
    Kit::SceneObject* Tail() const { return tail_.Get(); }

protected:
    void LateUpdate() override { Apply(); }

private:
    Kit::Weak<Kit::SceneObject> head_, tail_;
    float headScale_ = 1, tailScale_ = 1;
};

}  // namespace Games::DogRacing
