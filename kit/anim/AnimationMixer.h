#pragma once
// AnimationMixer: weighted clip inputs over one animated root, with each input's time set or
// advanced by hand (speed per input) and the pose evaluated on demand. Weights are normalised
// when they sum above 1; below 1 the remainder keeps the bones' rest pose (their local
// transforms when first bound).

#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/anim/AnimationClip.h"
#include "kit/core/SceneObject.h"

namespace Kit::Anim {

class AnimationMixer {
public:
    explicit AnimationMixer(SceneObject& root);

    // Adds an input at time 0 and speed 1; returns its index.
    int AddInput(std::shared_ptr<AnimationClip> clip, float weight = 0.0f);
    int InputCount() const { return static_cast<int>(inputs_.size()); }
    const std::shared_ptr<AnimationClip>& Clip(int input) const {
        return inputs_.at(static_cast<size_t>(input)).clip;
    }

    float Weight(int input) const { return inputs_.at(static_cast<size_t>(input)).weight; }
    void SetWeight(int input, float weight);
    double Time(int input) const { return inputs_.at(static_cast<size_t>(input)).time; }
    void SetTime(int input, double seconds) { inputs_.at(static_cast<size_t>(input)).time = seconds; }
    float Speed(int input) const { return inputs_.at(static_cast<size_t>(input)).speed; }
    void SetSpeed(int input, float speed) { inputs_.at(static_cast<size_t>(input)).speed = speed; }

    // Moves every input's time on by seconds times its speed.
    void Advance(float seconds);
    // Writes the weighted pose into the bones.
    void Evaluate();

    // The bone at a clip path (nullptr when the hierarchy lacks it).
    Kit::Transform* Bone(const std::string& path);

private:
    struct Input {
        std::shared_ptr<AnimationClip> clip;
        float weight = 0;
        double time = 0;
        float speed = 1;
        std::vector<int> boneOfCurve;  // index into bones_ per curve, -1 unbound
    };
    struct BoundBone {
        Weak<SceneObject> object;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
    };
    struct Accum {
        Vector3 position;
        float positionWeight = 0;
        Quaternion rotation{0, 0, 0, 0};
        float rotationWeight = 0;
        Vector3 scale;
        float scaleWeight = 0;
    };
    int BindPath(const std::string& path);

    Weak<SceneObject> root_;
    std::vector<Input> inputs_;
    std::vector<BoundBone> bones_;
    std::unordered_map<std::string, int> boneIndex_;
    std::vector<Accum> accum_;
};

}  // namespace Kit::Anim
