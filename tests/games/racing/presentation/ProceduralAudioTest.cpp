/*
 * Checks the synthesised race sounds by measuring their samples, without playing anything. A
 * recipe is called for a float buffer at 22050 samples a second, and Peak, PowerAt and Energy
 * reduce that buffer to single numbers. Lengths and repeat calls are compared exactly, peaks
 * within a small tolerance, while pitch and decay are tested as ratios between two measurements of
 * the same buffer. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "games/racing/presentation/ProceduralAudio.h"

namespace {

using Games::HorseRacing::ProceduralAudio;

// Largest absolute sample, so negative swings count as much as positive ones. An empty buffer
// gives 0.
float Peak(const std::vector<float>& b) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    return m;
}

// Power of one frequency (Goertzel) over samples [from, to).
double PowerAt(const std::vector<float>& b, double frequency, size_t from, size_t to) {
    // The result is not divided by the window length, so two powers compare fairly only over
    // windows of equal length. Unlike Energy, the loop does not clamp to the buffer: the caller
    // must keep the end within its size.
    const double k = 2 * std::cos(2 * 3.14159265358979323846 * frequency / ProceduralAudio::SampleRate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = b[i] + k * s1 - s2;
        s2 = s1, s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Sum of squared samples, widened to double before multiplying. A window running past the end is
// cut at the buffer's size.
double Energy(const std::vector<float>& b, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to && i < b.size(); ++i) e += double(b[i]) * b[i];
    return e;
}

TEST(ProceduralAudioTest, BufferLengthsRoundHalfToEven) {
    // 0.05 s is 1102.5 samples and goes down to the even 1102, while 0.07 s is 1543.5 and goes up
    // to the even 1544. Zero and negative lengths still give one sample.
    for (auto [seconds, samples] : std::initializer_list<std::pair<float, size_t>>{
             {0, 1}, {0.18f, 3969}, {0.05f, 1102}, {0.07f, 1544}, {-1, 1}, {4, 88200}})
        EXPECT_EQ(ProceduralAudio::Buffer(seconds).size(), samples) << seconds;
    // Silence has a peak of 0, so there is nothing to scale by and it must come back unchanged
    // rather than as NaN.
    std::vector<float> silent(10, 0.0f);
    EXPECT_EQ(ProceduralAudio::Normalise(silent, 0.5f), std::vector<float>(10, 0.0f));
    // The peak is 0.4 and the target 0.8, so each sample doubles and keeps its sign.
    std::vector<float> some{0.1f, -0.4f, 0.2f};
    EXPECT_EQ(ProceduralAudio::Normalise(some, 0.8f), (std::vector<float>{0.2f, -0.8f, 0.4f}));
}

TEST(ProceduralAudioTest, EveryRecipeHasItsLengthAndPeak) {
    struct Case {
        const char* name;
        std::function<std::vector<float>()> make;
        size_t samples;
        float peak;
    };
    const Case cases[] = {
        {"Countdown", [] { return ProceduralAudio::Countdown(); }, 3969, 0.45f},
        {"Go", [] { return ProceduralAudio::Go(); }, 12128, 0.5f},
        {"Finish", [] { return ProceduralAudio::FinishBell(); }, 30870, 0.5f},
        {"Winner", [] { return ProceduralAudio::WinnerFanfare(); }, 37485, 0.5f},
        {"GateClank", [] { return ProceduralAudio::GateClank(); }, 19845, 0.55f},
        {"Tap", [] { return ProceduralAudio::UiTap(); }, 1102, 0.35f},
        {"CameraSwitch", [] { return ProceduralAudio::CameraSwitch(); }, 4851, 0.3f},
        {"Results", [] { return ProceduralAudio::ResultsOpen(); }, 8820, 0.35f},
        {"Hoof", [] { return ProceduralAudio::Hoof(3); }, 3087, 0.55f},
        {"Paw", [] { return ProceduralAudio::Paw(9); }, 1544, 0.5f},
        {"Crowd", [] { return ProceduralAudio::CrowdLoop(4, 11); }, 88200, 0.35f},
        {"Wind", [] { return ProceduralAudio::WindLoop(5, 5); }, 110250, 0.25f},
        {"Cheer", [] { return ProceduralAudio::Cheer(2.8f, 17); }, 61740, 0.55f},
    };
    for (const Case& c : cases) {
        const auto b = c.make();
        EXPECT_EQ(b.size(), c.samples) << c.name;
        EXPECT_NEAR(Peak(b), c.peak, 1e-6f) << c.name;
        // A second call has to match sample for sample, so the noise in a recipe may depend on its
        // arguments alone.
        EXPECT_EQ(b, c.make()) << c.name << " is the same on every run";
    }
    // The argument does change the sound: two different values must not give the same beat.
    EXPECT_NE(ProceduralAudio::Hoof(3), ProceduralAudio::Hoof(4));
    const auto clip = ProceduralAudio::ToClip("Tap", ProceduralAudio::UiTap());
    EXPECT_EQ(clip->Name(), "Tap");
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Samples(), 1102);
}

TEST(ProceduralAudioTest, TonesAndTheBellRingAtTheirPitch) {
    const auto beep = ProceduralAudio::Countdown();
    EXPECT_GT(PowerAt(beep, 660, 0, beep.size()), 50 * PowerAt(beep, 440, 0, beep.size()));
    // Starts and ends silent: the fades.
    EXPECT_EQ(beep[0], 0);
    EXPECT_LT(std::fabs(beep.back()), 0.01f);
    const auto bell = ProceduralAudio::FinishBell();
    // 0.1 s of samples. The decay check below compares the first 0.2 s with samples 26460 to
    // 30870, the last 0.2 s, so both windows are equally long.
    const size_t tenth = 2205;
    EXPECT_GT(PowerAt(bell, 523, 0, tenth * 4), 5 * PowerAt(bell, 1046, 0, tenth * 4));
    EXPECT_GT(PowerAt(bell, 1046, 0, tenth * 4), 20 * PowerAt(bell, 800, 0, tenth * 4));
    // A bell dies away.
    EXPECT_GT(Energy(bell, 0, tenth * 2), 10 * Energy(bell, tenth * 12, bell.size()));
    // The fanfare climbs C5, E5, G5, C6, one note every 0.16 s.
    const auto fanfare = ProceduralAudio::WinnerFanfare();
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) {
        // Listens from 50 ms into each note for 1764 samples, or 80 ms. For k = 1 that is samples
        // 4630 to 6394, about 0.21 to 0.29 s, which ends before the next note starts at 0.32 s.
        const auto from = static_cast<size_t>((0.16 * k + 0.05) * 22050), to = from + 1764;
        for (int other = 0; other < 4; ++other) {
            if (other != k) {
                EXPECT_GT(PowerAt(fanfare, notes[k], from, to), PowerAt(fanfare, notes[other], from, to));
            }
        }
    }
}

TEST(ProceduralAudioTest, HoofBeatsAreShortLowThuds) {
    for (const auto& beat : {ProceduralAudio::Hoof(3), ProceduralAudio::Paw(9)}) {
        // Almost all of the sound is in its first 60 ms.
        EXPECT_GT(Energy(beat, 0, 1323), 0.9 * Energy(beat, 0, beat.size()));
    }
    const auto hoof = ProceduralAudio::Hoof(3);
    EXPECT_GT(PowerAt(hoof, 100, 0, 1323), 4 * PowerAt(hoof, 3000, 0, 1323));
}

TEST(ProceduralAudioTest, CrowdAndWindLoopWithoutAClick) {
    for (const auto& loop : {ProceduralAudio::CrowdLoop(4, 11), ProceduralAudio::WindLoop(5, 5)}) {
        // The largest jump between neighbouring samples sets the limit for the seam: going from
        // the last sample back to the first may not jump further than the sound already does
        // inside the loop.
        float largestStep = 0;
        for (size_t i = 1; i < loop.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
        EXPECT_LE(std::fabs(loop.front() - loop.back()), largestStep);
    }
    // Murmur: a band of noise, neither rumble nor hiss.
    const auto crowd = ProceduralAudio::CrowdLoop(4, 11);
    EXPECT_GT(PowerAt(crowd, 600, 0, 22050), PowerAt(crowd, 8000, 0, 22050));
    EXPECT_GT(PowerAt(crowd, 600, 0, 22050), PowerAt(crowd, 20, 0, 22050));
    // A cheer swells over half a second and fades over its last 1.2 s.
    const auto cheer = ProceduralAudio::Cheer(2.8f, 17);
    EXPECT_EQ(cheer[0], 0);
    EXPECT_GT(Energy(cheer, 22050, 33075), 4 * Energy(cheer, 0, 2205));
    EXPECT_GT(Energy(cheer, 22050, 33075), 4 * Energy(cheer, cheer.size() - 2205, cheer.size()));
}

}  // namespace
