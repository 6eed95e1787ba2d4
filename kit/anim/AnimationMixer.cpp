/*
 * Blends clips into one pose for a hierarchy. AddInput resolves each curve's path to a bone index
 * once, and the first binding of a bone records its rest pose. Advance or SetTime moves the
 * inputs' clocks without touching the bones; Evaluate then samples, sums by weight and writes the
 * transforms. Bound bones are never removed, so the stored indexes stay valid.
 */
#include "kit/anim/AnimationMixer.h"

#include <algorithm>

namespace Kit::Anim {

AnimationMixer::AnimationMixer(SceneObject& root) : root_(&root) {}

Kit::Transform* AnimationMixer::Bone(const std::string& path) {
    // Looking up a bone also binds it, so a first call here fixes its rest pose at the current
    // transform.
    const int i = BindPath(path);
    if (i < 0) return nullptr;
    SceneObject* o = bones_[static_cast<size_t>(i)].object.Get();
    return o ? &o->Transform() : nullptr;
}

// Walks the path one name at a time, taking the first child that matches; an empty path gives the
// root. For "Hips/Spine", start goes from 0 to 5 to 10, the path's size, and the walk ends.
int AnimationMixer::BindPath(const std::string& path) {
    if (auto it = boneIndex_.find(path); it != boneIndex_.end()) return it->second;
    SceneObject* node = root_.Get();
    size_t start = 0;
    while (node && start < path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        SceneObject* next = nullptr;
        for (size_t c = 0; c < node->ChildCount(); ++c)
            if (node->Child(c).Name() == name) {
                next = &node->Child(c);
                break;
            }
        node = next;
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    int index = -1;
    if (node) {
        index = static_cast<int>(bones_.size());
        const auto& t = node->Transform();
        bones_.push_back({Weak<SceneObject>(node), t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    }
    // Failures are remembered as -1 too, so a child added after a failed lookup isn't found by
    // this mixer.
    boneIndex_[path] = index;
    return index;
}

int AnimationMixer::AddInput(std::shared_ptr<AnimationClip> clip, float weight) {
    Input input;
    input.clip = std::move(clip);
    input.weight = std::max(0.0f, weight);
    // Binds the curves the clip has now; Evaluate goes by this list, so curves for new paths added
    // to the clip later aren't played by this input.
    if (input.clip)
        for (const BoneCurves& c : input.clip->Curves()) input.boneOfCurve.push_back(BindPath(c.path));
    inputs_.push_back(std::move(input));
    return static_cast<int>(inputs_.size()) - 1;
}

void AnimationMixer::SetWeight(int input, float weight) {
    inputs_.at(static_cast<size_t>(input)).weight = std::max(0.0f, weight);
}

void AnimationMixer::Advance(float seconds) {
    for (Input& in : inputs_) in.time += static_cast<double>(seconds) * in.speed;
}

void AnimationMixer::Evaluate() {
    float total = 0;
    for (const Input& in : inputs_) total += in.weight;
    // With no weight at all the bones keep their present pose and don't return to rest.
    if (total <= 0) return;
    // Weights 1.5 and 0.5 become 0.75 and 0.25, while a lone 0.3 stays and leaves 0.7 to the rest
    // pose.
    const float norm = total > 1.0f ? 1.0f / total : 1.0f;
    accum_.assign(bones_.size(), Accum{});
    for (const Input& in : inputs_) {
        if (in.weight <= 0 || !in.clip) continue;
        const float w = in.weight * norm;
        for (size_t c = 0; c < in.boneOfCurve.size(); ++c) {
            const int b = in.boneOfCurve[c];
            if (b < 0) continue;
            const BoneSample s = in.clip->Sample(c, static_cast<float>(in.time));
            Accum& a = accum_[static_cast<size_t>(b)];
            if (s.position) a.position += *s.position * w, a.positionWeight += w;
            if (s.scale) a.scale += *s.scale * w, a.scaleWeight += w;
            if (s.rotation) {
                // Weighted sum on one hemisphere, normalised after (close to slerp for nearby poses).
                Quaternion q = *s.rotation;
                // q and -q are the same rotation, but summing them with opposite signs would
                // cancel out.
                if (a.rotationWeight > 0 && Quaternion::Dot(a.rotation, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
                a.rotation = {a.rotation.x + q.x * w, a.rotation.y + q.y * w, a.rotation.z + q.z * w,
                              a.rotation.w + q.w * w};
                a.rotationWeight += w;
            }
        }
    }
    for (size_t b = 0; b < bones_.size(); ++b) {
        const Accum& a = accum_[b];
        SceneObject* object = bones_[b].object.Get();
        if (!object) continue;
        const BoundBone& rest = bones_[b];
        auto& t = object->Transform();
        // Weights are kept per channel, so one that no clip drives is left untouched, and one
        // driven by only some inputs is filled up from rest.
        if (a.positionWeight > 0)
            t.SetLocalPosition(a.position + rest.restPosition * (1.0f - a.positionWeight));
        if (a.scaleWeight > 0) t.SetLocalScale(a.scale + rest.restScale * (1.0f - a.scaleWeight));
        if (a.rotationWeight > 0) {
            Quaternion q = a.rotation;
            const float restWeight = 1.0f - a.rotationWeight;
            // Skips a remainder that is only rounding error, which may even be slightly negative.
            if (restWeight > 1e-6f) {
                Quaternion r = rest.restRotation;
                if (Quaternion::Dot(q, r) < 0) r = {-r.x, -r.y, -r.z, -r.w};
                q = {q.x + r.x * restWeight, q.y + r.y * restWeight, q.z + r.z * restWeight,
                     q.w + r.w * restWeight};
            }
            t.SetLocalRotation(q.Normalized());
        }
    }
}

}  // namespace Kit::Anim
