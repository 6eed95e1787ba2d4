/*
 * Plays clips through AudioSource and checks both what the source reports and the exact samples
 * that come out of the mix. The fixture starts the audio system on a capturing backend and fixes
 * the step at 0.01 s, so time moves only when a test calls Frames. One step mixes 441 stereo
 * frames at 44100 Hz, which turns durations into sample positions: output frame n has its left
 * sample at index 2 * n. Constant clips make levels and end points readable, while ramp clips show
 * the play position in the sample value itself. The final test does without the fixture and looks
 * at the null output and at a stopped system.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/audio/AudioSource.h"
#include "kit/audio/AudioSystem.h"
#include "kit/core/App.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "tests/kit/audio/AudioTestUtil.h"

using namespace Kit::Audio;
using AudioTest::CaptureBackend;

namespace {

class AudioSourceTest : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use both pointers
    // without checking them. The audio system owns the backend and the scene object owns the
    // source; the fixture merely borrows them.
    void SetUp() override {
        Kit::App::UseFixedStep(0.01);  // 441 output frames a frame
        ASSERT_TRUE(AudioSystem::Start(std::make_unique<CaptureBackend>(44100)));
        backend = AudioSystem::BackendAs<CaptureBackend>();
        source = &Kit::SceneObject::Create("speaker").AddComponent<AudioSource>();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Kit::App::Step();
    }
    // The span views a vector that grows with each step, so fetch it again after Frames instead of
    // keeping it.
    std::span<const float> Mixed() const { return backend->mixed; }

    CaptureBackend* backend = nullptr;
    AudioSource* source = nullptr;
};

// The frame count is cut down to a whole number: 0.05 s at 22050 Hz is 1102.5, giving 1102 frames,
// whereas at 44100 Hz it is 2205.
ClipPtr ConstantClip(float value, double seconds, int32_t rate = 22050) {
    return AudioClip::FromSamples("c", AudioTest::Constant(value, static_cast<int32_t>(seconds * rate)), 1,
                                  rate);
}

}  // namespace

// Ten steps give 4410 frames, or 0.1 s. The ten stalled steps are not made up afterwards, so five
// more end at 6615 frames, or 0.15 s.
TEST_F(AudioSourceTest, ClockFollowsTheTestClockAndStandsStillWhileOutputStalls) {
    Frames(10);
    EXPECT_DOUBLE_EQ(AudioSystem::Time(), 0.1);
    backend->SetStalled(true);
    Frames(10);
    EXPECT_DOUBLE_EQ(AudioSystem::Time(), 0.1);
    backend->SetStalled(false);
    Frames(5);
    EXPECT_DOUBLE_EQ(AudioSystem::Time(), 0.15);
    EXPECT_EQ(AudioSystem::FramesMixed(), 6615);
}

TEST_F(AudioSourceTest, PlaysToTheEndAndThenIsNotPlaying) {
    source->SetClip(ConstantClip(0.5f, 0.05));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Three steps are 1323 output frames of the 2204 the clip lasts; six steps are 2646 and pass
    // its end.
    Frames(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.03, 1e-9);
    Frames(3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioTest::FirstAbove(Mixed(), 0.25f), 0);
    EXPECT_EQ(AudioTest::LastAbove(Mixed(), 0.25f), 2203);  // 1102 frames at 22050 Hz, twice as many at 44100
    EXPECT_EQ(AudioSystem::BusyVoices(), 0);
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipPlays) {
    const float pitches[] = {0.5f, 1.0f, 2.0f};
    const int64_t frames[] = {4408, 2204, 1102};  // a clip of 1102 frames at 22050 Hz
    for (int i = 0; i < 3; ++i) {
        // Clearing the capture makes LastAbove count from the start of this round. The mixer's
        // frame count keeps running, hence the saved start value.
        backend->mixed.clear();
        const int64_t start = AudioSystem::FramesMixed();
        source->SetClip(ConstantClip(0.5f, 0.05));
        source->SetPitch(pitches[i]);
        source->Play();
        // Twelve steps are 5292 frames, enough for the longest case of 4408 at half pitch.
        Frames(12);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(AudioTest::LastAbove(Mixed(), 0.25f) + 1, frames[i]) << "pitch " << pitches[i];
        EXPECT_EQ(AudioSystem::FramesMixed() - start, 12 * 441);
        source->SetClip(nullptr);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSourceAndLeaveTheMainVoiceAlone) {
    const ClipPtr shot = ConstantClip(0.25f, 0.1);
    source->SetClip(ConstantClip(0.125f, 1.0));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(shot);
    Frames(2);
    // The second shot starts at output frame 882 and lasts 4410 frames, so it ends at 5292. The
    // fifteen steps of this test reach 6615, by which time both shots are over.
    source->PlayOneShot(shot, 0.5f);
    // The new shot counts at once, before another step has mixed it.
    EXPECT_EQ(source->OneShotsPlaying(), 2);
    Frames(3);
    // Frame 1000: main, first shot and the second at half its volume all sound.
    EXPECT_FLOAT_EQ(Mixed()[2 * 1000], 0.125f + 0.25f + 0.125f);
    Frames(10);
    EXPECT_EQ(source->OneShotsPlaying(), 0);
    EXPECT_TRUE(source->IsPlaying());  // the looping clip goes on
    EXPECT_FLOAT_EQ(Mixed().back(), 0.125f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ScheduledPlayStartsOnItsSampleOfTheAudioClock) {
    Frames(3);
    source->SetClip(ConstantClip(0.5f, 0.05, 44100));
    source->PlayScheduled(0.0625);  // output frame 2756.25, nearest 2756
    EXPECT_TRUE(source->IsPlaying());
    // Five steps reach frame 2205, still short of 2756. A source waiting for its start already
    // counts as playing, but its time stays at zero.
    Frames(2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0.0);  // not started yet
    Frames(10);
    EXPECT_EQ(AudioTest::FirstAbove(Mixed(), 0.25f), 2756);
    EXPECT_EQ(AudioTest::LastAbove(Mixed(), 0.25f), 2756 + 2204);
}

TEST_F(AudioSourceTest, VolumeZeroAndMasterZeroAreSilent) {
    source->SetClip(ConstantClip(0.9f, 1.0));
    source->SetVolume(0);
    source->Play();
    Frames(5);
    EXPECT_EQ(AudioTest::Peak(Mixed(), 2, 0), 0.0);
    EXPECT_TRUE(source->IsPlaying());  // silent, not stopped

    source->SetVolume(0.5f);
    Frames(2);
    // 0.9 at half volume is 0.45; the master volume of 0.5 below multiplies that again to 0.225.
    EXPECT_FLOAT_EQ(Mixed().back(), 0.45f);

    AudioSystem::SetMasterVolume(0);
    // Drops the audible frames mixed earlier, which would otherwise set the peak.
    backend->mixed.clear();
    Frames(2);
    EXPECT_EQ(AudioTest::Peak(Mixed(), 2, 0), 0.0);
    AudioSystem::SetMasterVolume(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Mixed().back(), 0.225f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayResumes) {
    std::vector<float> ramp(22050);
    // Each sample equals its own time in seconds, so a mixed value tells which part of the clip
    // was playing.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 22050.0f;
    source->SetClip(AudioClip::FromSamples("ramp", ramp, 1, 22050));
    source->Play();
    Frames(10);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    const double held = source->Time();
    EXPECT_NEAR(held, 0.1, 1e-9);
    Frames(10);
    EXPECT_DOUBLE_EQ(source->Time(), held);
    // The last 4410 stereo frames are the ten steps mixed during the pause.
    EXPECT_EQ(AudioTest::Peak(std::span<const float>(Mixed()).last(2 * 4410), 2, 0), 0.0);
    source->Play();
    Frames(10);
    EXPECT_NEAR(source->Time(), 0.2, 1e-9);
}

TEST_F(AudioSourceTest, SetTimeChoosesWherePlayStartsAndSeeksWhilePlaying) {
    std::vector<float> ramp(22050);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 22050.0f;
    source->SetClip(AudioClip::FromSamples("ramp", ramp, 1, 22050));
    source->SetTime(0.5);
    source->Play();
    Frames(1);
    EXPECT_NEAR(Mixed()[0], 0.5f, 1e-4);
    // The seek takes effect from the next mixed frame, number 441. 0.25 s is clip frame 5512.5,
    // and neighbouring ramp values differ by about 0.000045, so the tolerance covers landing on
    // either side.
    source->SetTime(0.25);
    Frames(1);
    EXPECT_NEAR(Mixed()[2 * 441], 0.25f, 1e-4);
    source->SetTime(5.0);  // past the end: clamped to the end, the clip is over
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlayAndDisablingStops) {
    source->SetClip(ConstantClip(0.5f, 1.0));
    source->Play();
    Frames(1);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    Kit::LogCapture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // The warning has to name the scene object, here the one created in SetUp.
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "speaker"));
    Frames(1);
    EXPECT_EQ(Mixed().back(), 0.0f);
}

TEST_F(AudioSourceTest, DestroyingTheObjectEndsItsVoices) {
    source->SetClip(ConstantClip(0.5f, 1.0));
    source->Play();
    source->PlayOneShot(ConstantClip(0.25f, 1.0));
    Frames(1);
    EXPECT_EQ(AudioSystem::BusyVoices(), 2);
    // From here on `source` points to a destroyed component, so the remaining checks go through
    // the audio system and the captured samples.
    Kit::SceneObject::DestroyImmediate(source->Owner());
    Frames(2);
    EXPECT_EQ(AudioSystem::BusyVoices(), 0);
    EXPECT_EQ(Mixed().back(), 0.0f);
}

// A lower number means a more important source. With the pool full, a newcomer may displace a
// voice of equal or lesser importance, the oldest first, and is refused when there is none.
TEST_F(AudioSourceTest, WhenEveryVoiceIsBusyTheLeastImportantOldestGivesWay) {
    const ClipPtr clip = ConstantClip(0.001f, 1.0);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioSystem::VoiceCapacity; ++i) {
        auto& s = Kit::SceneObject::Create("s" + std::to_string(i)).AddComponent<AudioSource>();
        s.SetClip(clip);
        // The first source is also the oldest, so age alone would pick it. Its priority of 0
        // protects it, which leaves sources[1] as the oldest voice at 128.
        s.SetPriority(i == 0 ? 0 : 128);
        s.Play();
        sources.push_back(&s);
    }
    Frames(1);
    auto& unimportant = Kit::SceneObject::Create("quiet").AddComponent<AudioSource>();
    unimportant.SetClip(clip);
    unimportant.SetPriority(200);
    unimportant.Play();
    EXPECT_FALSE(unimportant.IsPlaying());

    source->SetClip(clip);
    source->Play();  // priority 128: takes the oldest voice of priority 128, not the important one
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(sources[0]->IsPlaying());
    // The displaced source reports the loss immediately, without waiting for a step.
    EXPECT_FALSE(sources[1]->IsPlaying());
    EXPECT_TRUE(sources[2]->IsPlaying());
    Frames(1);
    EXPECT_EQ(AudioSystem::BusyVoices(), AudioSystem::VoiceCapacity);
}

// A voice keeps reading the samples it started with, so replacing the data cannot change a sound
// halfway. The new data is picked up by the next start, here after Stop and Play.
TEST_F(AudioSourceTest, SetDataOnAPlayingClipLeavesTheVoiceOnTheOldSamples) {
    const auto clip = AudioClip::FromSamples("c", AudioTest::Constant(0.5f, 22050), 1, 22050);
    source->SetClip(clip);
    source->Play();
    Frames(1);
    const auto quieter = AudioTest::Constant(0.25f, 22050);
    ASSERT_TRUE(clip->SetData(quieter));
    Frames(1);
    EXPECT_FLOAT_EQ(Mixed().back(), 0.5f);
    source->Stop();
    source->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(Mixed().back(), 0.25f);
}

TEST(AudioSystemTest, StartsWithTheNullOutputSoTheClockFollowsFrames) {
    ASSERT_NE(AudioSystem::BackendAs<NullAudioBackend>(), nullptr);
    Kit::App::UseFixedStep(0.05);
    // Measuring a difference means the clock need not be at zero when the test begins.
    const double before = AudioSystem::Time();
    for (int i = 0; i < 4; ++i) Kit::App::Step();
    EXPECT_NEAR(AudioSystem::Time() - before, 0.2, 1e-9);
    AudioSystem::Stop();
    EXPECT_EQ(AudioSystem::Backend(), nullptr);
    // Stepping the app must still work with no backend, and the clock then reads zero.
    Kit::App::Step();
    EXPECT_DOUBLE_EQ(AudioSystem::Time(), 0.0);
}
