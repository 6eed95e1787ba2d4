/*
 * Tests race sound from stored volume settings to the players in the scene. AudioMixSettings holds
 * the master volume and on/off switch, RaceAudioMap turns presentation events into cues with a
 * level and category, and two models turn speed, distance, phase and excitement into hoof rates
 * and loudness. RaceAudioManager brings these together: it listens to the presenter's events,
 * records the cues it plays and adjusts its looping layers on each step. Most manager tests build
 * a Scene and then either raise events, play cues or tick one part directly.
 */
#include <gtest/gtest.h>

#include "RaceAudioTestPresenter.h"
#include "games/racing/presentation/ProceduralAudio.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "kit/audio/AudioSystem.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Services::MemoryKeyValueStore;
using C = AudioCue;

// A world object, a presenter and the audio manager that joins them. The manager is created in the
// constructor body because it needs both members built first. Without a profile the manager uses
// its default one, which has horse hooves.
struct Scene {
    explicit Scene(const RaceAudioProfile* profile = nullptr, uint64_t seed = 20261001) : presenter(seed) {
        presenter.audio = &RaceAudioManager::Create(root, &presenter, profile);
    }
    Kit::SceneObject& root = Kit::SceneObject::Create("RaceWorld");
    Testing::TestPresenter presenter;
    RaceAudioManager& audio() { return *presenter.audio; }
};

TEST(AudioMixSettingsTest, StoredAsWholePercentUnderThePlatformKeys) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    AudioMixSettings defaults(store);
    EXPECT_FLOAT_EQ(defaults.Master(), 0.8f);
    EXPECT_TRUE(defaults.Enabled());
    // Percentages round half to even: 12.5 becomes 12 and 55.5 becomes 56. Values outside 0 to 1
    // are clamped before they are stored.
    for (auto [set, stored] : std::initializer_list<std::pair<float, int64_t>>{
             {0.125f, 12}, {0.555f, 56}, {1.7f, 100}, {-0.2f, 0}, {0.5f, 50}}) {
        defaults.SetMaster(set);
        // The fallback of -1 is not a possible percentage, so a key that was never written cannot
        // pass.
        EXPECT_EQ(store->GetLong("platform.audio.master", -1), stored) << set;
    }
    defaults.SetEnabled(false);
    EXPECT_EQ(store->GetLong("platform.audio.enabled", -1), 0);

    // Stored values may be out of range or of the wrong type. A new settings object clamps 150 to
    // full volume and falls back to the default of 0.8 for text, while the separate enabled flag
    // keeps its stored value.
    store->SetLong("platform.audio.master", 150);
    EXPECT_FLOAT_EQ(AudioMixSettings(store).Master(), 1.0f);
    store->SetString("platform.audio.master", "loud");
    EXPECT_FLOAT_EQ(AudioMixSettings(store).Master(), 0.8f);
    EXPECT_FALSE(AudioMixSettings(store).Enabled());

    // Without a store the settings still work, held in memory alone.
    AudioMixSettings none(nullptr);
    none.SetMaster(0.3f);
    EXPECT_FLOAT_EQ(none.Master(), 0.3f);
}

TEST(AudioMixSettingsTest, TheSharedSettingsReadThePlatformStoreOnce) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    store->SetLong("platform.audio.master", 40);
    Korvessa::Services::PlatformServices::Override(store);
    EXPECT_FLOAT_EQ(AudioMixSettings::Current().Master(), 0.4f);
    // A later change in the store is not picked up, because the shared settings keep the value
    // they first read. Changes must go through SetMaster, which updates both.
    store->SetLong("platform.audio.master", 90);
    EXPECT_FLOAT_EQ(AudioMixSettings::Current().Master(), 0.4f);
    AudioMixSettings::Current().SetMaster(0.5f);
    EXPECT_EQ(store->GetLong("platform.audio.master", -1), 50);
    // Volumes by category: Go at 0.9 × 1.0 × 0.5, a tap at 0.5 × 0.8 × 0.5.
    const auto& mix = AudioMixSettings::Current();
    EXPECT_FLOAT_EQ(RaceAudioMap::LevelOf(C::Go) * mix.Effective(RaceAudioMap::CategoryOf(C::Go)), 0.45f);
    EXPECT_FLOAT_EQ(RaceAudioMap::LevelOf(C::UiTap) * mix.Effective(RaceAudioMap::CategoryOf(C::UiTap)),
                    0.2f);
    EXPECT_FLOAT_EQ(mix.Layer(0.45f), 0.225f);
}

TEST(AudioMixSettingsTest, TheVolumeStepsDownByQuartersAndWrapsToFull) {
    // 0.8 steps to 0.5 rather than 0.75, and 0.3 goes to full rather than 0.25. The cycle
    // therefore never offers silence, and a volume of 0 also leads back to full.
    for (auto [from, to] : std::initializer_list<std::pair<float, float>>{{1.0f, 0.75f},
                                                                          {0.75f, 0.5f},
                                                                          {0.5f, 0.25f},
                                                                          {0.25f, 1.0f},
                                                                          {0.3f, 1.0f},
                                                                          {0.8f, 0.5f},
                                                                          {0.0f, 1.0f}})
        EXPECT_FLOAT_EQ(AudioMixSettings::NextMasterStep(from), to) << from;
    // Four presses from full come back to full.
    float master = 1;
    for (int i = 0; i < 4; ++i) master = AudioMixSettings::NextMasterStep(master);
    EXPECT_FLOAT_EQ(master, 1);
}

TEST(RaceAudioMapTest, CuesLevelsAndCategories) {
    using E = PresentationEventType;
    EXPECT_EQ(RaceAudioMap::CuesFor(E::Countdown), (std::vector<C>{C::CountdownTick}));
    EXPECT_EQ(RaceAudioMap::CuesFor(E::RaceStarted), (std::vector<C>{C::Go, C::CheerSmall}));
    EXPECT_EQ(RaceAudioMap::CuesFor(E::MajorOvertake), (std::vector<C>{C::CheerSmall}));
    EXPECT_EQ(RaceAudioMap::CuesFor(E::CloseFinish), (std::vector<C>{C::CheerMedium}));
    EXPECT_EQ(RaceAudioMap::CuesFor(E::Finish), (std::vector<C>{C::FinishBell, C::CheerBig}));
    EXPECT_EQ(RaceAudioMap::CuesFor(E::Winner), (std::vector<C>{C::WinnerFanfare, C::CheerBig}));
    // Values outside the enums are accepted: an unknown event has no cues, and an unknown cue gets
    // level 0.9 in the Race category.
    EXPECT_TRUE(RaceAudioMap::CuesFor(static_cast<E>(9)).empty());
    EXPECT_EQ(RaceAudioMap::CategoryOf(C::CheerBig), AudioCategory::Crowd);
    EXPECT_EQ(RaceAudioMap::CategoryOf(C::ResultsOpen), AudioCategory::UI);
    EXPECT_EQ(RaceAudioMap::CategoryOf(C::GateClank), AudioCategory::Race);
    EXPECT_FLOAT_EQ(RaceAudioMap::LevelOf(C::GateClank), 0.8f);
    EXPECT_FLOAT_EQ(RaceAudioMap::LevelOf(static_cast<C>(77)), 0.9f);
    EXPECT_EQ(RaceAudioMap::CategoryOf(static_cast<C>(77)), AudioCategory::Race);
}

TEST(RaceAudioModelsTest, HoofBeatsAndCrowdLevels) {
    // Below the speed threshold there are no beats. At 0.5 the rate is already 3 × 0.94, about 2.8
    // a second, so it starts with a jump rather than rising from zero.
    EXPECT_EQ(HoofAudioModel::BeatsPerSecond(0.4f), 0);
    EXPECT_FLOAT_EQ(HoofAudioModel::BeatsPerSecond(18), 7.2f);
    EXPECT_FLOAT_EQ(HoofAudioModel::BeatsPerSecond(0.5f), 3 * (0.9f + 1.5f * 0.5f / 18));
    EXPECT_FLOAT_EQ(HoofAudioModel::Volume(18, 1.6f), 1);
    EXPECT_FLOAT_EQ(HoofAudioModel::Volume(18, 11.2f), 0.5f);
    // Half the full speed gives half the volume, and a negative distance counts as close by
    // instead of raising the volume above that.
    EXPECT_FLOAT_EQ(HoofAudioModel::Volume(9, -3), 0.5f);
    EXPECT_EQ(HoofAudioModel::Volume(0.3f, 0), 0);
    EXPECT_FLOAT_EQ(CrowdAudioModel::AmbientLevel(RacePhase::Countdown, 1, 0), 0.25f);
    EXPECT_FLOAT_EQ(CrowdAudioModel::AmbientLevel(RacePhase::Running, 0.5f, 0), 0.6f);
    // Four seconds after the finish the running level of 0.6 has halved, and at eight seconds it
    // is gone.
    EXPECT_FLOAT_EQ(CrowdAudioModel::AmbientLevel(RacePhase::Finished, 0.5f, 4), 0.3f);
    EXPECT_EQ(CrowdAudioModel::AmbientLevel(RacePhase::Finished, 1, 8), 0);
    // Half the excitement gives 0.225, a quarter of the 0.9 reached at full excitement, so the
    // close crowd comes in late compared with the ambience.
    EXPECT_FLOAT_EQ(CrowdAudioModel::CloseLevel(RacePhase::Running, 0.5f, 0), 0.225f);
    EXPECT_EQ(CrowdAudioModel::CloseLevel(RacePhase::Ready, 1, 0), 0);
}

TEST(RaceAudioManagerTest, BuildsItsPlayersAndSynthesisesWhatIsNotRecorded) {
    Scene scene;
    RaceAudioManager& audio = scene.audio();
    EXPECT_EQ(audio.Owner().Name(), "Race audio");
    for (const char* name : {"Environment", "Hoof beats", "Gallop recording", "Crowd ambience", "Crowd close",
                             "Crowd cheer", "Race events", "UI"})
        EXPECT_NE(audio.Owner().FindDescendant(name), nullptr) << name;
    std::vector<std::string> owned;
    for (const auto& clip : audio.Owned()) owned.push_back(clip->Name());
    // The order is part of the check, and the release test below relies on the wind being first.
    EXPECT_EQ(owned, (std::vector<std::string>{"Wind", "Cheer", "Hoof", "Crowd", "Countdown", "Go", "Finish",
                                               "Winner", "GateClank", "Tap", "CameraSwitch", "Results"}));
    EXPECT_EQ(audio.Clips().size(), 8u);
    EXPECT_EQ(audio.Environment()->Clip()->Name(), "Wind");
    EXPECT_TRUE(audio.Environment()->Loop());
    EXPECT_TRUE(audio.Environment()->IsPlaying());
    EXPECT_EQ(audio.Crowd().Ambience->Clip()->Name(), "Crowd");
    EXPECT_FALSE(audio.Horses().HasRecording());
    // Nothing is synthesised for the close crowd, so its player has no clip when there is no
    // recording.
    EXPECT_EQ(audio.Crowd().Close->Clip(), nullptr);
    EXPECT_EQ(audio.Crowd().Big.size(), 1u);
    EXPECT_EQ(audio.Horses().Clip->Samples(), 3087) << "a hoof beat, not a paw";
    EXPECT_EQ(audio.Profile().HoofLoudness, 1.4f);
}

TEST(RaceAudioManagerTest, AKnownRacePlaysItsCuesInOrder) {
    Scene scene;
    // The whole race at 30 frames a second, to well past the winner.
    for (int frame = 0; frame < 30 * 80; ++frame) scene.presenter.Frame(1.0f / 30);
    std::vector<C> expected{C::CountdownTick, C::CountdownTick, C::CountdownTick, C::Go, C::CheerSmall};
    for (const auto& e : scene.presenter.Events()->Timeline())
        if (e.Type != PresentationEventType::RaceStarted)
            for (C cue : RaceAudioMap::CuesFor(e.Type)) expected.push_back(cue);
    EXPECT_EQ(scene.audio().PlayedCues(), expected);
    EXPECT_EQ(std::vector<C>(expected.end() - 4, expected.end()),
              (std::vector<C>{C::FinishBell, C::CheerBig, C::WinnerFanfare, C::CheerBig}));
}

TEST(RaceAudioManagerTest, DogsHearTheGateBeforeTheGoAndPawFalls) {
    Scene dogs(&RaceAudioProfile::Dogs());
    const PresentationEvent start(PresentationEventType::RaceStarted, 0, 0.7f, 0);
    // Raises the event directly, so the cues can be checked without playing a race up to its
    // start.
    dogs.presenter.Events()->Raised().Raise(start);
    EXPECT_EQ(dogs.audio().PlayedCues(), (std::vector<C>{C::GateClank, C::Go, C::CheerSmall}));
    EXPECT_EQ(dogs.audio().Horses().Clip->Samples(), 1544);
    Scene horses;
    horses.presenter.Events()->Raised().Raise(start);
    EXPECT_EQ(horses.audio().PlayedCues(), (std::vector<C>{C::Go, C::CheerSmall}));
}

TEST(RaceAudioManagerTest, WithTheSoundOffCuesAreListedButSilent) {
    // Replaces the shared settings with ones that have no store, so switching the sound off is not
    // saved anywhere.
    AudioMixSettings::Override(std::make_shared<AudioMixSettings>(nullptr));
    AudioMixSettings::Current().SetEnabled(false);
    Scene scene;
    for (C cue : {C::Go, C::UiTap, C::CheerBig}) scene.audio().Play(cue);
    EXPECT_EQ(scene.audio().PlayedCues(), (std::vector<C>{C::Go, C::UiTap, C::CheerBig}));
    EXPECT_EQ(scene.audio().RaceEvents()->OneShotsPlaying(), 0);
    EXPECT_EQ(scene.audio().Ui()->OneShotsPlaying(), 0);
    EXPECT_FALSE(scene.audio().Crowd().Cheer->IsPlaying());
    // Layer volumes are set during a step, so one is needed before they can be read.
    scene.audio().Step(0.1f);
    EXPECT_EQ(scene.audio().Environment()->Volume(), 0);
    EXPECT_TRUE(scene.audio().Environment()->IsPlaying()) << "layers keep running at volume 0";
    AudioMixSettings::Current().SetEnabled(true);
    scene.audio().Play(C::Go);
    // Exactly one: cues played while the sound was off are not caught up later.
    EXPECT_EQ(scene.audio().RaceEvents()->OneShotsPlaying(), 1);
    scene.audio().Step(0.1f);
    EXPECT_FLOAT_EQ(scene.audio().Environment()->Volume(), 0.8f * 0.45f);
}

TEST(RaceAudioManagerTest, HoofBeatsFollowTheNearestRunnerAtMostTwoAFrame) {
    Scene scene;
    RaceAudioManager& audio = scene.audio();
    // One second of hoof time at 7.2 beats a second: two beats, and the backlog is dropped.
    audio.TickHorses(1, 18, 1);
    EXPECT_EQ(audio.Horses().Beats, 2);
    EXPECT_EQ(audio.Horses().Accumulator, 0);
    EXPECT_FLOAT_EQ(audio.Horses().LastBeatsPerSecond, 7.2f);
    EXPECT_FLOAT_EQ(audio.Horses().LastVolume, 1);
    // Short frames: one beat every 1 / 7.2 s.
    for (int i = 0; i < 72; ++i) audio.TickHorses(0.1f, 18, 1);
    EXPECT_NEAR(audio.Horses().Beats, 2 + 51, 1);
    // A runner standing still is silent and the accumulator clears.
    audio.TickHorses(0.5f, 0.3f, 1);
    EXPECT_EQ(audio.Horses().LastVolume, 0);
    EXPECT_EQ(audio.Horses().Accumulator, 0);
    const int32_t beats = audio.Horses().Beats;
    // A frame of zero length, as in a pause, adds no beat even at full speed.
    audio.TickHorses(0, 18, 1);
    EXPECT_EQ(audio.Horses().Beats, beats);
}

TEST(RaceAudioManagerTest, TheCrowdSwellsWithExcitementAndFadesAfterTheFinish) {
    Scene scene;
    RaceAudioManager& audio = scene.audio();
    // Four seconds of ticks, because the level moves towards its target at a limited rate and
    // needs time to arrive.
    for (int i = 0; i < 40; ++i) audio.TickCrowd(0.1f, RacePhase::Running, 1, 0);
    EXPECT_FLOAT_EQ(audio.Crowd().AmbientLevel, 0.9f);
    EXPECT_FLOAT_EQ(audio.Crowd().CloseLevel, 0.9f);
    EXPECT_FLOAT_EQ(audio.Crowd().Ambience->Volume(), 0.9f * 0.8f * 0.8f * 0.7f);
    audio.TickCrowd(0.1f, RacePhase::Finished, 1, 8);
    EXPECT_NEAR(audio.Crowd().AmbientLevel, 0.84f, 1e-5f) << "at most 0.6 a second";
    // Twenty more steps of 0.06 could take off 1.2, more than the 0.84 left, so the level must
    // stop at exactly 0 and not go below.
    for (int i = 0; i < 20; ++i) audio.TickCrowd(0.1f, RacePhase::Finished, 1, 8);
    EXPECT_EQ(audio.Crowd().AmbientLevel, 0);
    EXPECT_EQ(audio.Crowd().CloseLevel, 0);
}

TEST(RaceAudioManagerTest, ANewCheerReplacesTheRunningOne) {
    Scene scene;
    RaceAudioManager& audio = scene.audio();
    audio.Play(C::CheerBig);
    EXPECT_TRUE(audio.Crowd().Cheer->IsPlaying());
    EXPECT_EQ(audio.Crowd().Cheer->Clip()->Name(), "Cheer");
    // The pitch varies at random by up to 4% around 0.92, so the check allows about 0.883 to
    // 0.957.
    EXPECT_NEAR(audio.Crowd().Cheer->Pitch(), 0.92f, 0.92f * 0.04f + 1e-5f);
    // The synthesised cheer is 2.8 s: a big cheer is cut to what the clip holds.
    EXPECT_DOUBLE_EQ(audio.Crowd().CheerLength, ProceduralAudio::Buffer(2.8f).size() / 22050.0);
    EXPECT_EQ(audio.Crowd().CheerLevel, 1.0f);
    // Played while the big cheer is still running. Both share one player, so level and pitch must
    // now be those of the small cheer.
    audio.Play(C::CheerSmall);
    EXPECT_FLOAT_EQ(audio.Crowd().CheerLevel, 0.45f);
    EXPECT_NEAR(audio.Crowd().Cheer->Pitch(), 1.12f, 1.12f * 0.04f + 1e-5f);
}

TEST(RaceAudioManagerTest, ReleasesWhatItMadeWhenDestroyed) {
    Scene scene;
    // A weak pointer does not keep the clip alive, so it expires only when the manager and its
    // players have all let go.
    std::weak_ptr<Kit::Audio::AudioClip> wind = scene.audio().Owned().front();
    EXPECT_FALSE(scene.audio().Owned().empty());
    Kit::SceneObject::DestroyImmediate(scene.root);
    EXPECT_TRUE(wind.expired());
    // A handler left on the presenter's events would be called on a destroyed manager at the next
    // event.
    EXPECT_FALSE(scene.presenter.Events()->Raised().HasSubscribers());
}

}  // namespace
