#pragma once
// NullAudioBackend: no output device. Each frame it mixes, on the main thread, exactly as many
// frames as the kit's real-time clock (Kit::Time::RealTimeSinceStartup, stepped by tests) has
// moved, so the audio clock follows the test clock (when that clock is switched or set back,
// the frame's own step counts). Stalled, it mixes nothing and the audio clock stands still, as
// it does when a real output stops pulling; it goes on from there when the stall ends.

#include <span>
#include <vector>

#include "kit/audio/AudioBackend.h"

namespace Kit::Audio {

class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int32_t sampleRate = 44100);

    std::string_view Name() const override { return "null"; }
    bool Open() override;
    int32_t SampleRate() const override { return rate_; }
    void Begin(Mixer& mixer) override;
    void Close() override;
    void Pump() override;

    bool Stalled() const { return stalled_; }
    void SetStalled(bool stalled);
    // Frames mixed so far.
    int64_t FramesMixed() const { return frames_; }

protected:
    // Each block as it is mixed (interleaved stereo).
    virtual void OnMixed(std::span<const float> /*block*/) {}

private:
    int32_t rate_;
    Mixer* mixer_ = nullptr;
    bool stalled_ = false;
    double last_ = 0;  // the kit's clock at the last reading
    bool lastManual_ = false;
    double seconds_ = 0;  // output time owed since Begin
    int64_t frames_ = 0;
    std::vector<float> block_;
};

}  // namespace Kit::Audio
