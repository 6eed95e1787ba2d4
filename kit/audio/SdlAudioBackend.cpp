/*
 * Opens an SDL output device that pulls interleaved stereo floats from a Mixer on SDL's audio
 * thread. Open acquires the device and settles the sample rate, Begin hands over the mixer and
 * starts playback, and Callback then renders each block. The mixer pointer is shared between
 * threads without a lock, so it is set only before the device is unpaused and cleared only after
 * the device is closed.
 */
#include "kit/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "kit/audio/Mixer.h"
#include "kit/core/Log.h"

namespace Kit::Audio {

SdlAudioBackend::SdlAudioBackend(int32_t sampleRate, int32_t blockFrames)
    : rate_(sampleRate), blockFrames_(blockFrames) {}

// The device holds a raw pointer to this object, so it must be closed before the members go away.
SdlAudioBackend::~SdlAudioBackend() { Close(); }

const char* SdlAudioBackend::Driver() const {
    const char* driver = subsystem_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver ? driver : "";
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int length) {
    auto& backend = *static_cast<SdlAudioBackend*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // SDL gives the length in bytes, and a stereo float frame takes 8: 8192 bytes are 1024 frames.
    const int frames = length / static_cast<int>(2 * sizeof(float));
    if (backend.mixer_)
        backend.mixer_->Render(out, frames);
    else
        std::memset(stream, 0, static_cast<size_t>(length));
}

bool SdlAudioBackend::Open() {
    if (device_) return true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(blockFrames_);
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;

    auto tryOpen = [&]() -> bool {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        SDL_AudioSpec have{};
        // Only the frequency may differ from the request. SDL converts the sample format and
        // channel count if it must, so Callback can rely on stereo floats.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            // Undoes the successful init, so that the next attempt starts the subsystem again and
            // can pick another driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem_ = false;
            return false;
        }
        rate_ = have.freq;
        return true;
    };

    if (!tryOpen()) {
        Log::Warning(std::string("SdlAudioBackend: no audio device (") + SDL_GetError() +
                     "); trying the dummy driver");
        // Overrides a driver named in the environment, which is what just failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = tryOpen();
        // The hint matters only while the subsystem starts; resetting it keeps the override from
        // affecting later starts.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            Log::Warning(std::string("SdlAudioBackend: the dummy driver did not open either (") +
                         SDL_GetError() + ")");
            return false;
        }
    }
    Log::Info("SdlAudioBackend: " + std::string(Driver()) + " at " + std::to_string(rate_) + " Hz");
    return true;
}

void SdlAudioBackend::Begin(Mixer& mixer) {
    if (!device_) return;
    mixer_ = &mixer;  // a device opens paused: the callback has not run yet
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace Kit::Audio
