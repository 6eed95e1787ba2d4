/*
 * Computes sound samples from formulas, stores them as clips per sound, and plays them through a
 * rotating set of sources. Build makes the sources and then the clips, and has to run before
 * anything can be heard; until then Play and the ambience calls return without effect. Make turns
 * a formula into a clip by calling it sample by sample, and the formulas keep filter or phase
 * state between those calls. One generator with a fixed starting value feeds both the noise in the
 * clips and the later choice of variants. Loudness is read through Master at each play or refresh,
 * not stored.
 */
#include "games/fishing/protocol/FishingAudio.h"

#include <algorithm>
#include <cmath>

#include "kit/audio/AudioSource.h"
#include "kit/core/SceneObject.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"

namespace Games::Fishing {

using Kit::Audio::AudioClip;
using Kit::Audio::AudioSource;
using Kit::Audio::ClipPtr;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::PlatformSettings;

namespace {

constexpr float Pi = 3.1415927f;
constexpr double TwoPi = 6.2832;  // as the recipes write it

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// sin(f × c × t) with the product in double: a float phase would wander at 8 s and kilohertz.
float Tone(double f, double c, double t) { return static_cast<float>(std::sin(f * c * t)); }

// 1 - e^(-k a): exactly 1 in double once k a passes 40, so the exponential is skipped there.
double Attack(double k, double a) { return k * a > 40 ? 1.0 : 1 - std::exp(-k * a); }

// One note of a chime: a tone and its octave (sin 2x = 2 sin x cos x; 12.5664 is twice 6.2832)
// under an attack and an exponential decay, starting `delay` seconds in.
struct Note {
    double delay;
    double frequency;
    double octave;  // weight of the octave
};

// The notes' sum: each note's sine, cosine and decay are stepped by one rotation and one product a
// sample after its first, rather than three library calls a sample (this is most of the build).
FishingAudio::Sample ChimeOf(std::vector<Note> notes, double attackRate, double decayRate, double gain) {
    // Running state of one note: sin and cos hold its current phase, envelope its decay, and the
    // step values advance them by one sample. At 784 Hz a step turns the phase by 784 × 6.2832 /
    // 22050, about 0.223 radians.
    struct Voice {
        Note note;
        bool on = false;
        double sin = 0, cos = 1, envelope = 1;
        double stepSin, stepCos, stepEnvelope;
    };
    // Shared because the lambda is const and may be copied into a std::function; copies advance
    // the same voices, so the result serves a single pass with i rising by one.
    auto voices = std::make_shared<std::vector<Voice>>();
    for (const Note& note : notes) {
        const double w = note.frequency * TwoPi / FishingAudio::Rate;
        voices->push_back(
            {note, false, 0, 1, 1, std::sin(w), std::cos(w), std::exp(-decayRate / FishingAudio::Rate)});
    }
    return [voices, attackRate, decayRate, gain](float, int i) {
        const double t = static_cast<double>(i) / FishingAudio::Rate;
        double sum = 0;
        for (Voice& v : *voices) {
            const double a = t - v.note.delay;
            if (a < 0) continue;
            if (!v.on) {
                // The first sample rarely falls exactly on the delay, so the phase is computed
                // from the real offset: 0.07 s is sample 1543.5, and the note begins at sample
                // 1544, half a sample in.
                v.on = true;
                v.sin = std::sin(a * v.note.frequency * TwoPi);
                v.cos = std::cos(a * v.note.frequency * TwoPi);
                v.envelope = std::exp(-a * decayRate);
            } else {
                // Angle addition; the new sine waits in s because the cosine line still needs the
                // old one.
                const double s = v.sin * v.stepCos + v.cos * v.stepSin;
                v.cos = v.cos * v.stepCos - v.sin * v.stepSin;
                v.sin = s;
                v.envelope *= v.stepEnvelope;
            }
            sum += v.envelope * Attack(attackRate, a) * (v.sin + v.note.octave * (2 * v.sin * v.cos));
        }
        return static_cast<float>(sum * gain);
    };
}

}  // namespace

bool FishingAudio::Muted() { return PlatformServices::Store().GetLong(MuteKey, 0) != 0; }

void FishingAudio::SetMuted(bool muted) { PlatformServices::Store().SetLong(MuteKey, muted ? 1 : 0); }

float FishingAudio::Master() {
    if (!PlatformSettings::SoundEnabled() || Muted()) return 0;
    return PlatformSettings::MasterVolume();
}

float FishingAudio::Unit() {
    random_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = random_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float FishingAudio::Noise() { return Unit() * 2.0f - 1.0f; }

ClipPtr FishingAudio::Make(const std::string& name, double seconds, const Sample& sample) {
    const int n = std::max(1, static_cast<int>(seconds * Rate));
    std::vector<float> samples(static_cast<size_t>(n));
    // Samples are taken in order, once each, and the function is not kept afterwards. Stateful
    // formulas depend on the order, and those capturing locals by reference depend on the call
    // ending here.
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] = Clamp(sample(static_cast<float>(i) / Rate, i), -1, 1);
    return AudioClip::FromSamples(name, std::move(samples), 1, Rate);
}

void FishingAudio::Build() {
    if (built_) return;
    built_ = true;
    for (int i = 0; i < PoolSize; ++i) {
        Kit::SceneObject& object = Kit::SceneObject::Create("sfx" + std::to_string(i), &Owner());
        pool_[static_cast<size_t>(i)] = &object.AddComponent<AudioSource>();
    }
    // Has to come before SetClip below, which hands over the clip made here.
    MakeClips();
    Kit::SceneObject& object = Kit::SceneObject::Create("ambience", &Owner());
    ambience_ = &object.AddComponent<AudioSource>();
    ambience_->SetLoop(true);
    ambience_->SetClip(ambienceClip_);
}

// The noisy clips draw from the generator in turn, so reordering them or adding one changes the
// noise of those after it and the later variant picks.
void FishingAudio::MakeClips() {
    auto shot = [this](float pitch) {
        return Make("shot", 0.2, [this, pitch](float t, int) {
            const float f = (std::exp(-9 * t) * 900 + 170) * pitch;
            return std::exp(-22 * t) * (std::exp(-60 * t) * Noise() * 0.35f + Tone(f, TwoPi, t) * 0.55f) *
                   0.8f;
        });
    };
    auto swish = [this](double seconds, float lo, float hi) {
        float low = 0;
        return Make("swish", seconds, [&, seconds](float t, int) {
            const float c = std::sin(static_cast<float>(t / seconds) * Pi);
            // Coefficient of a one-pole low-pass that opens and closes with c: for 700 to 2600 Hz
            // it goes from about 0.20 up to 0.74 and back, while c also shapes the loudness.
            const float k = Clamp(static_cast<float>((lo + (hi - lo) * Clamp(c, 0, 1)) / Rate * TwoPi), 0, 1);
            low += k * (Noise() - low);
            return c * low * 0.9f;
        });
    };
    auto pings = [](double seconds, double gap, std::vector<double> frequencies) {
        std::vector<Note> notes;
        for (size_t i = 0; i < frequencies.size(); ++i)
            notes.push_back({gap * static_cast<double>(i), frequencies[i], 0.35});
        // One gap more than the last note's start, so that note rings for gap + seconds: the coin
        // lasts 3 × 0.07 + 0.35 = 0.56 s and its last note starts at 0.14 s.
        const double length = gap * static_cast<double>(frequencies.size()) + seconds;
        // Very short pings need the faster decay: after 0.07 s a rate of 60 leaves about 1.5% of
        // the level, where 9 would leave over half and end abruptly.
        return Make("ping", length, ChimeOf(std::move(notes), 900, seconds < 0.1 ? 60 : 9, 0.32));
    };
    auto sweep = [](double seconds, double from, double to) {
        return Make("sweep", seconds, [=](float t, int) {
            const double a = t / seconds;
            // The phase is f × t, not a running total, so the heard pitch climbs faster than f: a
            // sweep from 180 to 1500 ends near 180 + 3 × 1320 = 4140 Hz.
            const double f = from + (to - from) * std::min(a * a, 1.0);
            return static_cast<float>(std::sin(a * Pi) * std::sin(f * TwoPi * t) * 0.45);
        });
    };

    clips_[FishSound::Shot] = {shot(1.0f), shot(0.9f), shot(1.1f)};
    clips_[FishSound::Net] = {swish(0.45, 700, 2600)};
    clips_[FishSound::Catch] = {pings(0.32, 0, {784, 1175}), pings(0.32, 0, {880, 1319})};
    clips_[FishSound::Coin] = {pings(0.35, 0.07, {1568, 2093, 2637})};
    {
        static constexpr double fanfare[] = {523.25, 659.25, 783.99, 1046.5, 783.99, 1046.5, 1318.5};
        std::vector<Note> notes;
        for (int i = 0; i < 7; ++i) notes.push_back({0.13 * i, fanfare[i], 0.5 * (i < 4 ? 0.5 : 1.0)});
        clips_[FishSound::BigWin] = {Make("bigwin", 1.9, ChimeOf(std::move(notes), 200, 3, 0.22))};
    }
    {
        float low = 0;
        clips_[FishSound::Explosion] = {Make("boom", 0.9, [&](float t, int) {
            // The filter closes from 0.14 towards 0.02, so the rumble grows duller as it fades;
            // the factor 3 below makes up for level lost in filtering.
            const float k = Clamp(std::exp(-3 * t) * 0.12f + 0.02f, 0, 1);
            low += (Noise() - low) * k;
            return std::exp(-4.5f * t) * (Tone(70 - 40 * t, TwoPi, t) * 0.9f + low * 3) * 0.7f;
        })};
    }
    clips_[FishSound::Freeze] = {Make("freeze", 0.9, [](float t, int) {
        const double a = Clamp(t / 0.9f, 0, 1);
        const double v = std::sin(30.0 * t);
        double sum = 0;
        // v swings the phase of all four tones together by up to 3 radians, which gives the
        // shimmer.
        for (double f : {1760.0, 2349.0, 2794.0, 3520.0}) sum += std::sin(v * 3 + f * TwoPi * t);
        return static_cast<float>(std::sin(a * Pi) * sum * 0.1);
    })};
    clips_[FishSound::Lock] = {pings(0.18, 0.09, {660, 990})};
    clips_[FishSound::Energy] = {sweep(0.7, 180, 1500)};
    clips_[FishSound::Ion] = {Make("ion", 0.9, [](float t, int) {
        const double a = t / 0.9;
        // A 110 Hz sawtooth running from -1 to 1.
        const double saw = 2 * (110.0 * t - std::floor(110.0 * t)) - 1;
        return static_cast<float>((std::sin(60.0 * t) * 0.3 + 0.7) * std::sin(a * Pi) *
                                  (saw * 0.35 + std::sin((a * 800 + 220) * TwoPi * t) * 0.3));
    })};
    clips_[FishSound::Click] = {pings(0.07, 0, {1200})};
    clips_[FishSound::Drop] = {pings(0.5, 0.1, {523, 659, 784, 1047})};
    clips_[FishSound::Error] = {pings(0.25, 0.12, {220, 165})};
    clips_[FishSound::Bubble] = {sweep(0.12, 300, 900)};

    // The sea: deep filtered noise swelling every 4 s with five rising bubble blips, faded at both
    // ends of the loop so that it joins without a click.
    float a = 0, b = 0;
    ambienceClip_ = Make("ambience", 8, [&](float t, int) {
        static constexpr double blips[] = {1.1, 2.9, 3.4, 5.7, 6.6};
        // Two low-passes on separate noise draws: a is the deep part that swells, b a brighter
        // layer at constant level.
        a += (Noise() - a) * 0.012f;
        b += (Noise() - b) * 0.05f;
        double d = (std::sin(2 * TwoPi * 0.125 * t) * 0.45 + 0.55) * (a * 3.2) + b * 0.12;
        for (double p : blips) {
            const double u = t - p;
            if (u > 0 && u < 0.18) d += std::exp(-22 * u) * std::sin(u * (u * 1600 + 500) * TwoPi) * 0.12;
        }
        // Full level is reached 0.25 s from either end; at 0.1 s the factor is 0.4.
        const double fade = std::clamp(std::min<double>(t, 8 - t) * 4, 0.0, 1.0);
        return static_cast<float>(d * fade * 0.7);
    });
}

const std::vector<ClipPtr>& FishingAudio::Clips(FishSound sound) const {
    static const std::vector<ClipPtr> none;
    const auto it = clips_.find(sound);
    return it == clips_.end() ? none : it->second;
}

void FishingAudio::Play(FishSound sound, float volume, float pitch) {
    const float master = Master();
    const auto& variants = Clips(sound);
    // Leaves before a source or a random value is used up, so silent plays do not change later
    // picks.
    if (master <= 0 || variants.empty()) return;
    AudioSource* source = pool_[next_ % PoolSize];
    ++next_;
    if (!source) return;
    // With three variants a draw of 0.7 gives 2.1, so index 2; the min keeps the index in range.
    const size_t pick = std::min(variants.size() - 1, static_cast<size_t>(Unit() * variants.size()));
    source->SetPitch(pitch);
    source->SetVolume(Clamp(master * volume, 0, 1));
    source->PlayOneShot(variants[pick]);
}

void FishingAudio::StartAmbience() {
    if (!ambience_) return;
    const float master = Master();
    ambience_->SetVolume(master * AmbienceLevel);
    // At zero loudness nothing starts here; a later Refresh starts it once Master is above 0.
    if (master > 0 && !ambience_->IsPlaying()) ambience_->Play();
}

void FishingAudio::StopAmbience() {
    if (ambience_) ambience_->Stop();
}

// Also starts an ambience that was never started or was stopped by StopAmbience, if Master is
// above 0.
void FishingAudio::Refresh() {
    if (!ambience_) return;
    const float master = Master();
    ambience_->SetVolume(master * AmbienceLevel);
    if (master <= 0)
        ambience_->Pause();
    else if (!ambience_->IsPlaying())
        ambience_->Play();
}

}  // namespace Games::Fishing
