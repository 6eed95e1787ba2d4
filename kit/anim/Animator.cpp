/*
 * Drives enabled animators from one frame hook. OnEnable enters an animator in a shared registry,
 * and OnDisable and the destructor take it out; EvaluateAll walks a copy of that list, advancing
 * mixers set to auto-advance and then evaluating. One evaluation runs the mixer, the BeforeIk
 * listeners, the IK pass and the AfterAnimation listeners, in that order, so goals set by a
 * BeforeIk listener count in the same frame.
 */
#include "kit/anim/Animator.h"

#include <algorithm>
#include <vector>

#include "kit/core/FrameHooks.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"

namespace Kit::Anim {
namespace {

struct Registry {
    std::vector<Animator*> all;
    std::vector<Animator*> evaluating;  // the copy a pass walks, kept so a frame allocates nothing
    bool running = false;
    Subscription hook;
};

Registry& R() {
    static Registry registry;
    return registry;
}

}  // namespace

Animator::~Animator() { std::erase(R().all, this); }

AnimationMixer& Animator::Mixer() {
    if (!mixer_) mixer_ = std::make_unique<AnimationMixer>(Owner());
    return *mixer_;
}

Avatar& Animator::GetAvatar() {
    if (!avatar_) {
        avatar_ = std::make_unique<Avatar>(Owner());
        avatar_->AutoMap();
    }
    return *avatar_;
}

void Animator::Evaluate() {
    if (mixer_) mixer_->Evaluate();
    beforeIk_.Raise(*this);
    // The avatar comes from GetAvatar on first request; until then IK is skipped even when
    // enabled.
    if (ikEnabled_ && avatar_) ik_.Apply(*avatar_, Transform().Forward());
    afterAnimation_.Raise(*this);
}

std::optional<Vector3> Animator::BoneWorldPosition(HumanBone bone) {
    Kit::Transform* t = GetBoneTransform(bone);
    if (!t) return std::nullopt;
    return t->Position();
}

void Animator::OnEnable() {
    Registry& r = R();
    r.all.push_back(this);
    // The first enable subscribes for all animators; after Reset has dropped the hook, the next
    // one subscribes again.
    if (!r.hook.Active())
        r.hook = FrameHooks::At(FrameStage::Update).Subscribe([] { EvaluateAll(Time::DeltaTime()); });
}

void Animator::OnDisable() { std::erase(R().all, this); }

void Animator::EvaluateAll(float deltaTime) {
    // A copy: listeners may add or remove animators. A pass started from inside a pass copies
    // into storage of its own.
    Registry& r = R();
    std::vector<Animator*> nested;
    const bool outer = !r.running;
    std::vector<Animator*>& animators = outer ? r.evaluating : nested;
    animators.assign(r.all.begin(), r.all.end());
    r.running = true;
    struct Leave {
        Registry& r;
        bool outer;
        ~Leave() {
            if (outer) r.running = false;
        }
    } leave{r, outer};
    for (size_t i = 0; i < animators.size(); ++i) {
        Animator* a = animators[i];
        // A listener may have removed or destroyed this animator since the copy, so the pointer is
        // looked up before anything is read through it.
        if (std::find(r.all.begin(), r.all.end(), a) == r.all.end() || !a->eachFrame_) continue;
        if (a->autoAdvance_ && a->mixer_) a->mixer_->Advance(deltaTime);
        a->Evaluate();
    }
}

void Animator::Reset() {
    R().all.clear();
    R().evaluating.clear();
    R().running = false;
    R().hook.Reset();
}

KIT_STATIC_RESET(Animator::Reset);

}  // namespace Kit::Anim
