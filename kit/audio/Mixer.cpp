/*
 * Mixes voices into interleaved stereo floats on the thread that calls Render. The main side talks
 * to it through a ring of commands, with one side writing and the other reading, and learns of
 * progress through atomics: each voice's position and last ended generation, the active count and
 * the frames mixed. Render applies the waiting commands first, then adds up the active voices,
 * applies the master gain and advances the clock. The voices themselves belong to the mixing side
 * and take no lock, so other threads must change them through Submit.
 */
#include "kit/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Kit::Audio {

namespace {

// Mixes one voice's frames at a fixed step with linear interpolation and a gain ramp.
// Returns the position reached; sets `ended` when a one-shot ran out of samples.
template <int Channels>
double MixFrames(const float* samples, int64_t length, bool loop, double position, double step, float gain,
                 float gainStep, float* out, int32_t frames, bool& ended) {
    const double len = static_cast<double>(length);
    for (int32_t i = 0; i < frames; ++i) {
        // Checked before each read, so a start or seek to the very end is handled too. A one-shot
        // leaves the rest of the block as it is.
        if (position >= len) {
            if (!loop || length <= 0) {
                ended = true;
                return position;
            }
            // Keeps the overshoot so that the loop stays in time: position 101.5 of 100 frames
            // continues at 1.5.
            position = std::fmod(position, len);
        }
        // Position 10.25 mixes three quarters of frame 10 with a quarter of frame 11.
        const auto i0 = static_cast<int64_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        // The last frame has no successor: a loop blends into frame 0, a one-shot holds its last
        // value.
        if (i1 >= length) i1 = loop ? 0 : i0;
        if constexpr (Channels == 1) {
            const float a = samples[i0];
            const float s = (a + (samples[i1] - a) * frac) * gain;
            out[0] += s;
            out[1] += s;
        } else {
            const float* p0 = samples + 2 * i0;
            const float* p1 = samples + 2 * i1;
            out[0] += (p0[0] + (p1[0] - p0[0]) * frac) * gain;
            out[1] += (p0[1] + (p1[1] - p0[1]) * frac) * gain;
        }
        out += 2;
        gain += gainStep;
        position += step;
    }
    return position;
}

}  // namespace

Mixer::Mixer(int32_t voices, int32_t outputRate)
    : outputRate_(outputRate),
      voices_(static_cast<size_t>(voices)),
      published_(std::make_unique<Published[]>(static_cast<size_t>(voices))),
      ring_(QueueCapacity) {
    // Commands carry the voice index in 16 bits.
    if (voices <= 0 || voices > 65535) throw std::invalid_argument("Mixer: voice count must be 1 to 65535");
    if (outputRate <= 0) throw std::invalid_argument("Mixer: output rate must be positive");
}

bool Mixer::Submit(const VoiceCommand& command) {
    const uint64_t w = write_.load(std::memory_order_relaxed);
    // The counters only grow and are reduced to a ring index on use, so their difference is the
    // fill level. When the ring is full nothing is stored, and the caller has to keep the command
    // and try again.
    if (w - read_.load(std::memory_order_acquire) >= ring_.size()) return false;
    ring_[w % ring_.size()] = command;
    // Published after the slot is written; the release pairs with the acquire in ApplyCommands, so
    // the reader never sees a half-written command.
    write_.store(w + 1, std::memory_order_release);
    return true;
}

void Mixer::ApplyCommands() {
    uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = write_.load(std::memory_order_acquire);
    while (r < w) {
        Apply(ring_[r % ring_.size()]);
        ++r;
    }
    // Stored once after the loop, so the writer cannot reuse a slot of this batch while it is
    // still being read.
    read_.store(r, std::memory_order_release);
}

void Mixer::Apply(const VoiceCommand& c) {
    if (c.kind == VoiceCommand::Kind::SetMaster) {
        master_ = std::max(0.0f, c.volume);
        return;
    }
    if (c.voice >= voices_.size()) return;
    Voice& v = voices_[c.voice];
    Published& pub = published_[c.voice];
    if (c.kind == VoiceCommand::Kind::Start) {
        const bool wasActive = v.active;
        v.generation = c.generation;
        // Data that cannot be played leaves the voice inactive, and its generation is reported as
        // ended below, so the main side can free the slot.
        v.active = c.samples != nullptr && c.frames > 0 && (c.channels == 1 || c.channels == 2) && c.rate > 0;
        v.paused = c.paused;
        v.loop = c.loop;
        v.samples = c.samples;
        v.frames = c.frames;
        v.channels = c.channels;
        // Source frames per output frame: a 22050 Hz clip on a 44100 Hz output advances by 0.5.
        v.rateRatio = static_cast<double>(c.rate) / outputRate_;
        // The floor keeps the step above zero, so a voice always moves on.
        v.pitch = std::max(0.01f, c.pitch);
        v.position = std::max(0.0, c.position);
        v.startAt = c.startAt;
        // Both gains are set, so a new voice does not ramp from the level of the one it replaced.
        v.gain = v.targetGain = std::max(0.0f, c.volume);
        pub.position.store(v.position, std::memory_order_release);
        // Taking over an active voice with another playable one changes the count by 0.
        const int32_t change = (v.active ? 1 : 0) - (wasActive ? 1 : 0);
        activeCount_.store(activeCount_.load(std::memory_order_relaxed) + change, std::memory_order_release);
        if (!v.active) pub.ended.store(v.generation, std::memory_order_release);
        return;
    }
    // A command meant for an earlier user of this voice carries an old generation and is ignored.
    if (!v.active || v.generation != c.generation) return;
    switch (c.kind) {
        case VoiceCommand::Kind::Stop:
            End(c.voice);
            break;
        case VoiceCommand::Kind::Pause:
            v.paused = true;
            break;
        case VoiceCommand::Kind::Resume:
            v.paused = false;
            break;
        case VoiceCommand::Kind::SetVolume:
            // Only the target changes; the next mixed block ramps to it, which avoids a click.
            v.targetGain = std::max(0.0f, c.volume);
            break;
        case VoiceCommand::Kind::SetPitch:
            v.pitch = std::max(0.01f, c.pitch);
            break;
        case VoiceCommand::Kind::SetLoop:
            v.loop = c.loop;
            break;
        case VoiceCommand::Kind::Seek:
            v.position = std::max(0.0, c.position);
            pub.position.store(v.position, std::memory_order_release);
            break;
        default:
            break;
    }
}

void Mixer::End(int32_t index) {
    Voice& v = voices_[index];
    if (!v.active) return;
    v.active = false;
    // The samples are let go before the generation is published as ended, because the main side
    // drops their memory once it sees that.
    v.samples = nullptr;
    activeCount_.store(activeCount_.load(std::memory_order_relaxed) - 1, std::memory_order_release);
    published_[index].ended.store(v.generation, std::memory_order_release);
}

void Mixer::MixVoice(Voice& v, int32_t index, float* out, int32_t frames, int64_t blockStart) {
    int32_t offset = 0;
    if (v.startAt >= 0) {
        // With a block of 512 frames from 1000, a start at 1512 waits, while one at 1200 gets
        // offset 200 and mixes 312 frames. The offset stays below the block size, so n is at least
        // 1 for the division below.
        if (v.startAt >= blockStart + frames) return;  // scheduled for a later block
        if (v.startAt > blockStart) offset = static_cast<int32_t>(v.startAt - blockStart);
        v.startAt = -1;  // late starts begin with this block
    }
    const int32_t n = frames - offset;
    const float gainStep = (v.targetGain - v.gain) / static_cast<float>(n);
    const double step = v.pitch * v.rateRatio;
    bool ended = false;
    if (v.channels == 1)
        v.position = MixFrames<1>(v.samples, v.frames, v.loop, v.position, step, v.gain, gainStep,
                                  out + 2 * offset, n, ended);
    else
        v.position = MixFrames<2>(v.samples, v.frames, v.loop, v.position, step, v.gain, gainStep,
                                  out + 2 * offset, n, ended);
    // MixFrames wraps only before reading a frame, so the position it returns may still lie past
    // the end.
    if (v.loop && v.frames > 0 && v.position >= static_cast<double>(v.frames))
        v.position = std::fmod(v.position, static_cast<double>(v.frames));
    // Set exactly, so rounding in the ramp does not build up over blocks.
    v.gain = v.targetGain;
    published_[index].position.store(v.position, std::memory_order_release);
    if (ended) End(index);
}

void Mixer::Render(float* out, int32_t frames) {
    ApplyCommands();
    if (frames <= 0) return;
    // Voices add to the buffer, so it must start silent.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    const int64_t blockStart = framesMixed_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < VoiceCapacity(); ++i) {
        Voice& v = voices_[i];
        // A paused voice keeps its position and any scheduled start; if that time passes
        // meanwhile, it begins with the first block after resuming.
        if (v.active && !v.paused) MixVoice(v, i, out, frames, blockStart);
    }
    // Master gain, then a hard limit.
    const float gain = master_;
    // Two voices at 0.8 sum to 1.6 and come out as 1.0 at full master gain.
    for (int32_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
    // Advances even when no voice sounds, since scheduled starts are measured against this count.
    framesMixed_.store(blockStart + frames, std::memory_order_release);
}

}  // namespace Kit::Audio
