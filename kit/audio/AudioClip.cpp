/*
 * Builds sound clips and copies samples in and out of them. Create and FromSamples both check the
 * format first, fill a fresh PcmData and wrap it in a clip, so a clip made here has one or two
 * channels, a positive frequency and at least one frame. SetData and GetData rely on that when
 * they turn a frame offset into a float index. After SetData replaces a shared block, whoever
 * holds the old one keeps its samples unchanged.
 */
#include "kit/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kit::Audio {

namespace {

void CheckFormat(int32_t channels, int32_t frequency) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("AudioClip: channels must be 1 or 2");
    if (frequency < 1 || frequency > 384000)
        throw std::invalid_argument("AudioClip: frequency must be 1 to 384000");
}

}  // namespace

AudioClip::AudioClip(Key, std::string name, std::shared_ptr<const PcmData> pcm)
    : name_(std::move(name)), pcm_(std::move(pcm)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency) {
    CheckFormat(channels, frequency);
    if (lengthSamples < 1) throw std::invalid_argument("AudioClip: length must be at least 1 sample");
    auto pcm = std::make_shared<PcmData>();
    pcm->samples.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
    pcm->channels = channels;
    pcm->frequency = frequency;
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int32_t channels, int32_t frequency) {
    CheckFormat(channels, frequency);
    if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip: samples must be whole frames, at least one");
    // Samples() returns the frame count as int32_t, so a larger count would not survive its cast.
    if (interleaved.size() / static_cast<size_t>(channels) > static_cast<size_t>(INT32_MAX))
        throw std::invalid_argument("AudioClip: too many samples");
    // NaN and infinities become silence, as in SetData.
    for (float& s : interleaved)
        if (!std::isfinite(s)) s = 0.0f;
    auto pcm = std::make_shared<PcmData>();
    pcm->samples = std::move(interleaved);
    pcm->channels = channels;
    pcm->frequency = frequency;
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(pcm));
}

bool AudioClip::SetData(std::span<const float> data, int32_t offsetSamples) {
    const size_t channels = static_cast<size_t>(pcm_->channels);
    if (offsetSamples < 0 || data.size() % channels != 0) return false;
    // Offsets count frames but the vector counts floats: in a stereo clip frame 3 starts at index
    // 6, so four floats fill 6 to 9 and need a size of at least 10.
    const size_t start = static_cast<size_t>(offsetSamples) * channels;
    if (start + data.size() > pcm_->samples.size()) return false;
    // A voice may be reading the current samples: write into a copy unless this clip is their only holder.
    std::shared_ptr<PcmData> target;
    if (pcm_.use_count() == 1) {
        // The cast is allowed because both factories create the PcmData as a non-const object.
        target = std::const_pointer_cast<PcmData>(pcm_);
    } else {
        target = std::make_shared<PcmData>(*pcm_);
    }
    for (size_t i = 0; i < data.size(); ++i)
        target->samples[start + i] = std::isfinite(data[i]) ? data[i] : 0.0f;
    pcm_ = std::move(target);
    return true;
}

bool AudioClip::GetData(std::span<float> out, int32_t offsetSamples) const {
    const size_t channels = static_cast<size_t>(pcm_->channels);
    if (offsetSamples < 0) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * channels;
    // Only the range is checked, so out may end in mid-frame, and an empty span succeeds at any
    // offset up to the clip's end.
    if (start + out.size() > pcm_->samples.size()) return false;
    std::copy_n(pcm_->samples.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

}  // namespace Kit::Audio
