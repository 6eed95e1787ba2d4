/*
 * Checks the generated fishing sounds and the component that plays them. The fixture builds a
 * FishingAudio on a scene object; tests then read clip samples directly, or call Play and inspect
 * the pool of sources it takes in turn. Volume and mute come from settings kept in a store that
 * SetUp replaces, so one test's settings do not reach the next. Play takes up a changed setting at
 * once, while a running ambience follows on Refresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "games/fishing/protocol/FishingAudio.h"
#include "kit/audio/AudioSource.h"
#include "kit/core/SceneObject.h"
#include "kit/testing/Driver.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"

namespace {

using namespace Games::Fishing;
using Korvessa::Services::PlatformSettings;

// The largest magnitude of a clip's samples between two times.
float Peak(const Kit::Audio::ClipPtr& clip, double from, double to) {
    const auto data = clip->Data();
    // Times become sample indexes by dropping the fraction. The end is held to the clip's length,
    // and a window past the clip gives 0.
    const auto begin = static_cast<size_t>(from * FishingAudio::Rate);
    const auto end = std::min(data.size(), static_cast<size_t>(to * FishingAudio::Rate));
    float peak = 0;
    for (size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(data[i]));
    return peak;
}

class FishingAudioTest : public testing::Test {
protected:
    void SetUp() override {
        // The empty store goes in before the component is built, so building and playing see
        // default settings, with a master volume of 0.8.
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Kit::SceneObject& screen = Kit::SceneObject::Create("FishingScreen");
        audio = &screen.AddComponent<FishingAudio>();
        audio->Build();
        driver.Step();
    }
    int OneShots() const {
        int count = 0;
        // Counts sounds, not busy sources: a source with two overlapping one-shots adds 2.
        for (int i = 0; i < FishingAudio::PoolSize; ++i) count += audio->Source(i)->OneShotsPlaying();
        return count;
    }

    Kit::Testing::Driver driver;
    FishingAudio* audio = nullptr;
};

TEST_F(FishingAudioTest, BuildsTenSourcesTheAmbienceAndEveryClip) {
    for (int i = 0; i < FishingAudio::PoolSize; ++i)
        EXPECT_EQ(audio->Source(i)->Owner().Name(), "sfx" + std::to_string(i));
    EXPECT_EQ(audio->Ambience()->Owner().Name(), "ambience");
    EXPECT_TRUE(audio->Ambience()->Loop());
    EXPECT_EQ(audio->Ambience()->Clip(), audio->AmbienceClip());
    EXPECT_FALSE(audio->Ambience()->IsPlaying());  // nothing starts by itself

    struct Case {
        FishSound sound;
        size_t variants;
        const char* name;
        int32_t samples;
    };
    // Sample counts are seconds times 22050 with the fraction dropped: a click of 0.07 s is
    // 1543.5, so 1543, and a net of 0.45 s is 9922.5, so 9922.
    const Case cases[] = {
        {FishSound::Shot, 3, "shot", 4410},
        {FishSound::Net, 1, "swish", 9922},
        {FishSound::Catch, 2, "ping", 7056},
        {FishSound::Coin, 1, "ping", 12348},  // 3 notes 0.07 s apart + 0.35 s
        {FishSound::BigWin, 1, "bigwin", 41895},
        {FishSound::Click, 1, "ping", 1543},
        {FishSound::Drop, 1, "ping", 19845},
        {FishSound::Bubble, 1, "sweep", 2646},
    };
    for (const Case& c : cases) {
        const auto& clips = audio->Clips(c.sound);
        ASSERT_EQ(clips.size(), c.variants) << c.name;
        for (const auto& clip : clips) {
            EXPECT_EQ(clip->Name(), c.name);
            EXPECT_EQ(clip->Samples(), c.samples) << c.name;
            EXPECT_EQ(clip->Channels(), 1);
            EXPECT_EQ(clip->Frequency(), 22050);
        }
    }
    // Walks the enum by number up to Bubble, so a sound placed after Bubble needs a new bound
    // here.
    for (int s = 0; s <= static_cast<int>(FishSound::Bubble); ++s)
        EXPECT_FALSE(audio->Clips(static_cast<FishSound>(s)).empty()) << s;
    // The three shots differ in pitch, so in their samples.
    const auto& shots = audio->Clips(FishSound::Shot);
    EXPECT_NE(std::vector<float>(shots[0]->Data().begin(), shots[0]->Data().end()),
              std::vector<float>(shots[1]->Data().begin(), shots[1]->Data().end()));
}

TEST_F(FishingAudioTest, AClickDiesAwayFastAndLongerPingsRing) {
    const auto& click = audio->Clips(FishSound::Click)[0];
    const auto& ping = audio->Clips(FishSound::Catch)[0];
    // At decay rate 60 the level after 0.06 s is about exp(-3.6) = 0.03 of the start, well below a
    // tenth. At rate 9 it is about exp(-0.54) = 0.58, above the 0.4 asked for.
    EXPECT_LT(Peak(click, 0.06, 0.07), Peak(click, 0, 0.01) * 0.1f);  // rate 60
    EXPECT_GT(Peak(ping, 0.06, 0.07), Peak(ping, 0, 0.01) * 0.4f);    // rate 9
    // The coin chime sample by sample as its recipe writes it.
    const auto coin = audio->Clips(FishSound::Coin)[0]->Data();
    // The indexes fall in different parts of the chime: 30 is in the first note's attack, 1600
    // (0.0726 s) just after the second note starts at 0.07 s, 5000 has all three notes, and 12000
    // is the fading tail.
    for (int i : {30, 1600, 5000, 12000}) {
        const double t = i / 22050.0;
        double sum = 0;
        const double notes[] = {1568, 2093, 2637};
        for (int n = 0; n < 3; ++n) {
            const double a = t - 0.07 * n;
            if (a < 0) continue;
            // The first factor raises each note from zero, the second adds an overtone an octave
            // up, and the last fades it. Keep the rounded 6.2832: with full 2 pi the last note's
            // phase at index 12000 moves by about 0.016 radians, enough to exceed the 1e-5
            // tolerance.
            sum += (1 - std::exp(-900 * a)) *
                   (std::sin(a * notes[n] * 6.2832) + 0.35 * std::sin(a * notes[n] * 12.5664)) *
                   std::exp(-a * 9);
        }
        EXPECT_NEAR(coin[static_cast<size_t>(i)], sum * 0.32, 1e-5) << i;
    }
    // The loop joins without a click.
    const auto ambience = audio->AmbienceClip()->Data();
    // Eight seconds at 22050. Both ends lie near zero, so the jump at the join is tiny; the peak
    // check below rules out a silent clip.
    EXPECT_EQ(ambience.size(), 176400u);
    EXPECT_EQ(ambience.front(), 0.0f);
    EXPECT_LT(std::fabs(ambience.back()), 0.001f);
    EXPECT_GT(Peak(audio->AmbienceClip(), 1, 7), 0.05f);
    for (float s : ambience) ASSERT_LE(std::fabs(s), 1.0f);
}

TEST_F(FishingAudioTest, LoudnessFollowsTheMasterAndStaysWithinOne) {
    PlatformSettings::SetMasterVolume(0.8f);
    audio->Play(FishSound::Coin, 2);
    // 0.8 * 2 = 1.6 is cut to 1. The next Play moves on to source 1, where 0.8 * 0.5 gives 0.4.
    EXPECT_EQ(audio->Source(0)->Volume(), 1.0f);
    audio->Play(FishSound::Coin, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(audio->Source(1)->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(audio->Source(1)->Pitch(), 1.5f);
    EXPECT_EQ(OneShots(), 2);
}

TEST_F(FishingAudioTest, TheEleventhSoundReusesTheFirstSourceOnTopOfItsSound) {
    for (int i = 0; i < FishingAudio::PoolSize; ++i) audio->Play(FishSound::Catch, 0.05f * (i + 1));
    audio->Play(FishSound::Catch, 0.9f);
    EXPECT_FLOAT_EQ(audio->Source(0)->Volume(), std::clamp(FishingAudio::Master() * 0.9f, 0.0f, 1.0f));
    // Two one-shots on source 0 mean that wrapping round did not stop the earlier sound. No frame
    // is stepped between the calls, so none has had time to end.
    EXPECT_EQ(audio->Source(0)->OneShotsPlaying(), 2);
    for (int i = 1; i < FishingAudio::PoolSize; ++i) EXPECT_EQ(audio->Source(i)->OneShotsPlaying(), 1) << i;
}

TEST_F(FishingAudioTest, TheGamesMuteAndThePlatformSwitchSilenceEverything) {
    audio->StartAmbience();
    EXPECT_TRUE(audio->Ambience()->IsPlaying());
    EXPECT_FLOAT_EQ(audio->Ambience()->Volume(), 0.8f * 0.22f);

    FishingAudio::SetMuted(true);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Store().GetLong(FishingAudio::MuteKey, 0), 1);
    EXPECT_EQ(FishingAudio::Master(), 0);
    // Muting alone is not expected to touch the running loop; Refresh applies it. The loop is
    // paused rather than stopped, so a later Refresh can resume it.
    audio->Refresh();
    EXPECT_TRUE(audio->Ambience()->IsPaused());
    audio->Play(FishSound::Shot);
    EXPECT_EQ(OneShots(), 0);
    FishingAudio::SetMuted(false);
    audio->Refresh();
    EXPECT_TRUE(audio->Ambience()->IsPlaying());

    PlatformSettings::SetSoundEnabled(false);
    audio->Refresh();
    EXPECT_TRUE(audio->Ambience()->IsPaused());
    audio->Play(FishSound::Shot);
    EXPECT_EQ(OneShots(), 0);
    PlatformSettings::SetSoundEnabled(true);
    audio->Refresh();
    EXPECT_TRUE(audio->Ambience()->IsPlaying());
    audio->Play(FishSound::Shot);
    EXPECT_EQ(OneShots(), 1);
    audio->StopAmbience();
    EXPECT_FALSE(audio->Ambience()->IsPlaying());
}

TEST(FishingAudioMakeTest, MakesAtLeastOneClampedSample) {
    // 0.00001 s is only 0.22 of a sample, which would round down to none, so the length is raised
    // to 1. The 5 is cut to 1.
    const auto tiny = FishingAudio::Make("tiny", 0.00001, [](float, int) { return 5.0f; });
    ASSERT_EQ(tiny->Samples(), 1);
    EXPECT_EQ(tiny->Data()[0], 1.0f);
    const auto ramp = FishingAudio::Make("ramp", 0.001, [](float t, int i) { return i == 0 ? -3.0f : t; });
    // 0.001 s is 22.05 samples, so 22. The generator receives the time in seconds and the index:
    // the last sample, 21, gets 21 / 22050.
    ASSERT_EQ(ramp->Samples(), 22);
    EXPECT_EQ(ramp->Data()[0], -1.0f);
    EXPECT_FLOAT_EQ(ramp->Data()[21], 21.0f / 22050);
    EXPECT_EQ(ramp->Name(), "ramp");
}

}  // namespace
