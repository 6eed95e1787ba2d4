/*
 * Synthesises race sounds as sample buffers and looks up packaged recordings. A recipe asks Buffer
 * for zeroed samples, fills them from a time in seconds or from seeded noise, and ends in
 * Normalise, so the factors inside a recipe set only the balance of its parts and the peak passed
 * at the end sets its loudness. ToClip then wraps a finished buffer as a playable clip. The
 * recipes share no state, and the noisy ones depend on the order of draws from their own
 * generator.
 */
#include "games/racing/presentation/ProceduralAudio.h"

#include <algorithm>
#include <cmath>

#include "kit/audio/AudioDecoder.h"
#include "kit/core/Resources.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

constexpr double TwoPi = 2 * Kit::Mathf::PId;

double TimeOf(size_t i) { return static_cast<double>(i) / ProceduralAudio::SampleRate; }

// Rounds to the closest sample, halves to the even one in the default rounding mode.
int64_t NearestIndex(double seconds) {
    return static_cast<int64_t>(std::nearbyint(seconds * ProceduralAudio::SampleRate));
}

// The two-pass filters of the loops: the first pass warms the states so that the end of the
// buffer runs on into its start.
template <typename Filter>
void TwoPass(std::vector<float>& out, const std::vector<float>& noise, Filter filter) {
    // Both passes run over the same noise and only the second is written. After the first pass the
    // filter holds the state it has at the buffer's end, which is what the first sample must
    // follow when the loop wraps. The filter must therefore keep its state between calls, as the
    // capturing lambdas below do.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t j = 0; j < noise.size(); ++j) {
            const float value = filter(noise[j]);
            if (pass == 1) out[j] = value;
        }
}

}  // namespace

std::vector<float> ProceduralAudio::Buffer(float seconds) {
    // At least one sample comes back even for zero or negative seconds, so the recipes always have
    // a buffer to work on. A length of 0.05 s gives 1102.5, which rounds to 1102.
    const float n = std::nearbyint(seconds * static_cast<float>(SampleRate));
    return std::vector<float>(static_cast<size_t>(std::max(1.0f, n)), 0.0f);
}

std::vector<float>& ProceduralAudio::Normalise(std::vector<float>& samples, float peak) {
    // The tiny floor keeps the division below defined for a silent buffer. With a largest
    // magnitude of 0.25 and a peak of 0.5, k is 2.
    float m = 1e-6f;
    for (float s : samples) m = std::max(m, std::fabs(s));
    const float k = peak / m;
    for (float& s : samples) s *= k;
    return samples;
}

float ProceduralAudio::Noise(SeededRandom& generator) {
    // Stretches the draw to be centred on zero: 0.25 becomes -0.5 and 0.75 becomes 0.5.
    return static_cast<float>(2 * generator.NextDouble() - 1);
}

std::shared_ptr<Kit::Audio::AudioClip> ProceduralAudio::ToClip(const std::string& name,
                                                               std::vector<float> samples) {
    // An empty buffer becomes a single silent sample, so FromSamples is not handed an empty list.
    if (samples.empty()) samples.push_back(0);
    return Kit::Audio::AudioClip::FromSamples(name, std::move(samples), 1, SampleRate);
}

std::vector<float> ProceduralAudio::Countdown() { return Beep(660, 0.18f, 0.45f); }

std::vector<float> ProceduralAudio::Beep(float frequency, float seconds, float peak) {
    auto b = Buffer(seconds);
    const double w = TwoPi * frequency;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        // A 10 ms fade in and a 60 ms fade out keep the tone from clicking at its ends. In a beep
        // of 0.18 s, the sample at 0.15 s has 0.03 s left and plays at half level.
        b[i] = static_cast<float>(std::sin(w * t) * std::min(1.0, t / 0.01) *
                                  std::min(1.0, (seconds - t) / 0.06));
    }
    return Normalise(b, peak);
}

std::vector<float> ProceduralAudio::Go() {
    auto b = Buffer(0.55f);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        // Two tones a fifth apart (880 and 1320 Hz, a ratio of 2 to 3) under one decay, with a 10
        // ms attack.
        b[i] = static_cast<float>((std::sin(TwoPi * 880 * t) + 0.6 * std::sin(TwoPi * 1320 * t)) *
                                  std::exp(-4 * t) * std::min(1.0, t / 0.01));
    }
    return Normalise(b, 0.5f);
}

std::vector<float> ProceduralAudio::FinishBell() {
    auto b = Buffer(1.4f);
    // Partials at 2.76 and 5.4 times the base are not whole multiples, which gives the metallic
    // ring of a bell. The decay rates below rise from 2.2 to 7 per second, so the higher partials
    // die first and the strike mellows into its lowest tone.
    const double ratios[] = {1, 2, 2.76, 5.4}, amplitudes[] = {1, 0.55, 0.35, 0.15};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        double s = 0;
        for (int j = 0; j < 4; ++j)
            s += amplitudes[j] * std::sin(TwoPi * 523 * ratios[j] * t) * std::exp(-(2.2 + 1.6 * j) * t);
        b[i] = static_cast<float>(std::min(1.0, t / 0.004) * s);
    }
    return Normalise(b, 0.5f);
}

std::vector<float> ProceduralAudio::WinnerFanfare() {
    auto b = Buffer(1.7f);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    const auto size = static_cast<int64_t>(b.size());
    for (int k = 0; k < 4; ++k) {
        // Notes start 0.16 s apart but the first three last 0.2 s, so neighbours overlap by 0.04
        // s; that is why samples are added rather than assigned. The last note starts at 0.48 s,
        // runs 0.9 s and fades more slowly.
        const double start = 0.16 * k, length = k < 3 ? 0.2 : 0.9, rate = k < 3 ? 6 : 2.2;
        const double w = TwoPi * notes[k];
        // The end is clipped to the buffer, so lengthening a note cannot write past it.
        const int64_t from = NearestIndex(start), to = std::min(size, NearestIndex(start + length));
        for (int64_t i = from; i < to; ++i) {
            const double g = TimeOf(static_cast<size_t>(i)) - start;
            b[static_cast<size_t>(i)] += static_cast<float>(std::min(1.0, g / 0.01) * std::exp(-rate * g) *
                                                            (std::sin(w * g) + 0.4 * std::sin(2 * w * g)));
        }
    }
    return Normalise(b, 0.5f);
}

std::vector<float> ProceduralAudio::GateClank() {
    auto b = Buffer(0.9f);
    SeededRandom r(31);
    const double partials[] = {410, 953, 1480, 2310};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        // Two draws a sample, in this order: changing their number or order changes the sound made
        // from the fixed seed.
        const double n1 = Noise(r), n2 = Noise(r);
        double metal = 0;
        // Higher partials decay faster: about 8.6 per second at 410 Hz against 16.2 at 2310 Hz.
        for (double f : partials) metal += std::sin(TwoPi * f * t) * std::exp(-(7 + 0.004 * f) * t);
        // Three layers: a very short noise burst for the impact, the ringing metal, and a quieter
        // rattle whose level wavers as it fades.
        b[i] = static_cast<float>(0.8 * n1 * std::exp(-140 * t) + 0.35 * metal +
                                  0.25 * n2 * std::exp(-6 * t) * (0.5 + 0.5 * std::sin(90 * t)));
    }
    return Normalise(b, 0.55f);
}

std::vector<float> ProceduralAudio::UiTap() {
    auto b = Buffer(0.05f);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        b[i] = static_cast<float>(std::sin(TwoPi * 1800 * t) * std::exp(-90 * t));
    }
    return Normalise(b, 0.35f);
}

std::vector<float> ProceduralAudio::CameraSwitch() {
    auto b = Buffer(0.22f);
    SeededRandom r(23);
    double y = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double n = Noise(r);
        // The filter opens as it goes, its coefficient rising from 0.05 to 0.4, so the noise
        // brightens through the sweep. The half sine on the next line starts and ends the swell at
        // zero, with its top at 0.11 s.
        y += (0.05 + 0.35 * std::min(1.0, t / 0.22)) * (n - y);
        b[i] = static_cast<float>(std::sin(Kit::Mathf::PId * t / 0.22) * y);
    }
    return Normalise(b, 0.3f);
}

std::vector<float> ProceduralAudio::ResultsOpen() {
    auto b = Buffer(0.4f);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        // The second note takes over at 0.15 s with its own decay. Both tones have run whole
        // cycles by then (520 × 0.15 = 78 and 780 × 0.15 = 117), so the switch falls on a zero
        // crossing and does not click; a new pitch or switch time should keep that.
        b[i] = static_cast<float>(t < 0.15 ? std::sin(TwoPi * 520 * t) * std::exp(-9 * t)
                                           : std::sin(TwoPi * 780 * t) * std::exp(-9 * (t - 0.15)));
    }
    return Normalise(b, 0.35f);
}

std::vector<float> ProceduralAudio::Hoof(int32_t seed) {
    auto b = Buffer(0.14f);
    SeededRandom r(seed);
    double phase = 0, y = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double n = Noise(r);
        const double frequency = 110 - 55 * std::min(1.0, t / 0.1);
        // The pitch drops from 110 to 55 Hz over 0.1 s. Adding up the phase step by step keeps the
        // wave continuous while the frequency moves.
        phase += TwoPi * frequency / SampleRate;
        y += 0.25 * (n - y);
        b[i] = static_cast<float>(std::exp(-26 * t) * std::sin(phase) + 0.9 * std::exp(-55 * t) * y);
    }
    return Normalise(b, 0.55f);
}

std::vector<float> ProceduralAudio::Paw(int32_t seed) {
    auto b = Buffer(0.07f);
    SeededRandom r(seed);
    double y = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double n = Noise(r);
        const double next = y + 0.35 * (n - y);
        // Subtracting 0.6 of the previous filter value thins out the low end, leaving a light
        // scuff. It needs the old y, so y is updated only after this line.
        b[i] = static_cast<float>(std::exp(-70 * t) *
                                  (0.35 * std::sin(TwoPi * 260 * t) + 0.9 * (next - 0.6 * y)));
        y = next;
    }
    return Normalise(b, 0.5f);
}

std::vector<float> ProceduralAudio::CrowdLoop(float seconds, int32_t seed) {
    auto b = Buffer(seconds);
    SeededRandom r(seed);
    std::vector<float> noise(b.size());
    // Drawn in full beforehand because both filter passes must see the same noise.
    for (float& n : noise) n = Noise(r);
    double slow = 0, fast = 0;
    TwoPass(b, noise, [&](float n) {
        slow += 0.035 * (n - slow);
        fast += 0.3 * (n - fast);
        // The quick filter minus the slow one leaves a middle band: the slow one removes the
        // rumble and the quick one has already dulled the hiss.
        return static_cast<float>(fast - slow);
    });
    const double N = static_cast<double>(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        const double x = static_cast<double>(i);
        // The swell is made of two and three whole cycles over the buffer, so its level at the end
        // meets its level at the start and the loop stays seamless. The factor stays between 0.5
        // and 1.
        b[i] *= static_cast<float>(0.75 + 0.25 * std::sin(4 * Kit::Mathf::PId * x / N) *
                                              std::sin(6 * Kit::Mathf::PId * x / N + 1));
    }
    return Normalise(b, 0.35f);
}

std::vector<float> ProceduralAudio::WindLoop(float seconds, int32_t seed) {
    auto b = Buffer(seconds);
    SeededRandom r(seed);
    std::vector<float> noise(b.size());
    for (float& n : noise) n = Noise(r);
    double state = 0;
    TwoPass(b, noise, [&](float n) {
        // A small coefficient passes only the slow part of the noise, a low rush.
        state += 0.012 * (n - state);
        return static_cast<float>(state);
    });
    const double N = static_cast<double>(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= static_cast<float>(0.7 + 0.3 * std::sin(TwoPi * static_cast<double>(i) / N));
    return Normalise(b, 0.25f);
}

std::vector<float> ProceduralAudio::Cheer(float seconds, int32_t seed) {
    auto b = Buffer(seconds);
    SeededRandom r(seed);
    double fast = 0, slow = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double n = Noise(r);
        fast += 0.22 * (n - fast);
        slow += 0.04 * (n - slow);
        const double band = fast - slow;
        // Rises over 0.5 s and falls over the last 1.2 s, so a cheer of 2.8 s is at full level
        // from 0.5 to 1.6 s. The two slow sines make the voices waver.
        b[i] = static_cast<float>(
            std::min(1.0, 2 * t) * std::min(1.0, (seconds - t) / 1.2) *
            (1 + 0.25 * std::sin(TwoPi * 5.5 * t) + 0.15 * std::sin(TwoPi * 9 * t + 2)) * band);
    }
    return Normalise(b, 0.55f);
}

const std::vector<std::string>& AudioLibrary::Files() {
    // Names carry neither folder nor extension; Get adds the folder. Get does not consult this
    // list, so a name missing here can still load.
    static const std::vector<std::string> files{"crowd_ambience", "crowd_shouting",   "crowd_ohhh",
                                                "applause_hall",  "applause_concert", "applause_slow",
                                                "horses_gallop",  "horse_trot",       "breeze_birds"};
    return files;
}

std::shared_ptr<Kit::Audio::AudioClip> AudioLibrary::Get(const std::string& name) {
    const std::string path = Folder + name;
    // A missing recording is an ordinary case: the null tells the caller to use a synthesised
    // sound or go without.
    if (!Kit::Resources::Exists(path)) return nullptr;
    return Kit::Audio::AudioDecoder::LoadResource(path);
}

}  // namespace Games::HorseRacing
