#pragma once
// Animator: runs a mixer, then the IK pass, on its object's rig once a frame after every
// component's Update (or on demand with Evaluate()), and tells listeners at each step:
//   BeforeIk       set goals, hints, look-at and overrides for this frame
//   AfterAnimation the final pose is in place (bone world positions are current)
// With auto-advance on, the mixer's time moves by Time's delta each frame; off (the default),
// the owner sets or advances times by hand.

#include <memory>
#include <optional>

#include "kit/anim/AnimationMixer.h"
#include "kit/anim/Humanoid.h"
#include "kit/anim/Ik.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"

namespace Kit::Anim {

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    AnimationMixer& Mixer();
    Avatar& GetAvatar();
    IkPass& Ik() { return ik_; }
    bool IkEnabled() const { return ikEnabled_; }
    void SetIkEnabled(bool enabled) { ikEnabled_ = enabled; }
    bool AutoAdvance() const { return autoAdvance_; }
    void SetAutoAdvance(bool advance) { autoAdvance_ = advance; }
    // When false, the frame loop leaves this animator alone and only Evaluate() poses it.
    bool EvaluateEachFrame() const { return eachFrame_; }
    void SetEvaluateEachFrame(bool each) { eachFrame_ = each; }

    // Poses the rig now: mixer, BeforeIk, IK, AfterAnimation.
    void Evaluate();

    // The humanoid bone's transform and its world position after posing.
    Kit::Transform* GetBoneTransform(HumanBone bone) { return GetAvatar().GetBoneTransform(bone); }
    std::optional<Vector3> BoneWorldPosition(HumanBone bone);

    Event<Animator&>& BeforeIk() { return beforeIk_; }
    Event<Animator&>& AfterAnimation() { return afterAnimation_; }

    // Every animator of the frame, evaluated at FrameStage::Update after the components.
    static void EvaluateAll(float deltaTime);
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<AnimationMixer> mixer_;
    std::unique_ptr<Avatar> avatar_;
    IkPass ik_;
    bool ikEnabled_ = true;
    bool autoAdvance_ = false;
    bool eachFrame_ = true;
    Event<Animator&> beforeIk_;
    Event<Animator&> afterAnimation_;
};

}  // namespace Kit::Anim
