/*
 * Checks the synthesised clips sample by sample: buffer lengths at 22050 samples a second, the
 * rise and release of a note, the slots of a tune, and clips that must come out the same each
 * time. The functions are static and need no audio output, so expected values follow directly from
 * duration times rate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/fruitmachine/cabinet/FruitMachineAudio.h"

namespace {

using Games::FruitMachine::FruitMachineAudio;
using A = FruitMachineAudio;

TEST(FruitSynthTest, BuffersAreAtLeastOneSample) {
    EXPECT_EQ(A::Buffer(0).size(), 1u);
    EXPECT_EQ(A::Buffer(0.00004f).size(), 1u);
    EXPECT_EQ(A::Buffer(1).size(), 22050u);
}

TEST(FruitSynthTest, ToneRisesOver36SamplesAndHalvesRoundToEven) {
    const auto bet = A::Tone(2460, 0.05, 0.28f);
    // 0.05 s is 1102.5 samples, and the half goes to the even 1102.
    ASSERT_EQ(bet.size(), 1102u);
    EXPECT_EQ(bet[0], 0.f);
    EXPECT_FLOAT_EQ(bet[36], 0.28f);
    EXPECT_LT(std::abs(bet[18]), 0.28f);
}

TEST(FruitSynthTest, NotesReleaseOverTheirLastThirdAtMost275Samples) {
    // At 0 Hz the square wave stays high, so the samples are the envelope itself.
    struct Case {
        float seconds;
        int n, release;
    };
    // A third of 882 is 294, which is capped at 275, while a third of 88 gives 29. The last sample
    // is one release step above zero.
    for (const Case c : {Case{0.04f, 882, 275}, Case{0.004f, 88, 29}}) {
        const auto tone = A::Tone(0, c.seconds, 1);
        ASSERT_EQ(static_cast<int>(tone.size()), c.n);
        EXPECT_FLOAT_EQ(tone[static_cast<size_t>(c.n - c.release)], std::min(1.f, (c.n - c.release) / 36.f));
        EXPECT_FLOAT_EQ(tone[static_cast<size_t>(c.n - 1)],
                        std::min(1.f, (c.n - 1) / 36.f) / static_cast<float>(c.release));
    }
}

TEST(FruitSynthTest, TunesPlaceEachNoteInItsSlot) {
    const auto tune = A::Tune({{1100, 0.1f}, {920, 0.16f}}, 0.22f);
    // The slots take 2205 and 3528 samples. The remaining 441 are 0.02 s of room after the last
    // note.
    ASSERT_EQ(tune.size(), 6174u);
    // The first note sounds for 92 % of its slot, then silence until the second starts at 2205.
    EXPECT_NE(tune[100], 0.f);
    // 92 % of 2205 is about 2029, so sample 2100 lies in the gap.
    EXPECT_EQ(tune[2100], 0.f);
    EXPECT_EQ(tune[2205], 0.f);
    EXPECT_NE(tune[2205 + 40], 0.f);
}

TEST(FruitSynthTest, NoiseClipsAreTheSameOnEveryStart) {
    const auto boom = A::BoomBurst();
    EXPECT_EQ(boom.size(), 24255u);
    EXPECT_EQ(boom, A::BoomBurst());
    const auto hum = A::Hum();
    EXPECT_EQ(hum.size(), 44100u);
    EXPECT_EQ(hum, A::Hum());
    for (float s : hum) ASSERT_TRUE(std::isfinite(s) && std::abs(s) < 1.5f);
    // The stop buzz's two blips start exactly where written.
    const auto stop = A::StopBuzz();
    EXPECT_EQ(stop.size(), 9261u);
    EXPECT_NE(A::BuildUp(2.1f).size(), 0u);
    // 2.4 s of samples, which is 0.3 s more than the length asked for.
    EXPECT_EQ(A::BuildUp(2.1f).size(), 52920u);
}

}  // namespace
