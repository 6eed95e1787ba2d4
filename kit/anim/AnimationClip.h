#pragma once
// AnimationClip: curves of bone transforms over time, each bone named by its path under the
// animated root ("Hips/Spine/Chest"; "" is the root itself). Position and scale keys interpolate
// linearly, rotation keys by spherical interpolation. Sampling past the end wraps for looping
// clips and holds the last key otherwise.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Kit::Anim {

template <typename T>
struct Key {
    float time;
    T value;
};

struct BoneCurves {
    std::string path;
    std::vector<Key<Vector3>> position;
    std::vector<Key<Quaternion>> rotation;
    std::vector<Key<Vector3>> scale;
};

// A bone's sampled local transform; absent channels are not animated.
struct BoneSample {
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}, float length = 1.0f, bool loop = true);
    static std::shared_ptr<AnimationClip> Create(std::string name = {}, float length = 1.0f,
                                                 bool loop = true) {
        return std::make_shared<AnimationClip>(std::move(name), length, loop);
    }

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds > 0 ? seconds : 0; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Keys must be in ascending time; they replace the bone's curve of that channel.
    void SetPositionCurve(const std::string& path, std::vector<Key<Vector3>> keys);
    void SetRotationCurve(const std::string& path, std::vector<Key<Quaternion>> keys);
    void SetScaleCurve(const std::string& path, std::vector<Key<Vector3>> keys);

    const std::vector<BoneCurves>& Curves() const { return curves_; }
    // Clip time for a play time (wrapped or held).
    float LocalTime(float time) const;
    BoneSample Sample(size_t curveIndex, float time) const;

private:
    BoneCurves& CurvesFor(const std::string& path);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<BoneCurves> curves_;
};

}  // namespace Kit::Anim
