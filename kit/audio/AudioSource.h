#pragma once
// AudioSource: a component that plays clips, flat (no position in space). One main voice
// (Play, PlayScheduled, Pause, Stop, loop, play position) and any number of one-shots on top.
//
// - Volume scales the main voice and the one-shots, now and later; a one-shot keeps its own
//   volume scale. Pitch is resampling (0.5 plays at half speed, an octave down, twice as long)
//   and applies to the main voice now; a one-shot keeps the pitch it started with.
// - Play starts the clip from Time() (0 unless set); on a paused source it resumes instead.
// - PlayScheduled starts it exactly on a time of the audio clock (AudioSystem::Time).
// - IsPlaying is true from Play until the clip ends or Stop, and while one-shots sound; false
//   while paused.
// - Stop ends the main voice and every one-shot; so do disabling and destroying the component.
// Nothing starts by itself.

#include <vector>

#include "kit/audio/AudioClip.h"
#include "kit/audio/AudioSystem.h"
#include "kit/core/Component.h"

namespace Kit::Audio {

class AudioSource : public Component {
public:
    static constexpr float MinPitch = 0.25f;
    static constexpr float MaxPitch = 4.0f;

    AudioSource() = default;
    ~AudioSource() override;

    const ClipPtr& Clip() const { return clip_; }
    // A different clip stops the main voice and rewinds to 0.
    void SetClip(ClipPtr clip);

    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to MinPitch..MaxPitch
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0 most important .. 256 least (128 by default): who gives way when every voice is busy.
    int Priority() const { return priority_; }
    void SetPriority(int priority);

    void Play();
    void PlayScheduled(double audioTime);
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // One-shots still sounding.
    int OneShotsPlaying() const;

    // Play position of the main voice in seconds of the clip (where Play starts when stopped).
    double Time() const;
    void SetTime(double seconds);

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    struct OneShot {
        VoiceHandle voice;
        float scale;
    };

    void StartMain(std::optional<double> at);
    void Prune() const;
    bool CanPlay(const char* what) const;

    ClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    int priority_ = 128;
    bool paused_ = false;
    double startTime_ = 0;  // seconds into the clip where the next Play starts
    VoiceHandle main_;
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace Kit::Audio
