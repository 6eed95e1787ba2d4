#include "kit/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "kit/audio/Mixer.h"
#include "kit/core/Time.h"

namespace Kit::Audio {

namespace {
constexpr int32_t BlockFrames = 1024;
}

NullAudioBackend::NullAudioBackend(int32_t sampleRate) : rate_(std::clamp(sampleRate, 8000, 192000)) {}

bool NullAudioBackend::Open() { return true; }

void NullAudioBackend::Begin(Mixer& mixer) {
    mixer_ = &mixer;
    frames_ = 0;
    base_ = Time::RealTimeSinceStartup();
    block_.assign(2 * BlockFrames, 0.0f);
}

void NullAudioBackend::Close() { mixer_ = nullptr; }

void NullAudioBackend::SetStalled(bool stalled) {
    if (stalled == stalled_) return;
    stalled_ = stalled;
    // Going on after a stall: the clock continues from where it stood, not from the wall.
    if (!stalled) base_ = Time::RealTimeSinceStartup() - static_cast<double>(frames_) / rate_;
}

void NullAudioBackend::Pump() {
    if (!mixer_ || stalled_) return;
    const double elapsed = Time::RealTimeSinceStartup() - base_;
    // A tiny epsilon so that a step of exactly n / rate seconds mixes n frames despite rounding.
    const auto target = static_cast<int64_t>(std::floor(elapsed * rate_ + 1e-6));
    while (frames_ < target) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(BlockFrames, target - frames_));
        mixer_->Render(block_.data(), n);
        frames_ += n;
        OnMixed(std::span<const float>(block_.data(), 2 * static_cast<size_t>(n)));
    }
}

}  // namespace Kit::Audio
