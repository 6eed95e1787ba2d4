#pragma once
// The race scene's sound: a looping environment bed, hoof beats of the runner nearest the camera
// (and a herd gallop when recorded), crowd ambience and close shouting that rise with the crowd's
// excitement, cheers, and a cue for every show moment. Recordings are used where packaged; the rest
// is synthesised once when the manager is built, and owned and released with it. Everything is
// flat (no position in space): loudness comes only from the mix below.

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/presentation/RaceAudioMix.h"
#include "kit/audio/AudioClip.h"
#include "kit/audio/AudioSource.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"

namespace Games::HorseRacing {

class IRacePresenter;
struct PresentationEvent;

class RaceAudioManager : public Kit::Component {
public:
    using ClipPtr = std::shared_ptr<Kit::Audio::AudioClip>;

    struct HorseAudio {
        Kit::Audio::AudioSource* Player = nullptr;  // "Hoof beats"
        Kit::Audio::AudioSource* Gallop = nullptr;  // "Gallop recording"
        ClipPtr Clip;
        float Accumulator = 0;
        float LastBeatsPerSecond = 0;
        float LastVolume = 0;
        int32_t Beats = 0;
        bool HasRecording() const { return Gallop && Gallop->Clip() != nullptr; }
    };
    struct CrowdAudio {
        Kit::Audio::AudioSource* Ambience = nullptr;  // "Crowd ambience"
        Kit::Audio::AudioSource* Close = nullptr;     // "Crowd close"
        Kit::Audio::AudioSource* Cheer = nullptr;     // "Crowd cheer"
        std::vector<ClipPtr> Small, Medium, Big;
        float AmbientLevel = 0;
        float CloseLevel = 0;
        double CheerStart = 0;
        double CheerLength = 0;
        float CheerLevel = 0;
    };

    // A child "Race audio" of parent with every player and clip built; no profile means horses.
    static RaceAudioManager& Create(Kit::SceneObject& parent, const IRacePresenter* presenter,
                                    const RaceAudioProfile* profile = nullptr);

    void Play(AudioCue cue);

    const RaceAudioProfile& Profile() const { return profile_; }
    AudioMixSettings* Mix() const { return mix_; }
    const std::vector<AudioCue>& PlayedCues() const { return playedCues_; }
    const HorseAudio& Horses() const { return horses_; }
    const CrowdAudio& Crowd() const { return crowd_; }
    Kit::Audio::AudioSource* Environment() const { return environment_; }
    Kit::Audio::AudioSource* RaceEvents() const { return raceEvents_; }
    Kit::Audio::AudioSource* Ui() const { return ui_; }
    // The cue clips (every cue but the cheers).
    const std::map<AudioCue, ClipPtr>& Clips() const { return clips_; }
    // What the manager synthesised (released with it).
    const std::vector<ClipPtr>& Owned() const { return owned_; }
    double FinishedAt() const { return finishedAt_; }

    // The frame's work, with an explicit step (Update calls it with the frame time).
    void Step(float deltaTime);
    // The hoof layer with this frame's hoof time step and the nearest runner's speed and distance.
    void TickHorses(float dt, float speed, float distance);
    // The crowd layers with the plain frame time.
    void TickCrowd(float dt, RacePhase phase, float excitement, double sinceFinished);
    double SinceFinished() const { return sinceFinished_; }

protected:
    void Update() override { Step(FrameDelta()); }
    void OnDestroy() override;

private:
    static float FrameDelta();
    void Build(const IRacePresenter* presenter, const RaceAudioProfile* profile);
    Kit::Audio::AudioSource& Player(const char* name, bool loop);
    ClipPtr Synthesised(const std::string& name, std::vector<float> samples);
    void OnEvent(const PresentationEvent& event);
    void StartCheer(AudioCue cue, float level);
    void TickCheer();

    const IRacePresenter* presenter_ = nullptr;
    RaceAudioProfile profile_ = RaceAudioProfile::Horses();
    bool horsePresenter_ = true;
    AudioMixSettings* mix_ = nullptr;
    Kit::Audio::AudioSource* environment_ = nullptr;
    Kit::Audio::AudioSource* raceEvents_ = nullptr;
    Kit::Audio::AudioSource* ui_ = nullptr;
    HorseAudio horses_;
    CrowdAudio crowd_;
    std::map<AudioCue, ClipPtr> clips_;
    std::vector<ClipPtr> owned_;
    std::vector<AudioCue> playedCues_;
    double finishedAt_ = std::numeric_limits<double>::quiet_NaN();
    double sinceFinished_ = 0;
    Kit::Subscription subscription_;
};

}  // namespace Games::HorseRacing
