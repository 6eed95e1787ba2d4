/*
 * Plays the sound of a race: a constant environment bed, hoof beats, a crowd that follows the
 * excitement, and one-shot cues. Build creates the looping and one-shot players, prefers packaged
 * recordings over synthesised clips, and finally subscribes to the presentation events. Events
 * arrive in OnEvent and become cues for Play, while Step runs on the frame step and moves the
 * continuous layers towards their targets. Mixer levels are read at each use, and cheers take both
 * routes: Play starts one and TickCheer shapes it.
 */
#include "games/racing/presentation/RaceAudioManager.h"

#include <algorithm>

#include "games/racing/engine/RaceDirector.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/HorseGaitModel.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/IRacePresenter.h"
#include "games/racing/presentation/ProceduralAudio.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/presentation/RacePresentationEvents.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/Camera.h"

namespace Games::HorseRacing {
namespace {

using Kit::Audio::AudioSource;

// A random start point for clips longer than 2 s, so that loops do not all begin together.
void StartSomewhere(AudioSource& player) {
    // Stops a second short of the end: a clip of 3 s starts somewhere from 0 to 2 s.
    if (player.Clip() && player.Clip()->Length() > 2)
        player.SetTime(Kit::Random::Range(0.0f, static_cast<float>(player.Clip()->Length() - 1)));
}

// Gathers the recordings that exist. The fallback goes in only when none do, so a pool is never
// empty, which StartCheer relies on when it picks an index.
std::vector<RaceAudioManager::ClipPtr> Pool(std::initializer_list<const char*> names,
                                            const RaceAudioManager::ClipPtr& fallback) {
    std::vector<RaceAudioManager::ClipPtr> pool;
    for (const char* name : names)
        if (auto clip = AudioLibrary::Get(name)) pool.push_back(std::move(clip));
    if (pool.empty()) pool.push_back(fallback);
    return pool;
}

}  // namespace

RaceAudioManager& RaceAudioManager::Create(Kit::SceneObject& parent, const IRacePresenter* presenter,
                                           const RaceAudioProfile* profile) {
    Kit::SceneObject& object = Kit::SceneObject::Create("Race audio", &parent);
    auto& manager = object.AddComponent<RaceAudioManager>();
    manager.Build(presenter, profile);
    return manager;
}

float RaceAudioManager::FrameDelta() { return Kit::Time::DeltaTime(); }

AudioSource& RaceAudioManager::Player(const char* name, bool loop) {
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &Owner());
    auto& player = object.AddComponent<AudioSource>();
    player.SetLoop(loop);
    player.SetPriority(128);
    return player;
}

// Keeps a reference in owned_ so that generated clips last until OnDestroy has stopped the
// players. Packaged recordings are not listed there.
RaceAudioManager::ClipPtr RaceAudioManager::Synthesised(const std::string& name, std::vector<float> samples) {
    ClipPtr clip = ProceduralAudio::ToClip(name, std::move(samples));
    owned_.push_back(clip);
    return clip;
}

void RaceAudioManager::Build(const IRacePresenter* presenter, const RaceAudioProfile* profile) {
    presenter_ = presenter;
    // True when the caller gave no profile; Step uses it to choose how playback speed scales the
    // hoof beats.
    horsePresenter_ = profile == nullptr;
    profile_ = profile ? *profile : RaceAudioProfile::Horses();
    // Keeps the address rather than the levels, so the volumes are worked out from the settings at
    // the time of use.
    mix_ = &AudioMixSettings::Current();

    environment_ = &Player("Environment", true);
    ClipPtr bed = AudioLibrary::Get("breeze_birds");
    if (!bed) bed = Synthesised("Wind", ProceduralAudio::WindLoop(5, 5));
    environment_->SetClip(bed);
    StartSomewhere(*environment_);
    environment_->Play();

    // Made before the pools because it is the fallback for all three.
    const ClipPtr cheer = Synthesised("Cheer", ProceduralAudio::Cheer(2.8f, 17));

    horses_.Player = &Player("Hoof beats", false);
    horses_.Clip =
        Synthesised("Hoof", profile_.PawSound ? ProceduralAudio::Paw(9) : ProceduralAudio::Hoof(3));
    horses_.Gallop = &Player("Gallop recording", true);
    // Without the recording this player stays without a clip and the single beats carry the sound.
    // With it, the loop starts at volume zero and TickHorses fades it in.
    if (profile_.UseHerdRecording)
        if (ClipPtr gallop = AudioLibrary::Get("horses_gallop")) {
            horses_.Gallop->SetClip(gallop);
            StartSomewhere(*horses_.Gallop);
            horses_.Gallop->SetVolume(0);
            horses_.Gallop->Play();
        }

    crowd_.Ambience = &Player("Crowd ambience", true);
    crowd_.Close = &Player("Crowd close", true);
    crowd_.Cheer = &Player("Crowd cheer", false);
    ClipPtr ambience = AudioLibrary::Get("crowd_ambience");
    if (!ambience) ambience = Synthesised("Crowd", ProceduralAudio::CrowdLoop(4, 11));
    crowd_.Small = Pool({"crowd_ohhh", "crowd_shouting"}, cheer);
    crowd_.Medium = Pool({"crowd_shouting", "applause_slow"}, cheer);
    crowd_.Big = Pool({"applause_concert", "applause_hall", "crowd_shouting"}, cheer);
    crowd_.Ambience->SetClip(ambience);
    StartSomewhere(*crowd_.Ambience);
    crowd_.Ambience->SetVolume(0);
    crowd_.Ambience->Play();
    if (ClipPtr close = AudioLibrary::Get("crowd_shouting")) {
        crowd_.Close->SetClip(close);
        StartSomewhere(*crowd_.Close);
        crowd_.Close->SetVolume(0);
        crowd_.Close->Play();
    }

    raceEvents_ = &Player("Race events", false);
    ui_ = &Player("UI", false);

    // Cheer cues have no entry here, since they draw on the crowd pools instead.
    clips_[AudioCue::CountdownTick] = Synthesised("Countdown", ProceduralAudio::Countdown());
    clips_[AudioCue::Go] = Synthesised("Go", ProceduralAudio::Go());
    clips_[AudioCue::FinishBell] = Synthesised("Finish", ProceduralAudio::FinishBell());
    clips_[AudioCue::WinnerFanfare] = Synthesised("Winner", ProceduralAudio::WinnerFanfare());
    clips_[AudioCue::GateClank] = Synthesised("GateClank", ProceduralAudio::GateClank());
    clips_[AudioCue::UiTap] = Synthesised("Tap", ProceduralAudio::UiTap());
    clips_[AudioCue::CameraSwitch] = Synthesised("CameraSwitch", ProceduralAudio::CameraSwitch());
    clips_[AudioCue::ResultsOpen] = Synthesised("Results", ProceduralAudio::ResultsOpen());
    playedCues_.reserve(64);

    // Subscribed last, so an event cannot reach Play before the players and clips exist. A null
    // presenter or event source leaves the manager without event cues.
    if (presenter_ && presenter_->Events())
        subscription_ =
            presenter_->Events()->Raised().Subscribe([this](const PresentationEvent& e) { OnEvent(e); });
}

void RaceAudioManager::OnDestroy() {
    // Unsubscribing comes first, so no event can start a sound on players that are being stopped.
    subscription_.Reset();
    // Stop every voice before the samples they read go.
    for (AudioSource* player : {environment_, raceEvents_, ui_, horses_.Player, horses_.Gallop,
                                crowd_.Ambience, crowd_.Close, crowd_.Cheer})
        if (player) player->Stop();
    owned_.clear();
}

void RaceAudioManager::OnEvent(const PresentationEvent& event) {
    // The gate clank is an extra on top of the mapped cues and depends on the profile.
    if (event.Type == PresentationEventType::RaceStarted && profile_.GateClank) Play(AudioCue::GateClank);
    for (AudioCue cue : RaceAudioMap::CuesFor(event.Type)) Play(cue);
}

void RaceAudioManager::Play(AudioCue cue) {
    // A live win is hailed by the screen and by the show's winner moment: one fanfare a race.
    if (cue == AudioCue::WinnerFanfare &&
        std::find(playedCues_.begin(), playedCues_.end(), AudioCue::WinnerFanfare) != playedCues_.end())
        return;
    // Noted before the check for enabled sound, so the list holds cues asked for, heard or not. A
    // fanfare requested while sound is off still uses up the one allowed.
    playedCues_.push_back(cue);
    if (!mix_ || !mix_->Enabled()) return;
    const float level = RaceAudioMap::LevelOf(cue);
    const float volume = level * mix_->Effective(RaceAudioMap::CategoryOf(cue));
    switch (cue) {
        case AudioCue::CheerSmall:
        case AudioCue::CheerMedium:
        case AudioCue::CheerBig:
            // Cheers get the bare level because TickCheer applies the mixer on each tick, so a
            // change of settings is heard during the cheer. One-shots have it fixed when they
            // start.
            StartCheer(cue, level);
            return;
        case AudioCue::UiTap:
        case AudioCue::CameraSwitch:
        case AudioCue::ResultsOpen:
            ui_->PlayOneShot(clips_[cue], volume);
            return;
        default:
            // Looked up with find so that an unknown cue is skipped; indexing would insert an
            // empty clip.
            if (auto it = clips_.find(cue); it != clips_.end()) raceEvents_->PlayOneShot(it->second, volume);
            return;
    }
}

void RaceAudioManager::StartCheer(AudioCue cue, float level) {
    const auto& pool = cue == AudioCue::CheerSmall    ? crowd_.Small
                       : cue == AudioCue::CheerMedium ? crowd_.Medium
                                                      : crowd_.Big;
    // A smaller cheer is pitched higher and kept shorter: 2.5, 4 or 6 s are wanted.
    const float basePitch = cue == AudioCue::CheerSmall ? 1.12f : cue == AudioCue::CheerMedium ? 1.0f : 0.92f;
    const double wanted = cue == AudioCue::CheerSmall ? 2.5 : cue == AudioCue::CheerMedium ? 4.0 : 6.0;
    // The pool size serves as an exclusive upper bound, giving an index from 0 to size - 1.
    const ClipPtr& clip = pool[static_cast<size_t>(Kit::Random::Range(0, static_cast<int32_t>(pool.size())))];
    AudioSource& player = *crowd_.Cheer;
    // There is one cheer player, so a new cheer cuts off the one before.
    player.Stop();
    player.SetClip(clip);
    player.SetPitch(basePitch * Kit::Random::Range(0.96f, 1.04f));
    const double length = clip->Length();
    // Long recordings start at a random point at least 7 s before their end, leaving room for the
    // longest cheer: one of 20 s starts between 0 and 13 s. Shorter clips start at zero, and the
    // length is cut to what is left, so a big cheer on a clip of 2.8 s lasts 2.8 s, not 6.
    const double start = length > 8 ? Kit::Random::Range(0.0f, static_cast<float>(length - 7)) : 0.0;
    player.SetTime(start);
    crowd_.CheerLength = std::min(wanted, length - start);
    crowd_.CheerStart = Kit::Time::ScaledTime();
    crowd_.CheerLevel = level;
    // Starts silent; TickCheer raises it along the envelope.
    player.SetVolume(0);
    player.Play();
}

void RaceAudioManager::Step(float dt) {
    if (!presenter_ || !presenter_->Director() || !mix_) return;
    const RaceDirector& director = *presenter_->Director();
    const double now = Kit::Time::ScaledTime();
    if (director.Phase() == RacePhase::Finished) {
        // NaN means the finish has not been seen yet. Only the first finished tick sets the time,
        // and the crowd levels then depend on the time since.
        if (std::isnan(finishedAt_)) finishedAt_ = now;
        sinceFinished_ = now - finishedAt_;
    }
    environment_->SetVolume(mix_->Layer(0.45f));

    // Without a camera the distances are measured from the origin.
    Kit::Vector3 listener{0, 0, 0};
    if (const RaceCameraRig* rig = presenter_->CameraRig(); rig && rig->Camera())
        listener = rig->Camera()->Transform().Position();
    float speed = 0, distance = 99;
    const auto controllers = presenter_->Controllers();
    const auto& frame = director.Frame();
    int32_t nearest = -1;
    for (size_t i = 0; i < controllers.size(); ++i) {
        const float d = (controllers[i].LastSample().Position - listener).Magnitude();
        // The first runner is taken whatever its distance, even beyond the initial 99; after that
        // only a strictly nearer one replaces it, so ties go to the earlier.
        if (nearest < 0 || d < distance) {
            nearest = static_cast<int32_t>(i);
            distance = d;
        }
    }
    if (nearest >= 0) {
        const auto lane = static_cast<size_t>(controllers[static_cast<size_t>(nearest)].Lane());
        // Controllers and frame entries are matched by lane, not by list position. A lane outside
        // the frame counts as standing still.
        speed = lane < frame.Horses.size() ? static_cast<float>(frame.Horses[lane].Speed) : 0.0f;
    }
    const double playback = director.PlaybackSpeed();
    // Beats follow the playback speed, but the crowd below gets the plain frame step. At a
    // playback of 1.7, the step is 1.18 × dt without a custom profile and 1.7 × dt with one.
    const auto hoofStep = static_cast<float>(dt * (horsePresenter_ ? playback / 1.7 * 1.18 : playback));
    TickHorses(hoofStep, speed, distance);

    const CrowdController* crowd = presenter_->Crowd();
    TickCrowd(dt, director.Phase(), crowd ? crowd->Excitement() : 0.0f, sinceFinished_);
    TickCheer();
}

void RaceAudioManager::TickHorses(float dt, float speed, float distance) {
    HorseAudio& h = horses_;
    h.LastBeatsPerSecond = HoofAudioModel::BeatsPerSecond(speed) * profile_.BeatRateScale;
    h.LastVolume = HoofAudioModel::Volume(speed, distance);
    const float layer = mix_->Layer(0.8f);
    if (h.HasRecording()) {
        // Capped at 1 before the mixer layer is applied. The volume then moves by at most 2 per
        // second of the scaled step, which avoids jumps when the nearest runner changes, and a
        // negative step counts as zero.
        const float target = std::min(1.0f, h.LastVolume * 0.9f * profile_.HoofLoudness) * layer;
        h.Gallop->SetVolume(Kit::Mathf::MoveTowards(h.Gallop->Volume(), target, 2 * std::max(0.0f, dt)));
        h.Gallop->SetPitch(0.88f + 0.2f * HorseGaitModel::Speed01(speed));
    }
    if (dt <= 0 || h.LastBeatsPerSecond <= 0) {
        // A part beat left from before a stop is dropped, so the next run starts its rhythm from
        // zero.
        h.Accumulator = 0;
        return;
    }
    // Counts beats due as a fraction: at 8 beats per second and a step of 0.05 s, each tick adds
    // 0.4 and the first beat sounds on the third tick, leaving 0.2.
    h.Accumulator += h.LastBeatsPerSecond * dt;
    // At most two beats sound in a tick, so a long frame does not fire a burst. From 3.4, two play
    // and 1.4 carries over; from 4.5, the 2.5 left exceeds 2 and is thrown away below.
    for (int beat = 0; beat < 2 && h.Accumulator >= 1; ++beat) {
        h.Accumulator -= 1;
        h.Player->SetPitch(Kit::Random::Range(0.88f, 1.12f) * profile_.PitchScale);
        const float variation = Kit::Random::Range(0.8f, 1.0f);
        // Over the gallop recording the single beats drop to 0.4 of their volume and serve as
        // accents. The random pitch and volume keep repeats of the one clip from sounding
        // identical.
        h.Player->PlayOneShot(h.Clip, (h.HasRecording() ? 0.4f : 1.0f) * h.LastVolume *
                                          profile_.HoofLoudness * variation * layer);
        ++h.Beats;
    }
    if (h.Accumulator > 2) h.Accumulator = 0;
}

void RaceAudioManager::TickCrowd(float dt, RacePhase phase, float excitement, double sinceFinished) {
    CrowdAudio& c = crowd_;
    const float ambient = CrowdAudioModel::AmbientLevel(phase, excitement, sinceFinished);
    // The level glides at 0.6 per second, so going from 0 to 1 takes about 1.7 s; the close layer,
    // at 0.8 per second, takes 1.25 s. The mixer is applied after the glide, so a settings change
    // acts at once.
    c.AmbientLevel = Kit::Mathf::MoveTowards(c.AmbientLevel, ambient, 0.6f * dt);
    c.Ambience->SetVolume(c.AmbientLevel * 0.8f * mix_->Layer(0.7f));
    const float close = CrowdAudioModel::CloseLevel(phase, excitement, sinceFinished);
    c.CloseLevel = Kit::Mathf::MoveTowards(c.CloseLevel, close, 0.8f * dt);
    if (c.Close->Clip()) c.Close->SetVolume(c.CloseLevel * 0.7f * mix_->Layer(0.7f));
}

void RaceAudioManager::TickCheer() {
    CrowdAudio& c = crowd_;
    if (!c.Cheer->IsPlaying()) return;
    const double elapsed = Kit::Time::ScaledTime() - c.CheerStart;
    // Ends the cheer at its planned length, even if the recording has more to play.
    if (elapsed >= c.CheerLength) {
        c.Cheer->Stop();
        return;
    }
    // Rises over 0.4 s and falls over the last 1.2 s. A cheer of 2.5 s is full from 0.4 to 1.3 s
    // and at half level at 1.9 s. The check above keeps the falling factor positive.
    const double envelope = std::min(1.0, elapsed / 0.4) * std::min(1.0, (c.CheerLength - elapsed) / 1.2);
    c.Cheer->SetVolume(static_cast<float>(envelope) * c.CheerLevel * mix_->Layer(0.7f));
}

}  // namespace Games::HorseRacing
