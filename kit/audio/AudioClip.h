#pragma once
// AudioClip: a named piece of sound held in memory as float PCM samples (interleaved when
// stereo), at any sample rate, one or two channels. Sources play clips; the mixer reads their
// samples on its own thread, so a clip's samples are never changed under a playing voice:
// SetData on a clip that is playing writes into a fresh copy.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Kit::Audio {

// The sample memory of a clip, shared with the voices that play it.
struct PcmData {
    std::vector<float> samples;  // frames × channels, interleaved
    int32_t channels = 1;
    int32_t frequency = 44100;
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

class AudioClip {
    struct Key {};

public:
    // A silent clip of `lengthSamples` frames. Throws std::invalid_argument for a length below 1,
    // channels other than 1 or 2, or a frequency outside 1..384000.
    static std::shared_ptr<AudioClip> Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency);
    // A clip over samples already made (interleaved, whole frames); same checks as Create.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int32_t channels, int32_t frequency);

    AudioClip(Key, std::string name, std::shared_ptr<const PcmData> pcm);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Frames (samples per channel).
    int32_t Samples() const { return static_cast<int32_t>(pcm_->Frames()); }
    int32_t Channels() const { return pcm_->channels; }
    int32_t Frequency() const { return pcm_->frequency; }
    // Seconds.
    double Length() const { return static_cast<double>(pcm_->Frames()) / pcm_->frequency; }

    // Writes interleaved samples from frame `offsetSamples`. Values that are not finite become 0.
    // False (and nothing written) when the data does not fit or is not whole frames.
    bool SetData(std::span<const float> data, int32_t offsetSamples = 0);
    // Reads interleaved samples from frame `offsetSamples`; false when the range does not fit.
    bool GetData(std::span<float> out, int32_t offsetSamples = 0) const;

    std::span<const float> Data() const { return pcm_->samples; }
    // The sample memory, for the mixer.
    const std::shared_ptr<const PcmData>& Pcm() const { return pcm_; }

private:
    std::string name_;
    std::shared_ptr<const PcmData> pcm_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Kit::Audio
