#pragma once
// PostProcessVolume: a global set of post-processing overrides (tone mapping, exposure, contrast,
// saturation, colour filter, bloom with threshold, intensity and scatter). Of the enabled volumes
// the one with the highest priority applies, on cameras that render post-processing.

#include <vector>

#include "kit/core/Component.h"
#include "kit/gfx/RenderTypes.h"

namespace Kit::Gfx {

enum class ToneMapping { None = 0, Neutral = 1, Aces = 2 };

class PostProcessVolume : public Component {
public:
    PostProcessVolume() { settings_.enabled = true; }
    ~PostProcessVolume() override;

    PostSettings& Settings() { return settings_; }
    const PostSettings& Settings() const { return settings_; }
    void SetSettings(const PostSettings& settings) { settings_ = settings; }

    void SetToneMapping(ToneMapping mode) { settings_.toneMapping = static_cast<int>(mode); }
    ToneMapping GetToneMapping() const { return static_cast<ToneMapping>(settings_.toneMapping); }
    void SetBloom(float threshold, float intensity, float scatter) {
        settings_.bloom = true;
        settings_.bloomThreshold = threshold, settings_.bloomIntensity = intensity,
        settings_.bloomScatter = scatter;
    }
    void SetColorAdjustments(float postExposure, float contrast, float saturation) {
        settings_.postExposure = postExposure, settings_.contrast = contrast,
        settings_.saturation = saturation;
    }

    float Priority() const { return priority_; }
    void SetPriority(float priority) { priority_ = priority; }

    // The settings in force: the highest-priority enabled volume's, or none (disabled).
    static PostSettings Current();
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PostSettings settings_;
    float priority_ = 0.0f;
};

}  // namespace Kit::Gfx
