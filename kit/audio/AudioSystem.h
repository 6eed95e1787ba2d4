#pragma once
// AudioSystem: the audio output of the process (static). It owns the mixer and the backend,
// keeps the audio clock, the master volume and the voices that sources play on.
//
// Main thread only. Commands go to the mixer through its lock-free queue; the mixer runs on
// the backend's thread (SDL) or, for the offline backends, at the start of each frame. The
// process starts (and every Reset returns) with the null backend running, so the clock follows
// the frames; after Stop there is no backend: commands are applied at once, nothing sounds and
// the clock stands.
//
// The audio clock (Time) is the number of frames the output has mixed since it opened, in
// seconds: it moves only while the output pulls sound, so a stalled device stops it.

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/audio/AudioBackend.h"
#include "kit/audio/AudioClip.h"

namespace Kit::Audio {

// One voice of the mixer as its starter sees it; stale once the voice ended or was taken over.
struct VoiceHandle {
    int32_t slot = -1;
    uint32_t generation = 0;
    explicit operator bool() const { return slot >= 0; }
};

struct VoiceStart {
    ClipPtr clip;
    double position = 0;                // clip frame to start from
    std::optional<double> startTime{};  // audio-clock seconds to start on; none = at once
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    int priority =
        128;  // 0 most important .. 256 least: when every voice is busy, a less important one gives way
};

class AudioSystem {
public:
    static constexpr int32_t VoiceCapacity = 64;
    static constexpr int32_t DefaultRate = 44100;

    // Opens `backend` and mixes through it from now on, closing the one before (every voice
    // ends). False (and no backend) when it does not open.
    static bool Start(std::unique_ptr<AudioBackend> backend);
    // Closes the backend; voices end, the clock goes back to 0.
    static void Stop();
    static AudioBackend* Backend();
    // The backend as its own type, or nullptr.
    template <typename T>
    static T* BackendAs() {
        return dynamic_cast<T*>(Backend());
    }

    static int32_t OutputRate();
    // The audio clock in seconds.
    static double Time();
    static int64_t FramesMixed();

    // Scales everything (0..1).
    static float MasterVolume();
    static void SetMasterVolume(float volume);

    // Voices in use, as the main thread sees them.
    static int32_t BusyVoices();

    // The voice operations behind AudioSource.
    static VoiceHandle StartVoice(const VoiceStart& start);
    static void StopVoice(const VoiceHandle& voice);
    static void PauseVoice(const VoiceHandle& voice, bool paused);
    static void SetVoiceVolume(const VoiceHandle& voice, float volume);
    static void SetVoicePitch(const VoiceHandle& voice, float pitch);
    static void SetVoiceLoop(const VoiceHandle& voice, bool loop);
    static void SeekVoice(const VoiceHandle& voice, double position);
    // Sounding, paused or waiting for its start.
    static bool VoiceLive(const VoiceHandle& voice);
    // Clip frame the voice has reached; none when it is not live.
    static std::optional<double> VoicePosition(const VoiceHandle& voice);

    // Start of frame (FrameStage::Input): hands over commands, lets an offline backend mix up
    // to now, frees the voices that ended. Tests without the frame loop may call it.
    static void Pump();
    // Hands the queued commands to the mixer (FrameStage::EndOfFrame).
    static void Flush();

    static void Reset();
};

}  // namespace Kit::Audio
