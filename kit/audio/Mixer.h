#pragma once
// Mixer: the software mixer that the audio backend pulls from. It runs a fixed set of voices
// and mixes them into interleaved stereo floats, one block at a time.
//
// Threads: one producer (the main thread, through AudioSystem) hands it commands through a
// lock-free single-producer, single-consumer queue; one consumer (the backend's thread, or the
// main thread for the offline backends) applies them at the start of each block and mixes.
// Nothing locks. The sample memory a command points at is kept alive by the producer until
// AppliedCount() shows that a later Stop or Start of that voice has been applied, or the voice
// has reported its end (EndedGeneration).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kit::Audio {

struct VoiceCommand {
    enum class Kind : uint8_t { Start, Stop, Pause, Resume, SetVolume, SetPitch, SetLoop, Seek, SetMaster };
    Kind kind = Kind::Stop;
    uint16_t voice = 0;
    uint32_t generation = 0;  // which start of the voice the command is for (0 is never used)
    // Start: the clip's interleaved samples.
    const float* samples = nullptr;
    int64_t frames = 0;
    int32_t channels = 1;
    int32_t rate = 44100;
    double position = 0;   // Start, Seek: clip frame to play from
    int64_t startAt = -1;  // Start: output frame to begin on; -1 = with the next block
    float volume = 1;      // Start, SetVolume, SetMaster
    float pitch = 1;       // Start, SetPitch
    bool loop = false;     // Start, SetLoop
    bool paused = false;   // Start: begin paused
};

class Mixer {
public:
    static constexpr int32_t QueueCapacity = 4096;

    Mixer(int32_t voices, int32_t outputRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int32_t VoiceCapacity() const { return static_cast<int32_t>(voices_.size()); }
    int32_t OutputRate() const { return outputRate_; }

    // Producer side. False when the queue is full (nothing is queued then).
    bool Submit(const VoiceCommand& command);

    // Consumer side: applies the queued commands, then mixes `frames` stereo frames into `out`
    // (2 × frames floats, overwritten), and advances the clock.
    void Render(float* out, int32_t frames);
    // Consumer side: applies the queued commands without mixing (no output running).
    void ApplyCommands();

    // Published state, readable from any thread.
    int64_t FramesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
    uint64_t AppliedCount() const { return read_.load(std::memory_order_acquire); }
    uint32_t EndedGeneration(int32_t voice) const {
        return published_[voice].ended.load(std::memory_order_acquire);
    }
    // Clip frame the voice has reached (its start position until it starts).
    double Position(int32_t voice) const {
        return published_[voice].position.load(std::memory_order_acquire);
    }
    // Voices sounding or waiting for their start (consumer's view).
    int32_t ActiveVoices() const { return activeCount_.load(std::memory_order_acquire); }

private:
    struct Voice {
        uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        const float* samples = nullptr;
        int64_t frames = 0;
        int32_t channels = 1;
        double rateRatio = 1;  // clip rate / output rate
        double pitch = 1;
        double position = 0;
        int64_t startAt = -1;
        float gain = 1;  // gain reached at the end of the last block
        float targetGain = 1;
    };
    struct Published {
        std::atomic<uint32_t> ended{0};
        std::atomic<double> position{0};
    };

    void Apply(const VoiceCommand& command);
    void End(int32_t index);
    void MixVoice(Voice& voice, int32_t index, float* out, int32_t frames, int64_t blockStart);

    int32_t outputRate_;
    std::vector<Voice> voices_;
    std::unique_ptr<Published[]> published_;
    std::vector<VoiceCommand> ring_;
    std::atomic<uint64_t> write_{0};
    std::atomic<uint64_t> read_{0};
    std::atomic<int64_t> framesMixed_{0};
    std::atomic<int32_t> activeCount_{0};
    float master_ = 1;
};

}  // namespace Kit::Audio
