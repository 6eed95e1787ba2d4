/*
 * Keeps a source's settings and forwards them to voices that AudioSystem owns. The source holds
 * only handles, which go stale when a voice ends or is taken over, so liveness is asked of
 * AudioSystem rather than remembered. One handle serves the main voice and a list serves the
 * one-shots; a single paused flag covers both. Starting needs an enabled, active component, while
 * settings may change at any time and apply to the next start.
 */
#include "kit/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"

namespace Kit::Audio {

AudioSource::~AudioSource() {
    // Destroyed without its hooks (a static reset): the voices still go.
    AudioSystem::StopVoice(main_);
    for (const OneShot& shot : oneShots_) AudioSystem::StopVoice(shot.voice);
}

void AudioSource::SetClip(ClipPtr clip) {
    // Setting the same clip again leaves a playing voice and its position alone.
    if (clip == clip_) return;
    AudioSystem::StopVoice(main_);
    main_ = {};
    paused_ = false;
    startTime_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // The finite test comes first because clamp would let NaN through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    AudioSystem::SetVoiceVolume(main_, volume_);
    // A one-shot started at scale 0.5 goes to 0.4 when the volume becomes 0.8.
    for (const OneShot& shot : oneShots_) AudioSystem::SetVoiceVolume(shot.voice, volume_ * shot.scale);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, MinPitch, MaxPitch) : 1.0f;
    AudioSystem::SetVoicePitch(main_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    AudioSystem::SetVoiceLoop(main_, loop_);
}

void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }

bool AudioSource::CanPlay(const char* what) const {
    if (ActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource: cannot ") + what + " on a disabled or inactive source (" +
                 Owner().Name() + ")");
    return false;
}

// Replaces whatever the main voice was doing, even when there is no clip to start. An empty `at`
// starts at once.
void AudioSource::StartMain(std::optional<double> at) {
    AudioSystem::StopVoice(main_);
    main_ = {};
    paused_ = false;
    if (!clip_) return;
    VoiceStart start;
    start.clip = clip_;
    // Seconds become clip frames: 2.5 s at 44100 Hz is frame 110250. The clamp matters because the
    // start time may have been set for any moment up to the clip's end.
    start.position = std::clamp(startTime_, 0.0, clip_->Length()) * clip_->Frequency();
    start.startTime = at;
    start.volume = volume_;
    start.pitch = pitch_;
    start.loop = loop_;
    start.priority = priority_;
    main_ = AudioSystem::StartVoice(start);
    startTime_ = 0;  // the next Play after this one ends starts from the beginning
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    // The flag can outlive the voice, for example when another start took it over; then there is
    // nothing to resume and the clip starts anew.
    if (paused_ && AudioSystem::VoiceLive(main_)) {
        UnPause();
        return;
    }
    StartMain(std::nullopt);
}

void AudioSource::PlayScheduled(double audioTime) {
    if (!CanPlay("schedule a play")) return;
    StartMain(audioTime);
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!clip || !CanPlay("play a one-shot")) return;
    Prune();
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    VoiceStart start;
    start.clip = std::move(clip);
    start.volume = volume_ * scale;
    start.pitch = pitch_;
    start.priority = priority_;
    // An empty handle means that every voice was busy with something more important; the one-shot
    // is then dropped, not queued.
    if (const VoiceHandle voice = AudioSystem::StartVoice(start)) oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
    AudioSystem::StopVoice(main_);
    main_ = {};
    for (const OneShot& shot : oneShots_) AudioSystem::StopVoice(shot.voice);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_) return;
    Prune();
    // With nothing sounding the source does not become paused.
    if (!AudioSystem::VoiceLive(main_) && oneShots_.empty()) return;
    paused_ = true;
    AudioSystem::PauseVoice(main_, true);
    for (const OneShot& shot : oneShots_) AudioSystem::PauseVoice(shot.voice, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    AudioSystem::PauseVoice(main_, false);
    for (const OneShot& shot : oneShots_) AudioSystem::PauseVoice(shot.voice, false);
}

void AudioSource::Prune() const {
    // Callable from const queries because the list is mutable; it drops only handles that no
    // longer matter.
    std::erase_if(oneShots_, [](const OneShot& shot) { return !AudioSystem::VoiceLive(shot.voice); });
}

int AudioSource::OneShotsPlaying() const {
    Prune();
    return static_cast<int>(oneShots_.size());
}

bool AudioSource::IsPlaying() const {
    if (paused_) return false;
    return AudioSystem::VoiceLive(main_) || OneShotsPlaying() > 0;
}

double AudioSource::Time() const {
    if (!clip_) return 0;
    if (const auto position = AudioSystem::VoicePosition(main_)) {
        const double frames = clip_->Samples();
        double p = *position;
        // The reported frame can lie at or past the end: frame 500 of a 400-frame clip reads as
        // 100 when looping, else as 400.
        if (p >= frames) p = loop_ ? std::fmod(p, frames) : frames;
        return p / clip_->Frequency();
    }
    return startTime_;
}

void AudioSource::SetTime(double seconds) {
    const double length = clip_ ? clip_->Length() : 0.0;
    const double t = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
    // A live voice is moved directly and the stored start time stays as it was; without one, the
    // time waits for the next start.
    if (AudioSystem::VoiceLive(main_) && clip_) {
        AudioSystem::SeekVoice(main_, t * clip_->Frequency());
        return;
    }
    startTime_ = t;
}

}  // namespace Kit::Audio
