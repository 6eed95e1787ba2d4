#pragma once
// What the race sound is made of and how loud: the cue and category names, which cues each show
// moment plays, each cue's level, the horse and dog presets, the hoof-beat and crowd-level curves,
// and the player's master volume and sound switch kept in the device's store under the platform's
// keys (shared by the whole app).

#include <cstdint>
#include <memory>
#include <vector>

#include "games/racing/engine/RaceLifecycle.h"
#include "games/racing/presentation/PresentationEvent.h"

namespace Korvessa::Services {
class IKeyValueStore;
}

namespace Games::HorseRacing {

enum class AudioCategory : int32_t { Race = 0, Horses = 1, Crowd = 2, UI = 3 };

enum class AudioCue : int32_t {
    CountdownTick = 0,
    Go = 1,
    FinishBell = 2,
    WinnerFanfare = 3,
    CheerSmall = 4,
    CheerMedium = 5,
    CheerBig = 6,
    UiTap = 7,
    CameraSwitch = 8,
    ResultsOpen = 9,
    GateClank = 10,
};

class RaceAudioProfile {
public:
    float BeatRateScale = 1;
    float PitchScale = 1;
    bool UseHerdRecording = true;
    bool GateClank = false;
    bool PawSound = false;
    float HoofLoudness = 1;

    static const RaceAudioProfile& Horses();
    static const RaceAudioProfile& Dogs();
};

class AudioMixSettings {
public:
    static constexpr const char* MasterKey = "platform.audio.master";
    static constexpr const char* EnabledKey = "platform.audio.enabled";

    // Reads both keys; no store: defaults, nothing written.
    explicit AudioMixSettings(std::shared_ptr<Korvessa::Services::IKeyValueStore> store);

    // Made on first use over the platform's store, then kept for the process.
    static AudioMixSettings& Current();
    static void Override(std::shared_ptr<AudioMixSettings> settings);
    static void Reset();

    float Master() const { return master_; }
    // Clamped to 0..1; stored as whole percent (halves to even).
    void SetMaster(float master);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The volume button's cycle 100, 75, 50, 25, 100 %; a level between steps goes to the next
    // lower one, anything at or below 40 % back to full.
    static float NextMasterStep(float master);

    static float CategoryVolume(AudioCategory category);
    // 0 with the sound off, else the category's volume times Master.
    float Effective(AudioCategory category) const;
    // Master × factor, or 0 with the sound off (the continuous layers).
    float Layer(float factor) const { return enabled_ ? master_ * factor : 0.0f; }

private:
    std::shared_ptr<Korvessa::Services::IKeyValueStore> store_;
    float master_ = 0.8f;
    bool enabled_ = true;
};

class RaceAudioMap {
public:
    static std::vector<AudioCue> CuesFor(PresentationEventType type);
    static AudioCategory CategoryOf(AudioCue cue);
    static float LevelOf(AudioCue cue);
};

class HoofAudioModel {
public:
    static constexpr int32_t BeatsPerCycle = 3;
    static float BeatsPerSecond(float speed);
    static float Volume(float speed, float distanceToNearestHorse);
};

class CrowdAudioModel {
public:
    static constexpr float FadeOutSeconds = 8;
    static float AmbientLevel(RacePhase phase, float excitement, double secondsSinceFinished);
    static float CloseLevel(RacePhase phase, float excitement, double secondsSinceFinished);
};

}  // namespace Games::HorseRacing
