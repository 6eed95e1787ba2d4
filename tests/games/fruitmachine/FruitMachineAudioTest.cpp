/*
 * Runs the cabinet's audio component on a null output with 10 ms frames, both with its synthesised
 * sounds and with short recordings written to a temporary folder. The tests trigger sounds, step
 * frames, and then ask the named sources and the component's own clock and state what happened.
 * Recordings are put in the resource overlay before the component starts, so a test that needs
 * them creates them ahead of Machine::Start. Settings go to an in-memory store installed through
 * PlatformServices.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "games/fruitmachine/cabinet/FruitMachineAudio.h"
#include "games/fruitmachine/rules/FruitTypes.h"
#include "kit/audio/AudioSource.h"
#include "kit/audio/AudioSystem.h"
#include "kit/audio/NullAudioBackend.h"
#include "kit/audio/Wav.h"
#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/testing/Driver.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::FruitMachine;
namespace fs = std::filesystem;

// A machine on the null audio output, stepped 10 ms a frame.
struct Machine {
    Kit::Testing::Driver frames{0.01};
    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    // Null until Start has run. The scene object holds the component, and this is only a pointer
    // to it.
    FruitMachineAudio* audio = nullptr;

    // The store is replaced before the component exists, so the settings and the mute flag are
    // read from and written to memory from the beginning.
    Machine() { Korvessa::Services::PlatformServices::Override(store); }
    void Start() {
        Kit::SceneObject& object = Kit::SceneObject::Create("Screen");
        audio = &object.AddComponent<FruitMachineAudio>();
        // One frame is stepped so that the component has been through its start before a test uses
        // it.
        frames.Step();
    }
    // Needs Start to have run and a source of that name to exist, since both pointers are
    // dereferenced unchecked.
    Kit::Audio::AudioSource& Source(const char* name) { return *audio->Source(name); }
};

// Recordings written by the test into a resource overlay.
struct Recordings {
    TestSupport::TempDataFolder folder;
    explicit Recordings(std::initializer_list<const char*> names, float seconds = 1.f) {
        fs::create_directories(folder.Path() / "FruitAudio");
        // One channel at 22050 Hz, so the clip lasts the given seconds: 0.5 gives 11025 samples.
        // The constant 0.1 is enough, because the tests look at names, lengths and playing state
        // and not at the sound.
        const std::vector<float> samples(static_cast<size_t>(22050 * seconds), 0.1f);
        for (const char* name : names) {
            const auto bytes = Kit::Audio::Wav::Encode16(samples, 1, 22050);
            std::ofstream(folder.Path() / "FruitAudio" / (std::string(name) + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        // The overlay is set once all the files are written.
        Kit::Resources::SetOverlay(folder.Path());
    }
};

TEST(FruitMachineAudioTest, TheNoMoreBetsNotesStartOnTheirRoundedSlots) {
    Machine m;
    m.Start();
    const auto clip = m.audio->SynthClip(FruitSound::NoMoreBets);
    ASSERT_NE(clip, nullptr);
    std::vector<float> samples(static_cast<size_t>(clip->Samples()));
    ASSERT_TRUE(clip->GetData(samples));
    // 0.09 s is 1984.5 samples, rounded to the even 1984: a note is silent on its first sample and
    // sounds from the next, after the quiet end of the note before.
    for (const size_t start : {size_t{1984}, size_t{3968}, size_t{5952}}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(samples[start - 1], 0.f);
        EXPECT_EQ(samples[start], 0.f);
        EXPECT_NE(samples[start + 1], 0.f);
    }
}

TEST(FruitMachineAudioTest, TicksArePacedAndRotateThroughTheirPitches) {
    // Frames are 10 ms, so the second tick is dropped at 20 ms and played at 30 ms. The pacing gap
    // lies between the two.
    for (const auto& [frameGap, plays] : {std::pair{2, 1}, std::pair{3, 2}}) {
        Machine m;
        m.Start();
        m.audio->Play(FruitSound::Tick);
        m.frames.Step(frameGap);
        m.audio->Play(FruitSound::Tick);
        EXPECT_EQ(m.Source("ticks").OneShotsPlaying(), plays) << frameGap * 10 << " ms apart";
        // No tick-class sound spills onto the voices.
        EXPECT_EQ(m.Source("voice0").OneShotsPlaying(), 0);
    }
}

TEST(FruitMachineAudioTest, SoundsGoToTheVoicesInTurnAndNothingPlaysWhenSilenced) {
    Machine m;
    m.Start();
    m.audio->Play(FruitSound::Win);
    m.audio->Play(FruitSound::Cancel);
    EXPECT_EQ(m.Source("voice0").OneShotsPlaying(), 1);
    EXPECT_EQ(m.Source("voice1").OneShotsPlaying(), 1);
    // There is no synthesised countdown, and nothing recorded stands in for it.
    m.audio->Play(FruitSound::Countdown);
    // The countdown found no clip and did not use up a turn either. Voice 2 is still the next in
    // line, which is why the silenced bet below is looked for there.
    EXPECT_EQ(m.Source("voice2").OneShotsPlaying(), 0);
    EXPECT_EQ(m.Source("keys").IsPlaying(), false);

    Korvessa::Services::PlatformSettings::SetSoundEnabled(false);
    EXPECT_EQ(FruitMachineAudio::Master(), 0.f);
    m.audio->Play(FruitSound::Bet);
    EXPECT_EQ(m.Source("voice2").OneShotsPlaying(), 0);
    // Sound is switched back on first, so that the zero master volume below can come from the mute
    // alone.
    Korvessa::Services::PlatformSettings::SetSoundEnabled(true);
    m.audio->SetMuted(true);
    // The fallback of -1 differs from a stored 1, so this passes only if the mute was really
    // written.
    EXPECT_EQ(m.store->GetLong(FruitMachineAudio::MuteKey, -1), 1);
    EXPECT_EQ(FruitMachineAudio::Master(), 0.f);
}

TEST(FruitMachineAudioTest, TheHumFollowsItsVolumeAndTheMasterSwitch) {
    Machine m;
    m.Start();
    EXPECT_FALSE(m.Source("hum").IsPlaying());
    m.audio->HumVolume = 0.3f;
    // No frame is stepped after the volume is set, so ApplyVolume itself has to start the source,
    // and further down stop it.
    m.audio->ApplyVolume();
    EXPECT_TRUE(m.Source("hum").IsPlaying());
    EXPECT_FLOAT_EQ(m.Source("hum").Volume(), 0.3f * 0.8f);
    Korvessa::Services::PlatformSettings::SetSoundEnabled(false);
    m.audio->ApplyVolume();
    EXPECT_FALSE(m.Source("hum").IsPlaying());
}

TEST(FruitMachineAudioTest, WithoutRecordingsTheSpinIsTheSynthesisedJingleOnFrameTime) {
    Machine m;
    m.Start();
    EXPECT_FALSE(m.audio->HasRecordings());
    // A return of 0 means that no recording was scheduled. The spin clock then reads -1 and the
    // state stays Idle, so the show has to run on frame time.
    EXPECT_EQ(m.audio->BeginSpin(1, false), 0.f);
    EXPECT_EQ(m.audio->SpinClock(), -1);
    EXPECT_EQ(m.Source(("voice0")).OneShotsPlaying(), 1);
    EXPECT_EQ(m.audio->Current(), FruitMachineAudio::State::Idle);
    EXPECT_FALSE(m.audio->Celebrate(FruitWinSound::Win));
    // Without a recording the transfer has a fixed length of one second.
    EXPECT_EQ(m.audio->TransferSeconds(FruitWinSound::Win), 1.f);
    EXPECT_FALSE(m.audio->Voice(LuckyKind::FireTrain));
}

TEST(FruitMachineAudioTest, ARecordedSpinIsScheduledAheadAndSilencesTheChaseTicks) {
    Recordings recorded({"spin_mid", "spin_mid_lucky", "spin_loop", "stop", "voice_FireTrain"});
    Machine m;
    m.Start();
    ASSERT_TRUE(m.audio->HasRecordings());
    const double now = Kit::Audio::AudioSystem::Time();
    // The value returned is the wait until the spin is heard: 0.1 s of scheduling lead plus 0.008
    // s.
    EXPECT_FLOAT_EQ(m.audio->BeginSpin(1, true), 0.1f + 0.008f);
    EXPECT_EQ(m.Source("spin").Clip()->Name(), "spin_mid_lucky");
    // Before its start the spin clock is negative, here -0.108. It reaches 0 at the moment the
    // caller was told to wait for.
    EXPECT_NEAR(m.audio->SpinClock(), now - (now + 0.1) - 0.008, 1e-6);
    EXPECT_EQ(m.audio->Current(), FruitMachineAudio::State::Spinning);

    m.frames.Step(20);
    // Twenty frames are 0.2 s, so the clock now reads about 0.092 and the recording has begun.
    EXPECT_NEAR(m.audio->SpinClock(), Kit::Audio::AudioSystem::Time() - now - 0.108, 1e-6);
    EXPECT_TRUE(m.audio->SpinAudible());
    // The recording carries these sounds itself while it spins, so neither call may start a tick
    // or the loop.
    m.audio->Play(FruitSound::Tick);
    m.audio->Play(FruitSound::Stop);
    EXPECT_EQ(m.Source("ticks").OneShotsPlaying(), 0);
    EXPECT_FALSE(m.Source("loop").IsPlaying());

    // After the stop, ticks run the recorded loop, which ends 0.6 s after the last one.
    m.audio->SpinStopped();
    m.audio->Play(FruitSound::Tick);
    EXPECT_TRUE(m.Source("loop").IsPlaying());
    // 0.5 s after the last tick the loop still runs. The 20 frames after that make 0.7 s, which is
    // past its 0.6 s.
    m.frames.Step(50);
    EXPECT_TRUE(m.Source("loop").IsPlaying());
    m.frames.Step(20);
    EXPECT_FALSE(m.Source("loop").IsPlaying());

    EXPECT_TRUE(m.audio->Voice(LuckyKind::FireTrain));
    EXPECT_FALSE(m.audio->Voice(LuckyKind::AllWin));
}

TEST(FruitMachineAudioTest, APlainSpinIsTakenWhenNoLuckyFormExists) {
    Recordings recorded({"spin_short", "spin_mid"});
    Machine m;
    m.Start();
    EXPECT_GT(m.audio->BeginSpin(0, true), 0.f);
    // Variant 0 is the short spin. A lucky spin without a lucky recording falls back to the plain
    // one of the same length.
    EXPECT_EQ(m.Source("spin").Clip()->Name(), "spin_short");
    // A variant outside the three is clamped; spin_long is missing, so nothing is scheduled.
    EXPECT_EQ(m.audio->BeginSpin(7, false), 0.f);
    EXPECT_EQ(m.audio->SpinClock(), -1);
}

TEST(FruitMachineAudioTest, AStalledOutputHandsTheShowBackAfterHalfASecond) {
    Machine m;
    m.Start();
    EXPECT_TRUE(m.audio->ClockMoving());
    auto* output = Kit::Audio::AudioSystem::BackendAs<Kit::Audio::NullAudioBackend>();
    ASSERT_NE(output, nullptr);
    output->SetStalled(true);
    // 45 frames are 0.45 s, still under the half second, and 10 more make 0.55 s. Once the output
    // moves again, two frames are enough to trust it.
    m.frames.Step(45);
    EXPECT_TRUE(m.audio->ClockMoving());
    m.frames.Step(10);
    EXPECT_FALSE(m.audio->ClockMoving());
    output->SetStalled(false);
    m.frames.Step(2);
    EXPECT_TRUE(m.audio->ClockMoving());
}

TEST(FruitMachineAudioTest, CelebrationsAndTransfersUseTheirRecordings) {
    Recordings recorded({"spin_mid", "win", "transfer"}, 0.5f);
    Machine m;
    m.Start();
    EXPECT_TRUE(m.audio->Celebrate(FruitWinSound::Win));
    EXPECT_EQ(m.audio->Current(), FruitMachineAudio::State::Celebrating);
    // There is no jackpot recording, so the call reports false and the caller has to make its own
    // show.
    EXPECT_FALSE(m.audio->Celebrate(FruitWinSound::Jackpot));
    EXPECT_FLOAT_EQ(m.audio->CelebrationSeconds(FruitWinSound::Win), 0.5f);
    // Jackpot has no transfer recording of its own either, but the general one serves for it. The
    // result is that clip's 0.5 s and not the fixed second used without recordings.
    EXPECT_FLOAT_EQ(m.audio->PlayTransfer(FruitWinSound::Jackpot), 0.5f);
    // The transfer plays on a second source, so it does not replace the celebration on "win".
    EXPECT_TRUE(m.Source("win2").IsPlaying());
    // 0.8 s is longer than the 0.5 s clip, so the celebration has run out by itself.
    m.frames.Step(80);
    EXPECT_EQ(m.audio->Current(), FruitMachineAudio::State::Idle);
    // The spin fades a finished celebration out and starts from Idle.
    m.audio->StopAll();
    EXPECT_FALSE(m.Source("win").IsPlaying());
}

}  // namespace
