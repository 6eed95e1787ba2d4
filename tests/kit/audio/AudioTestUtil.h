#pragma once
// Helpers of the audio tests: tones, measurements, a capturing offline backend and encoders
// that make Ogg Vorbis and MPEG inputs at test time.

#include <cstdint>
#include <span>
#include <vector>

#include "kit/audio/NullAudioBackend.h"

namespace AudioTest {

// `frames` frames of a sine (the same in every channel).
std::vector<float> Sine(double hz, double amplitude, int32_t rate, int32_t frames, int32_t channels = 1);
std::vector<float> Constant(float value, int32_t frames);

// Of one channel of interleaved samples.
double Rms(std::span<const float> interleaved, int32_t channels = 1, int32_t channel = 0);
double Peak(std::span<const float> interleaved, int32_t channels = 1, int32_t channel = 0);
// Sign changes per second of one channel.
double CrossingsPerSecond(std::span<const float> interleaved, int32_t rate, int32_t channels = 1,
                          int32_t channel = 0);
// First frame of one channel louder than the threshold; -1 when none.
int64_t FirstAbove(std::span<const float> interleaved, float threshold, int32_t channels = 2,
                   int32_t channel = 0);
int64_t LastAbove(std::span<const float> interleaved, float threshold, int32_t channels = 2,
                  int32_t channel = 0);

// The null backend that keeps everything it mixes (interleaved stereo).
class CaptureBackend : public Kit::Audio::NullAudioBackend {
public:
    using NullAudioBackend::NullAudioBackend;
    std::vector<float> mixed;

protected:
    void OnMixed(std::span<const float> block) override {
        mixed.insert(mixed.end(), block.begin(), block.end());
    }
};

std::vector<uint8_t> EncodeVorbis(std::span<const float> interleaved, int32_t channels, int32_t rate);
std::vector<uint8_t> EncodeMp3(std::span<const float> interleaved, int32_t channels, int32_t rate);

}  // namespace AudioTest
