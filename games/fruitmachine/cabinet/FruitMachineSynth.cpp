// The machine's synthesised sounds: square-wave beeps and jingles, a buzzer, trills, a chirp, a
// boom with noise, a charging build-up and a mains hum. Lengths are written and counted in double so
// that the sample counts come out as the recipes state (0.05 s is 1102 samples and 0.09 s 1984, the
// half rounded to even; a float 0.09 is a little above and would give 1985).

#include <algorithm>
#include <cmath>

#include "games/fruitmachine/cabinet/FruitMachineAudio.h"
#include "games/fruitmachine/rules/FruitRandom.h"
#include "kit/audio/AudioClip.h"

namespace Games::FruitMachine {

namespace {

constexpr double TwoPi = 6.283185307179586;

int32_t SampleCount(double seconds) {
    // nearbyint rounds halves to even in the default mode; std::round would turn 1102.5 into 1103.
    return static_cast<int32_t>(std::nearbyint(seconds * FruitMachineAudio::Rate));
}

float Square(int64_t i, float hz, float amplitude) {
    // The phase is worked out from the index, not summed up, so no error builds up over a long
    // note. At 2205 Hz a cycle is ten samples: 0 to 4 are positive, 5 to 9 negative.
    const double cycles = static_cast<double>(i) * hz / FruitMachineAudio::Rate;
    return cycles - std::floor(cycles) < 0.5 ? amplitude : -amplitude;
}

// A uniform draw in 0..1 from the machine's seeded generator.
double Uniform(SeededFruitRandom& random) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but stays
    // below 1.
    return static_cast<double>(random.NextUlong() >> 11) * 0x1.0p-53;
}

}  // namespace

FruitMachineAudio::Samples FruitMachineAudio::Buffer(double seconds) {
    const int32_t n = SampleCount(seconds);
    // Holds at least one silent sample, even for a zero or negative length, so no recipe hands on
    // an empty clip.
    return Samples(static_cast<size_t>(n < 2 ? 1 : n), 0.f);
}

// Adds a square-wave note to what the buffer already holds, so notes may overlap. Parts before the
// start or past the end of the buffer are left out.
void FruitMachineAudio::Note(Samples& samples, int32_t at, float hz, double seconds, float peak) {
    const int32_t n = SampleCount(seconds);
    if (n <= 0) return;
    const int32_t r = n / 3;
    // The release takes a third of the note, at most 275 samples (about 12 ms): a 0.034 s blip has
    // 750 samples and releases over 250. Very short notes use 1, which avoids dividing by zero.
    const float release = r < 2 ? 1.f : static_cast<float>(std::min(r, 275));
    for (int32_t i = 0; i < n; ++i) {
        const int64_t index = static_cast<int64_t>(at) + i;
        if (index < 0) continue;
        if (index >= static_cast<int64_t>(samples.size())) break;
        // Ramping up over 36 samples, about 1.6 ms, avoids a click at the start.
        const float rise = std::min(static_cast<float>(i) / 36.f, 1.f);
        const float fall = std::min(static_cast<float>(n - i) / release, 1.f);
        samples[static_cast<size_t>(index)] += rise * fall * Square(i, hz, peak);
    }
}

FruitMachineAudio::Samples FruitMachineAudio::Tone(float hz, double seconds, float peak) {
    Samples samples = Buffer(seconds);
    Note(samples, 0, hz, seconds, peak);
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::Tune(const Notes& notes, float peak) {
    double total = 0;
    for (const auto& note : notes) total += note.second;
    // The extra 0.02 s leaves a little silence after the last note.
    Samples samples = Buffer(total + 0.02);
    int32_t at = 0;
    for (const auto& [hz, seconds] : notes) {
        // Each note sounds for 92% of its slot, which separates repeated pitches. A 0.1 s slot is
        // 2205 samples, of which 2029 sound.
        Note(samples, at, hz, seconds * 0.92, peak);
        at += SampleCount(seconds);
    }
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::Buzz(float hz, double seconds) {
    Samples samples = Buffer(seconds);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        // Full level until the last 0.05 s, then a straight fall to zero.
        const double fade = std::min((seconds - t) * 20.0, 1.0);
        // The sine makes the buzz flutter 18 times a second between 0.2 and 1.0 of its level.
        samples[i] = static_cast<float>(fade * Square(static_cast<int64_t>(i), hz, 0.35f) *
                                        (0.6 + 0.4 * std::sin(TwoPi * 18.0 * t)));
    }
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::Trill(float a, float b, double each, double seconds) {
    Samples samples = Buffer(seconds);
    const int32_t step = SampleCount(each);
    // A step of zero would keep the loop below from ever ending.
    if (step <= 0) return samples;
    for (int32_t at = 0; at < static_cast<int32_t>(samples.size()); at += step)
        Note(samples, at, (at / step) % 2 == 0 ? a : b, each * 0.9, 0.2f);
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::Chirp(float from, float to, double seconds) {
    Samples samples = Buffer(seconds);
    const auto n = static_cast<double>(samples.size());
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double f = from + (to - from) * std::clamp(static_cast<double>(i) / n, 0.0, 1.0);
        // The phase has to be summed because the frequency changes with each sample; multiplying
        // the time by the current frequency would sweep too far. For "shot" the frequency is 2450
        // Hz at the midpoint.
        phase += f / Rate;
        const float level = phase - std::floor(phase) < 0.5 ? 0.22f : -0.22f;
        // Fades the last 120 samples so the sweep does not end in a click.
        samples[i] = level * static_cast<float>(std::min((n - static_cast<double>(i)) / 120.0, 1.0));
    }
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::BoomBurst() {
    Samples samples = Buffer(1.1);
    // The fixed seed gives the same boom on every run.
    SeededFruitRandom random(9);
    double noise = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double r = Uniform(random);
        // The factor on t falls from 125 towards 55, so the tone drops in pitch as it dies away.
        const double tone = std::sin(TwoPi * t * (55.0 + 70.0 * std::exp(-9.0 * t)));
        // Moves only 18% of the way to each new random value, which smooths the harsh highs out of
        // the noise.
        noise += (2.0 * r - 1.0 - noise) * 0.18;
        samples[i] =
            static_cast<float>(std::min(static_cast<double>(i) / 40.0, 1.0) *
                               (0.75 * std::exp(-4.0 * t) * tone + 0.9 * std::exp(-3.0 * t) * noise));
    }
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::BuildUp(float seconds) {
    // Room after the build-up for the closing note of 0.28 s.
    Samples samples = Buffer(seconds + 0.3f);
    if (seconds <= 0) return samples;
    float s = 0;
    do {
        const float l = s / seconds;
        // Beeps come closer together while pitch and level rise: halfway through, the step is
        // 0.0975 s, the pitch about 1139 Hz and the peak 0.17. The step stays at or above 0.035 s,
        // so the loop ends.
        const float step = 0.16f - 0.125f * std::clamp(l, 0.f, 1.f);
        Note(samples, SampleCount(s), 700.f + 1755.f * std::min(l * l, 1.f), step * 0.6f, 0.13f + 0.08f * l);
        s += step;
    } while (s < seconds);
    Note(samples, SampleCount(seconds), 2455.f, 0.28f, 0.2f);
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::StopBuzz() {
    Samples samples = Buffer(0.42);
    Note(samples, 0, 200.f, 0.4, 0.22f);
    // Two high beeps, at 0.05 s and 0.22 s, lie over the low buzz; together they peak at 0.38,
    // well within -1..1.
    Note(samples, 1102, 1840.f, 0.06, 0.16f);
    Note(samples, 4851, 1620.f, 0.06, 0.16f);
    return samples;
}

FruitMachineAudio::Samples FruitMachineAudio::BigWin() {
    Notes notes{{1960.f, 0.2},  {1820.f, 0.16}, {1620.f, 0.16},
                {1460.f, 0.14}, {1300.f, 0.14}, {1100.f, 0.12}};
    // Three quick runs of five notes fill 0.9 s between the slower opening and the long last note,
    // 2.12 s of notes in all.
    for (int run = 0; run < 3; ++run)
        for (float hz : {2160.f, 1640.f, 1460.f, 1120.f, 920.f}) notes.emplace_back(hz, 0.06);
    notes.emplace_back(2460.f, 0.3);
    return Tune(notes, 0.27f);
}

FruitMachineAudio::Samples FruitMachineAudio::Hum() {
    // Two seconds hold 120 and 240 whole cycles of the two sines, so they join up when hum_ loops.
    Samples samples = Buffer(2.f);
    SeededFruitRandom random(4);
    double noise = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        noise += (2.0 * Uniform(random) - 1.0 - noise) * 0.02;
        samples[i] = static_cast<float>(0.25 * std::sin(TwoPi * 60.0 * t) +
                                        0.12 * std::sin(TwoPi * 120.0 * t) + 0.5 * noise);
    }
    return samples;
}

FruitMachineAudio::ClipPtr FruitMachineAudio::ToClip(const std::string& name, Samples samples) {
    return Kit::Audio::AudioClip::FromSamples("fruit." + name, std::move(samples), 1, Rate);
}

std::vector<FruitMachineAudio::ClipPtr> FruitMachineAudio::Pitches(const std::string& name,
                                                                   const std::vector<float>& notes,
                                                                   double seconds) {
    std::vector<ClipPtr> clips;
    for (size_t i = 0; i < notes.size(); ++i)
        clips.push_back(ToClip(name + std::to_string(i), Tone(notes[i], seconds, 0.24f)));
    return clips;
}

// Builds every clip even when recordings exist, because PlayRecorded can still hand single sounds
// back. The three pitch sets must not be empty: their first clips are used below, and Play divides
// by their sizes.
void FruitMachineAudio::Synthesise() {
    tickClips_ = Pitches("tick", {1740, 3140, 1340, 2160, 2960, 1740}, 0.04);
    slowClips_ = Pitches("slowtick", {1960, 1820, 1620, 1460, 1300}, 0.075);
    countClips_ = Pitches("count", {2160, 1640, 1460, 1120, 920}, 0.034);
    // For the tick sounds these entries serve SynthClip and Play's check that a clip exists; what
    // is heard comes from the sets. Tick and TrainStep share one set and one position in it.
    clips_[FruitSound::Tick] = tickClips_[0];
    clips_[FruitSound::TrainStep] = tickClips_[0];
    clips_[FruitSound::SlowTick] = slowClips_[0];
    clips_[FruitSound::CountBlip] = countClips_[0];
    clips_[FruitSound::Start] = ToClip(
        "start",
        Tune({{2460, 0.13}, {2180, 0.1}, {1940, 0.12}, {1840, 0.14}, {1300, 0.16}, {2100, 0.18}}, 0.26f));
    clips_[FruitSound::Stop] = ToClip("stop", StopBuzz());
    clips_[FruitSound::Win] = ToClip("win", Tune({{1960, 0.26},
                                                  {1820, 0.2},
                                                  {1620, 0.2},
                                                  {1460, 0.17},
                                                  {1300, 0.17},
                                                  {1100, 0.14},
                                                  {980, 0.11},
                                                  {920, 0.22}},
                                                 0.26f));
    clips_[FruitSound::BigWin] = ToClip("bigwin", BigWin());
    clips_[FruitSound::NoWin] = ToClip("nowin", Tune({{1100, 0.1}, {920, 0.16}}, 0.22f));
    clips_[FruitSound::Button] = ToClip("button", Tone(1840, 0.04, 0.26f));
    clips_[FruitSound::Bet] = ToClip("bet", Tone(2460, 0.05, 0.28f));
    clips_[FruitSound::Cancel] = ToClip("cancel", Tune({{1300, 0.07}, {920, 0.11}}, 0.26f));
    clips_[FruitSound::Insufficient] = ToClip("insufficient", Buzz(200, 0.32));
    clips_[FruitSound::Lucky] = ToClip("lucky", Trill(3680, 2460, 0.04, 0.9));
    clips_[FruitSound::BonusShot] = ToClip("shot", Chirp(1300, 3600, 0.12));
    clips_[FruitSound::BonusHit] = ToClip("hit", Tune({{2960, 0.08}, {3680, 0.12}}, 0.26f));
    clips_[FruitSound::TrainWhistle] = ToClip("whistle", Trill(1640, 1300, 0.11, 0.66));
    clips_[FruitSound::TrainDrop] = ToClip("drop", Tune({{2460, 0.06}, {3140, 0.1}}, 0.26f));
    clips_[FruitSound::Boom] = ToClip("boom", BoomBurst());
    clips_[FruitSound::BetsOpen] = ToClip(
        "betsopen", Tune({{1292, 0.075}, {1464, 0.075}, {1637, 0.075}, {1960, 0.075}, {2455, 0.22}}, 0.2f));
    clips_[FruitSound::NoMoreBets] =
        ToClip("nomorebets", Tune({{2455, 0.09}, {1960, 0.09}, {1637, 0.09}, {1312, 0.3}}, 0.21f));
    clips_[FruitSound::Charge] = ToClip("charge", BuildUp(2.1f));
    clips_[FruitSound::AllFlash] =
        ToClip("flash", Tune({{1300, 0.05}, {1640, 0.05}, {1960, 0.05}, {2460, 0.05}, {3140, 0.12}}, 0.26f));
    // Kept outside clips_ because the hum has no FruitSound; OnCreate gives it to hum_.
    humClip_ = ToClip("hum", Hum());
}

}  // namespace Games::FruitMachine
