#include "kit/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "kit/audio/Mixer.h"
#include "kit/audio/NullAudioBackend.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

namespace Kit::Audio {

namespace {

// The main thread's record of one mixer voice.
struct Slot {
    uint32_t generation = 0;
    bool busy = false;
    int priority = 128;
    uint64_t order = 0;                  // when it started, for giving way oldest first
    std::shared_ptr<const PcmData> pcm;  // kept alive while the mixer may read it
};

// Sample memory that waits until the mixer has applied the command that let go of it.
struct Retired {
    uint64_t command;
    std::shared_ptr<const PcmData> pcm;
};

// False once the process's static state is gone (objects destroyed after it may still stop voices).
bool gAlive = false;

struct State {
    State() { gAlive = true; }
    ~State() {
        if (backend) backend->Close();
        gAlive = false;
    }
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioBackend> backend;
    std::vector<Slot> slots;
    // Not yet taken by the mixer's queue: from pendingHead on (a vector keeps its room, so a
    // frame's commands allocate nothing once warmed).
    std::vector<VoiceCommand> pending;
    size_t pendingHead = 0;
    std::vector<Retired> retired;
    uint64_t issued = 0;  // commands issued to this mixer
    uint64_t starts = 0;
    float master = 1;
    Subscription inputHook;
    Subscription endHook;
};

State& S() {
    static State state;
    return state;
}

void NewMixer(int32_t rate) {
    State& s = S();
    s.mixer = std::make_unique<Mixer>(AudioSystem::VoiceCapacity, rate);
    // Generations carry on, so that a handle from before never matches a voice of the new mixer.
    s.slots.resize(AudioSystem::VoiceCapacity);
    for (Slot& slot : s.slots) {
        slot.busy = false;
        slot.pcm.reset();
    }
    s.pending.clear();
    s.pendingHead = 0;
    s.retired.clear();
    s.issued = 0;
    VoiceCommand master;
    master.kind = VoiceCommand::Kind::SetMaster;
    master.volume = s.master;
    s.mixer->Submit(master);
    s.issued = 1;
    s.mixer->ApplyCommands();
}

Mixer& M() {
    State& s = S();
    if (!s.mixer) NewMixer(AudioSystem::DefaultRate);
    return *s.mixer;
}

// Queues a command; returns its number.
uint64_t Send(const VoiceCommand& command) {
    State& s = S();
    M();
    s.pending.push_back(command);
    const uint64_t number = s.issued++;
    if (!s.backend) AudioSystem::Flush();  // nothing consumes: apply at once
    return number;
}

bool Mine(const VoiceHandle& v) {
    const State& s = S();
    return v.slot >= 0 && v.slot < static_cast<int32_t>(s.slots.size()) && s.slots[v.slot].busy &&
           s.slots[v.slot].generation == v.generation;
}

VoiceCommand CommandFor(VoiceCommand::Kind kind, const VoiceHandle& v) {
    VoiceCommand c;
    c.kind = kind;
    c.voice = static_cast<uint16_t>(v.slot);
    c.generation = v.generation;
    return c;
}

// Ends a voice on the main side now; its memory is freed once the mixer has seen the stop.
void Release(int32_t index, bool sendStop) {
    State& s = S();
    Slot& slot = s.slots[index];
    if (!slot.busy) return;
    if (sendStop) {
        const uint64_t number = Send(CommandFor(VoiceCommand::Kind::Stop, {index, slot.generation}));
        if (slot.pcm) s.retired.push_back({number, std::move(slot.pcm)});
    }
    slot.pcm.reset();
    slot.busy = false;
}

void Collect() {
    State& s = S();
    if (!s.mixer) return;
    for (int32_t i = 0; i < static_cast<int32_t>(s.slots.size()); ++i) {
        Slot& slot = s.slots[i];
        if (slot.busy && s.mixer->EndedGeneration(i) == slot.generation) Release(i, false);
    }
    const uint64_t applied = s.mixer->AppliedCount();
    std::erase_if(s.retired, [applied](const Retired& r) { return r.command < applied; });
}

void Hook() {
    State& s = S();
    if (!s.inputHook.Active())
        s.inputHook = FrameHooks::At(FrameStage::Input).Subscribe([] { AudioSystem::Pump(); });
    if (!s.endHook.Active())
        s.endHook = FrameHooks::At(FrameStage::EndOfFrame).Subscribe([] { AudioSystem::Flush(); });
}

}  // namespace

bool AudioSystem::Start(std::unique_ptr<AudioBackend> backend) {
    Stop();
    if (!backend) return false;
    if (!backend->Open()) {
        Log::Warning("AudioSystem: the " + std::string(backend->Name()) + " audio output did not open");
        return false;
    }
    State& s = S();
    NewMixer(backend->SampleRate());
    s.backend = std::move(backend);
    s.backend->Begin(*s.mixer);
    Hook();
    return true;
}

void AudioSystem::Stop() {
    State& s = S();
    if (s.backend) {
        s.backend->Close();
        s.backend.reset();
    }
    s.inputHook.Reset();
    s.endHook.Reset();
    // The mixer is no longer pulled: start over with a fresh one, every voice ended.
    if (s.mixer) NewMixer(DefaultRate);
}

AudioBackend* AudioSystem::Backend() { return S().backend.get(); }

int32_t AudioSystem::OutputRate() { return M().OutputRate(); }

int64_t AudioSystem::FramesMixed() { return M().FramesMixed(); }

double AudioSystem::Time() {
    const Mixer& m = M();
    return static_cast<double>(m.FramesMixed()) / m.OutputRate();
}

float AudioSystem::MasterVolume() { return S().master; }

void AudioSystem::SetMasterVolume(float volume) {
    State& s = S();
    s.master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::SetMaster;
    c.volume = s.master;
    Send(c);
}

int32_t AudioSystem::BusyVoices() {
    Collect();
    int32_t n = 0;
    for (const Slot& slot : S().slots) n += slot.busy ? 1 : 0;
    return n;
}

VoiceHandle AudioSystem::StartVoice(const VoiceStart& start) {
    if (!start.clip) return {};
    State& s = S();
    Mixer& mixer = M();
    Collect();

    int32_t index = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(s.slots.size()) && index < 0; ++i)
        if (!s.slots[i].busy) index = i;
    if (index < 0) {
        // Every voice is busy: the least important gives way, the oldest among equals.
        int32_t victim = 0;
        for (int32_t i = 1; i < static_cast<int32_t>(s.slots.size()); ++i) {
            const Slot& a = s.slots[i];
            const Slot& b = s.slots[victim];
            if (a.priority > b.priority || (a.priority == b.priority && a.order < b.order)) victim = i;
        }
        if (s.slots[victim].priority < start.priority) return {};  // everything playing matters more
        Release(victim, true);
        index = victim;
    }

    Slot& slot = s.slots[index];
    slot.busy = true;
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.priority = std::clamp(start.priority, 0, 256);
    slot.order = ++s.starts;
    slot.pcm = start.clip->Pcm();

    VoiceCommand c;
    c.kind = VoiceCommand::Kind::Start;
    c.voice = static_cast<uint16_t>(index);
    c.generation = slot.generation;
    c.samples = slot.pcm->samples.data();
    c.frames = slot.pcm->Frames();
    c.channels = slot.pcm->channels;
    c.rate = slot.pcm->frequency;
    c.position = std::max(0.0, start.position);
    if (start.startTime)
        c.startAt =
            static_cast<int64_t>(std::nearbyint(std::max(0.0, *start.startTime) * mixer.OutputRate()));
    c.volume = std::max(0.0f, start.volume);
    c.pitch = start.pitch;
    c.loop = start.loop;
    Send(c);
    return {index, slot.generation};
}

void AudioSystem::StopVoice(const VoiceHandle& voice) {
    if (gAlive && Mine(voice)) Release(voice.slot, true);
}

void AudioSystem::PauseVoice(const VoiceHandle& voice, bool paused) {
    if (Mine(voice)) Send(CommandFor(paused ? VoiceCommand::Kind::Pause : VoiceCommand::Kind::Resume, voice));
}

void AudioSystem::SetVoiceVolume(const VoiceHandle& voice, float volume) {
    if (!Mine(voice)) return;
    VoiceCommand c = CommandFor(VoiceCommand::Kind::SetVolume, voice);
    c.volume = std::max(0.0f, volume);
    Send(c);
}

void AudioSystem::SetVoicePitch(const VoiceHandle& voice, float pitch) {
    if (!Mine(voice)) return;
    VoiceCommand c = CommandFor(VoiceCommand::Kind::SetPitch, voice);
    c.pitch = pitch;
    Send(c);
}

void AudioSystem::SetVoiceLoop(const VoiceHandle& voice, bool loop) {
    if (!Mine(voice)) return;
    VoiceCommand c = CommandFor(VoiceCommand::Kind::SetLoop, voice);
    c.loop = loop;
    Send(c);
}

void AudioSystem::SeekVoice(const VoiceHandle& voice, double position) {
    if (!Mine(voice)) return;
    VoiceCommand c = CommandFor(VoiceCommand::Kind::Seek, voice);
    c.position = std::max(0.0, position);
    Send(c);
}

bool AudioSystem::VoiceLive(const VoiceHandle& voice) {
    return Mine(voice) && M().EndedGeneration(voice.slot) != voice.generation;
}

std::optional<double> AudioSystem::VoicePosition(const VoiceHandle& voice) {
    if (!VoiceLive(voice)) return std::nullopt;
    return M().Position(voice.slot);
}

void AudioSystem::Flush() {
    State& s = S();
    if (!s.mixer) return;
    while (s.pendingHead < s.pending.size() && s.mixer->Submit(s.pending[s.pendingHead])) ++s.pendingHead;
    if (s.pendingHead == s.pending.size()) {
        s.pending.clear();
        s.pendingHead = 0;
    } else if (s.pendingHead > 256) {
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingHead));
        s.pendingHead = 0;
    }
    if (!s.backend) s.mixer->ApplyCommands();
}

void AudioSystem::Pump() {
    State& s = S();
    Flush();
    if (s.backend) s.backend->Pump();
    Flush();  // what did not fit before the offline backend emptied the queue
    Collect();
}

void AudioSystem::Reset() {
    State& s = S();
    Stop();
    s.master = 1;
    // The process starts with the null output, so the audio clock follows the frames until the
    // program picks a real output.
    Start(std::make_unique<NullAudioBackend>(DefaultRate));
}

}  // namespace Kit::Audio

KIT_STATIC_RESET(Kit::Audio::AudioSystem::Reset);
