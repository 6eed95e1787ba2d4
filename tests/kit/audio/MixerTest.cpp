/*
 * Tests the mixer by itself, with no audio system, source or backend around it. A test fills in a
 * VoiceCommand, queues it with Submit and then renders, and the queued commands take effect as the
 * next block is mixed. The output is interleaved stereo, and the mixer's clock is the number of
 * frames rendered so far. Start commands point straight at the test's sample vectors, so those
 * must stay alive and unchanged while the voice is rendered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/audio/Mixer.h"
#include "tests/kit/audio/AudioTestUtil.h"

using namespace Kit::Audio;

namespace {

VoiceCommand StartOf(const std::vector<float>& samples, int32_t channels, int32_t rate, uint16_t voice = 0,
                     uint32_t generation = 1) {
    // A voice number names a slot that can be used again, and the generation tells one use from
    // the next. Later commands must carry the same generation to reach this start.
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::Start;
    c.voice = voice;
    c.generation = generation;
    c.samples = samples.data();
    c.frames = static_cast<int64_t>(samples.size()) / channels;
    c.channels = channels;
    c.rate = rate;
    return c;
}

// Mixes `frames` frames in blocks of `block`.
std::vector<float> MixFor(Mixer& mixer, int32_t frames, int32_t block = 256) {
    // The last block is cut to fit: 300 frames in blocks of 256 are rendered as 256 and 44.
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int32_t at = 0; at < frames; at += block)
        mixer.Render(out.data() + 2 * at, std::min(block, frames - at));
    return out;
}

}  // namespace

// The clip advances by clipRate * pitch / 44100 frames for each output frame. At 44100 Hz and
// pitch 2, output frame 1102 still reads clip frame 2204, the last one, so 1103 frames sound
// rather than 1102.
TEST(MixerTest, PitchAndClipRateSetTheLengthPlayed) {
    struct Case {
        int32_t clipRate;
        float pitch;
        int64_t expectedFrames;  // at 44100 Hz out, for a clip of 2205 frames
    };
    const Case cases[] = {
        {44100, 1.0f, 2205}, {44100, 2.0f, 1103}, {44100, 0.5f, 4410},
        {22050, 1.0f, 4410}, {22050, 2.0f, 2205}, {22050, 0.5f, 8820},
    };
    const auto clip = AudioTest::Constant(0.5f, 2205);
    for (const Case& c : cases) {
        // A new mixer for each case puts the voice and the clock back at zero.
        Mixer mixer(32, 44100);
        VoiceCommand start = StartOf(clip, 1, c.clipRate);
        start.pitch = c.pitch;
        mixer.Submit(start);
        const auto out = MixFor(mixer, 10000);
        EXPECT_EQ(AudioTest::LastAbove(out, 0.25f) + 1, c.expectedFrames)
            << c.clipRate << " Hz at pitch " << c.pitch;
        EXPECT_EQ(mixer.EndedGeneration(0), 1u);
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    }
}

TEST(MixerTest, PitchResamplesTheTone) {
    Mixer mixer(32, 44100);
    const auto tone = AudioTest::Sine(441, 0.5, 44100, 44100);
    VoiceCommand start = StartOf(tone, 1, 44100);
    start.pitch = 1.5f;
    mixer.Submit(start);
    // At pitch 1.5 these 22050 output frames use 33075 of the clip's 44100, so the tone does not
    // end inside the measured stretch.
    const auto out = MixFor(mixer, 22050);
    EXPECT_NEAR(AudioTest::CrossingsPerSecond(out, 44100, 2, 0), 2 * 661.5, 4);
    EXPECT_NEAR(AudioTest::Rms(out, 2, 0), 0.3536, 0.005);
}

TEST(MixerTest, ScheduledStartLandsOnItsSampleWhateverTheBlocks) {
    for (int32_t block : {64, 256, 1000, 4096}) {
        Mixer mixer(32, 44100);
        const auto clip = AudioTest::Constant(0.5f, 100);
        MixFor(mixer, 300, block);  // the clock is at 300 when the command arrives
        VoiceCommand start = StartOf(clip, 1, 44100);
        // The start is an absolute clock value. The mixer is already at 300, so the clip appears
        // at index 934 of the next output, inside a block and not on its edge, and its 100 frames
        // end at clock 1333.
        start.startAt = 1234;
        mixer.Submit(start);
        const auto out = MixFor(mixer, 4000, block);
        EXPECT_EQ(AudioTest::FirstAbove(out, 0.1f) + 300, 1234) << "blocks of " << block;
        EXPECT_EQ(AudioTest::LastAbove(out, 0.1f) + 300, 1333) << "blocks of " << block;
    }
}

TEST(MixerTest, LateScheduledStartPlaysAtOnceWithTheNextBlock) {
    Mixer mixer(32, 44100);
    MixFor(mixer, 512);
    const auto clip = AudioTest::Constant(0.5f, 100);
    VoiceCommand start = StartOf(clip, 1, 44100);
    // Clock frame 10 has already gone by at 512, so the voice begins with the first frame of the
    // next render.
    start.startAt = 10;
    mixer.Submit(start);
    const auto out = MixFor(mixer, 512);
    EXPECT_EQ(AudioTest::FirstAbove(out, 0.1f), 0);
}

TEST(MixerTest, VoicesAddUpAndStereoChannelsStayApart) {
    Mixer mixer(32, 44100);
    const auto mono = AudioTest::Constant(0.25f, 1000);
    std::vector<float> stereo(2000);
    for (size_t i = 0; i < 1000; ++i) stereo[2 * i] = 0.5f;  // left only
    mixer.Submit(StartOf(mono, 1, 44100, 0));
    mixer.Submit(StartOf(mono, 1, 44100, 1));
    mixer.Submit(StartOf(stereo, 2, 44100, 2));
    const auto out = MixFor(mixer, 500);
    // Index 200 is the left sample of frame 100, and 201 is the right one. Mono voices reach both
    // sides at full level.
    EXPECT_FLOAT_EQ(out[200], 1.0f);  // 0.25 + 0.25 + 0.5, left
    EXPECT_FLOAT_EQ(out[201], 0.5f);  // right
}

TEST(MixerTest, SilentAtVolumeZeroAndMasterZero) {
    const auto loud = AudioTest::Sine(440, 0.9, 44100, 4410);
    {
        Mixer mixer(32, 44100);
        VoiceCommand start = StartOf(loud, 1, 44100);
        start.volume = 0;
        mixer.Submit(start);
        EXPECT_EQ(AudioTest::Peak(MixFor(mixer, 4410), 2, 0), 0.0);
    }
    {
        Mixer mixer(32, 44100);
        // The master command reuses the volume field and needs no voice or generation.
        VoiceCommand master;
        master.kind = VoiceCommand::Kind::SetMaster;
        master.volume = 0;
        mixer.Submit(master);
        mixer.Submit(StartOf(loud, 1, 44100));
        EXPECT_EQ(AudioTest::Peak(MixFor(mixer, 4410), 2, 0), 0.0);
    }
}

TEST(MixerTest, LoopWrapsAndPauseHoldsThePosition) {
    Mixer mixer(32, 44100);
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    VoiceCommand start = StartOf(ramp, 1, 44100);
    start.loop = true;
    mixer.Submit(start);
    const auto out = MixFor(mixer, 250);
    EXPECT_FLOAT_EQ(out[2 * 205], 0.05f);  // frame 205 is clip frame 5 on the third pass
    // 250 frames are two full passes of the 100-frame clip plus 50, and the position is counted
    // within the clip.
    EXPECT_NEAR(mixer.Position(0), 50.0, 1e-9);

    VoiceCommand pause;
    pause.kind = VoiceCommand::Kind::Pause;
    pause.generation = 1;
    mixer.Submit(pause);
    EXPECT_EQ(AudioTest::Peak(MixFor(mixer, 300), 2, 0), 0.0);
    EXPECT_NEAR(mixer.Position(0), 50.0, 1e-9);
    // A paused voice still holds its slot, unlike one that has ended.
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(MixerTest, CommandsForAnEarlierStartOfAVoiceAreIgnored) {
    Mixer mixer(32, 44100);
    const auto clip = AudioTest::Constant(0.5f, 1000);
    mixer.Submit(StartOf(clip, 1, 44100, 0, 7));
    VoiceCommand stale;
    stale.kind = VoiceCommand::Kind::Stop;
    // The slot now belongs to generation 7, so a Stop left over from generation 6 must not silence
    // it.
    stale.generation = 6;
    mixer.Submit(stale);
    const auto out = MixFor(mixer, 100);
    EXPECT_FLOAT_EQ(out[100], 0.5f);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(MixerTest, ClockCountsFramesMixedAndQueueRefusesWhenFull) {
    Mixer mixer(8, 48000);
    MixFor(mixer, 4800);
    EXPECT_EQ(mixer.FramesMixed(), 4800);
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::SetMaster;
    // Nothing is rendered during the loop, so the queue cannot drain and must refuse at its
    // capacity. The bound of ten times that capacity ends the loop even if Submit keeps accepting.
    int accepted = 0;
    while (mixer.Submit(c) && accepted < 10 * Mixer::QueueCapacity) ++accepted;
    EXPECT_EQ(accepted, Mixer::QueueCapacity);
    // Applies the queue without mixing any frames, which frees the room that the last Submit
    // needs.
    mixer.ApplyCommands();
    EXPECT_EQ(mixer.AppliedCount(), static_cast<uint64_t>(Mixer::QueueCapacity));
    EXPECT_TRUE(mixer.Submit(c));
}
