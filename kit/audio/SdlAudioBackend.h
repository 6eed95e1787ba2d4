#pragma once
// SdlAudioBackend: the sound card through SDL2. SDL's audio thread calls the mixer for each
// block, so the audio clock moves only while the device pulls (a stalled output stops it).
// When the default driver opens no device it tries SDL's dummy driver, which pulls at the
// real-time rate without a sound card.

#include <cstdint>

#include "kit/audio/AudioBackend.h"

namespace Kit::Audio {

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(int32_t sampleRate = 44100, int32_t blockFrames = 1024);
    ~SdlAudioBackend() override;

    std::string_view Name() const override { return "sdl"; }
    bool Open() override;
    int32_t SampleRate() const override { return rate_; }
    void Begin(Mixer& mixer) override;
    void Close() override;
    bool MixesOnOwnThread() const override { return true; }

    // The SDL driver in use ("pulseaudio", "alsa", "dummy" ...); empty before Open.
    const char* Driver() const;

private:
    static void Callback(void* self, uint8_t* stream, int length);

    int32_t rate_;
    int32_t blockFrames_;
    uint32_t device_ = 0;
    bool subsystem_ = false;
    Mixer* mixer_ = nullptr;
};

}  // namespace Kit::Audio
