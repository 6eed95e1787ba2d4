/*
 * Works out how loud each race sound is and which cues a show event triggers. The player's master
 * level and switch live in one shared settings object, which reads the store once when built and
 * writes back on each setter call, so later changes made directly in the store are not seen. The
 * cue maps and the hoof and crowd curves are stateless: the same arguments give the same answer.
 * The curves return levels before the player's settings are applied; Effective and Layer bring
 * those in.
 */
#include "games/racing/presentation/RaceAudioMix.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/HorseGaitModel.h"
#include "kit/core/StaticResets.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace Games::HorseRacing {
namespace {

// Empty until Current is first called, and again after Reset or an Override with null; the next
// Current then builds a new one from the store.
std::shared_ptr<AudioMixSettings> g_current;

}  // namespace

const RaceAudioProfile& RaceAudioProfile::Horses() {
    // Positional values in field order: beat rate, pitch, herd recording, gate clank, paw sound,
    // hoof loudness. Reordering the fields in the header would silently change both presets.
    static const RaceAudioProfile horses{1, 1, true, false, false, 1.4f};
    return horses;
}

const RaceAudioProfile& RaceAudioProfile::Dogs() {
    static const RaceAudioProfile dogs{1.35f, 1.45f, false, true, true, 1};
    return dogs;
}

AudioMixSettings::AudioMixSettings(std::shared_ptr<Korvessa::Services::IKeyValueStore> store)
    : store_(std::move(store)) {
    // Without a store, or with a key absent, the member defaults stand: master 0.8 and sound on.
    if (!store_) return;
    // Stored as percent, so 80 becomes 0.8; a stored 250 is clamped to 1.
    if (store_->HasKey(MasterKey))
        master_ = std::clamp(static_cast<float>(store_->GetLong(MasterKey, 80)) / 100.0f, 0.0f, 1.0f);
    if (store_->HasKey(EnabledKey)) enabled_ = store_->GetLong(EnabledKey, 1) != 0;
}

// The reference is good only while the settings object is held, so don't keep it across Override
// or Reset.
AudioMixSettings& AudioMixSettings::Current() {
    if (!g_current)
        g_current = std::make_shared<AudioMixSettings>(Korvessa::Services::PlatformServices::StoreShared());
    return *g_current;
}

void AudioMixSettings::Override(std::shared_ptr<AudioMixSettings> settings) {
    g_current = std::move(settings);
}

void AudioMixSettings::Reset() { g_current.reset(); }
KIT_STATIC_RESET(AudioMixSettings::Reset);

void AudioMixSettings::SetMaster(float master) {
    // NaN counts as silence rather than reaching the store as a random number.
    master_ = std::isnan(master) ? 0.0f : std::clamp(master, 0.0f, 1.0f);
    // Only the stored copy is rounded: 0.333 stays in memory but is saved as 33 and comes back as
    // 0.33 on the next load.
    if (store_) store_->SetLong(MasterKey, static_cast<int64_t>(std::nearbyint(master_ * 100.0f)));
}

// The thresholds lie between the steps, so a small float error in a reloaded level can't repeat or
// skip one. The default 0.8 is not above 0.9 and therefore goes to 0.5.
float AudioMixSettings::NextMasterStep(float master) {
    if (master > 0.9f) return 0.75f;
    if (master > 0.6f) return 0.5f;
    if (master > 0.4f) return 0.25f;
    return 1.0f;
}

void AudioMixSettings::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (store_) store_->SetLong(EnabledKey, enabled ? 1 : 0);
}

float AudioMixSettings::CategoryVolume(AudioCategory category) {
    switch (category) {
        case AudioCategory::Horses:
            return 0.8f;
        case AudioCategory::Crowd:
            return 0.7f;
        case AudioCategory::UI:
            return 0.8f;
        case AudioCategory::Race:
        default:
            return 1.0f;
    }
}

// With master at 0.8, UI sounds get 0.8 × 0.8 = 0.64.
float AudioMixSettings::Effective(AudioCategory category) const {
    return enabled_ ? CategoryVolume(category) * master_ : 0.0f;
}

std::vector<AudioCue> RaceAudioMap::CuesFor(PresentationEventType type) {
    switch (type) {
        case PresentationEventType::Countdown:
            return {AudioCue::CountdownTick};
        case PresentationEventType::RaceStarted:
            return {AudioCue::Go, AudioCue::CheerSmall};
        case PresentationEventType::MajorOvertake:
            return {AudioCue::CheerSmall};
        case PresentationEventType::FinalSprint:
        case PresentationEventType::CloseFinish:
            return {AudioCue::CheerMedium};
        case PresentationEventType::Finish:
            return {AudioCue::FinishBell, AudioCue::CheerBig};
        case PresentationEventType::Winner:
            return {AudioCue::WinnerFanfare, AudioCue::CheerBig};
    }
    // Reached only by a value outside the cases above, which plays nothing.
    return {};
}

AudioCategory RaceAudioMap::CategoryOf(AudioCue cue) {
    switch (cue) {
        case AudioCue::CheerSmall:
        case AudioCue::CheerMedium:
        case AudioCue::CheerBig:
            return AudioCategory::Crowd;
        case AudioCue::UiTap:
        case AudioCue::CameraSwitch:
        case AudioCue::ResultsOpen:
            return AudioCategory::UI;
        // A cue not listed above counts as a race sound, at category volume 1.
        default:
            return AudioCategory::Race;
    }
}

float RaceAudioMap::LevelOf(AudioCue cue) {
    switch (cue) {
        case AudioCue::CountdownTick:
            return 0.5f;
        case AudioCue::CheerSmall:
            return 0.45f;
        case AudioCue::CheerMedium:
            return 0.7f;
        case AudioCue::CheerBig:
            return 1.0f;
        case AudioCue::UiTap:
        case AudioCue::CameraSwitch:
        case AudioCue::ResultsOpen:
            return 0.5f;
        case AudioCue::GateClank:
            return 0.8f;
        default:
            return 0.9f;
    }
}

float HoofAudioModel::BeatsPerSecond(float speed) {
    if (speed < 0.5f) return 0;
    // Three beats to a gait cycle: 2 cycles a second give 6 beats.
    return static_cast<float>(BeatsPerCycle) * HorseGaitModel::CycleHz(speed);
}

float HoofAudioModel::Volume(float speed, float distance) {
    if (speed < 0.5f) return 0;
    // Full loudness up to a distance of 1.6, where 1.2 / 1.2 = 1, then falling: at 8 it is 1.2 / 2
    // = 0.6. A negative distance counts as 0.
    const float near = std::min(1.0f, 1.2f / (1 + 0.125f * std::max(0.0f, distance)));
    return std::clamp(near * HorseGaitModel::Speed01(speed), 0.0f, 1.0f);
}

float CrowdAudioModel::AmbientLevel(RacePhase phase, float excitement, double sinceFinished) {
    // Excitement 0 gives 0.3 and 0.5 gives 0.6, so a running race keeps some crowd murmur.
    const float running = std::clamp(0.3f + 0.6f * excitement, 0.0f, 1.0f);
    switch (phase) {
        case RacePhase::Running:
            return running;
        case RacePhase::Finished:
            // Fades linearly over 8 seconds: 2 seconds after the finish 0.75 of the level is left.
            // The min stops the factor going negative later on.
            return running * static_cast<float>(1 - std::min(1.0, sinceFinished / FadeOutSeconds));
        default:
            return 0.25f;
    }
}

float CrowdAudioModel::CloseLevel(RacePhase phase, float excitement, double sinceFinished) {
    // Squaring holds close shouting back until the race is tense: 0.5 gives 0.225, 1 gives 0.9.
    // There is no clamp here, so that range relies on excitement staying within 0..1.
    const float level = excitement * excitement * 0.9f;
    switch (phase) {
        case RacePhase::Running:
            return level;
        case RacePhase::Finished:
            return level * static_cast<float>(1 - std::min(1.0, sinceFinished / FadeOutSeconds));
        default:
            return 0;
    }
}

}  // namespace Games::HorseRacing
