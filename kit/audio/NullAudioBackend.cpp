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
    seconds_ = 0;
    last_ = Time::RealTimeSinceStartup();
    lastManual_ = Time::ManualClock();
    block_.assign(2 * BlockFrames, 0.0f);
}

void NullAudioBackend::Close() { mixer_ = nullptr; }

void NullAudioBackend::SetStalled(bool stalled) {
    if (stalled == stalled_) return;
    stalled_ = stalled;
    // Time that passes while stalled is never made up: the clock goes on from where it stood.
    last_ = Time::RealTimeSinceStartup();
    lastManual_ = Time::ManualClock();
}

void NullAudioBackend::Pump() {
    if (!mixer_) return;
    const double now = Time::RealTimeSinceStartup();
    const bool manual = Time::ManualClock();
    double step = now - last_;
    // The kit's clock was switched between real and stepped time, or set back (a reset): the
    // readings do not compare, so this frame counts its own step.
    if (manual != lastManual_ || step < 0) step = Time::UnscaledDeltaTime();
    last_ = now;
    lastManual_ = manual;
    if (stalled_ || step <= 0) return;
    seconds_ += step;
    // A tiny epsilon so that steps adding up to n / rate seconds mix n frames despite rounding.
    const auto target = static_cast<int64_t>(std::floor(seconds_ * rate_ + 1e-6));
    while (frames_ < target) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(BlockFrames, target - frames_));
        mixer_->Render(block_.data(), n);
        frames_ += n;
        OnMixed(std::span<const float>(block_.data(), 2 * static_cast<size_t>(n)));
    }
}

}  // namespace Kit::Audio
