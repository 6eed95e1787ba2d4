/*
 * Stores keyed curves per bone path and samples them at a play time. The setters find or add a
 * path's entry and replace one channel; Sample first maps the time into the clip, then
 * interpolates each channel on its own. A channel without keys comes back empty, which tells the
 * caller to leave it alone.
 */
#include "kit/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Kit::Anim {
namespace {

template <typename T, typename Lerp>
std::optional<T> SampleKeys(const std::vector<Key<T>>& keys, float t, Lerp lerp) {
    if (keys.empty()) return std::nullopt;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two end tests above guarantee a key on either side, so it - 1 and *it are valid. With
    // keys at 0 and 2, t = 0.5 gives a fraction of 0.25.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key<T>& k) { return v < k.time; });
    const Key<T>& b = *it;
    const Key<T>& a = *(it - 1);
    const float span = b.time - a.time;
    return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0 ? length : 0), loop_(loop) {}

// The reference lasts only until another path is added, as the vector may then move. New paths go
// at the end, so existing curve indexes stay good.
BoneCurves& AnimationClip::CurvesFor(const std::string& path) {
    for (auto& c : curves_)
        if (c.path == path) return c;
    curves_.push_back({path, {}, {}, {}});
    return curves_.back();
}

void AnimationClip::SetPositionCurve(const std::string& path, std::vector<Key<Vector3>> keys) {
    CurvesFor(path).position = std::move(keys);
}
void AnimationClip::SetRotationCurve(const std::string& path, std::vector<Key<Quaternion>> keys) {
    CurvesFor(path).rotation = std::move(keys);
}
void AnimationClip::SetScaleCurve(const std::string& path, std::vector<Key<Vector3>> keys) {
    CurvesFor(path).scale = std::move(keys);
}

float AnimationClip::LocalTime(float time) const {
    if (length_ <= 0) return 0;
    if (loop_) {
        // fmod keeps the sign of the time: with length 2, -0.5 stays -0.5 and becomes 1.5. A time
        // of exactly 2 wraps to 0.
        float t = std::fmod(time, length_);
        return t < 0 ? t + length_ : t;
    }
    return std::clamp(time, 0.0f, length_);
}

BoneSample AnimationClip::Sample(size_t curveIndex, float time) const {
    const BoneCurves& c = curves_.at(curveIndex);
    const float t = LocalTime(time);
    BoneSample s;
    s.position = SampleKeys(c.position, t,
                            [](Vector3 a, Vector3 b, float f) { return Vector3::LerpUnclamped(a, b, f); });
    s.rotation = SampleKeys(c.rotation, t,
                            [](Quaternion a, Quaternion b, float f) { return Quaternion::Slerp(a, b, f); });
    s.scale =
        SampleKeys(c.scale, t, [](Vector3 a, Vector3 b, float f) { return Vector3::LerpUnclamped(a, b, f); });
    return s;
}

}  // namespace Kit::Anim
