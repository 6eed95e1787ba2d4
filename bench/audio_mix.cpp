// Mixing 32 voices for one second of output at 44100 Hz, in 512-frame blocks (a typical
// device block): looping clips, mono at 22050 Hz and stereo at 44100 Hz, pitched 0.5 to 2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kit/audio/Mixer.h"

using Kit::Audio::Mixer;
using Kit::Audio::VoiceCommand;

namespace {

// Samples are interleaved, with the same value in each channel of a frame, so sample c of frame i
// sits at i * channels + c.
std::vector<float> Tone(int frames, int channels, double hz, int rate) {
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] =
                static_cast<float>(0.05 * std::sin(6.283185307 * hz * i / rate));
    return s;
}

void MixOneSecond(benchmark::State& state, bool pitched) {
    constexpr int kVoices = 32;
    constexpr int kRate = 44100;
    constexpr int kBlock = 512;
    // Both clips last two seconds and hold whole cycles (660 and 1100), so the loop joins without
    // a jump. The voices get raw pointers into these vectors, which are declared before the mixer
    // and so outlive it.
    const auto mono = Tone(22050 * 2, 1, 330, 22050);
    const auto stereo = Tone(44100 * 2, 2, 550, 44100);
    Mixer mixer(64, kRate);
    for (int v = 0; v < kVoices; ++v) {
        // Voices 0, 4, up to 28 are stereo: 8 of the 32, leaving 24 mono.
        const bool isStereo = v % 4 == 0;
        VoiceCommand c;
        c.kind = VoiceCommand::Kind::Start;
        c.voice = static_cast<uint16_t>(v);
        c.generation = 1;
        c.samples = isStereo ? stereo.data() : mono.data();
        c.channels = isStereo ? 2 : 1;
        c.frames = isStereo ? 88200 : 44100;
        c.rate = isStereo ? 44100 : 22050;
        // Pitch rises evenly from 0.5 at voice 0 to 2 at voice 31. At unit pitch the mono clips
        // still run at half the output rate.
        c.pitch = pitched ? 0.5f + 1.5f * static_cast<float>(v) / (kVoices - 1) : 1.0f;
        c.volume = 0.8f;
        // The voices are started once, before the timing. Without looping, voice 31 at pitch 2
        // would run out of its two-second clip after one second of output.
        c.loop = true;
        mixer.Submit(c);
    }
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        // 86 full blocks give 44032 frames, so the last block is cut to 68 to make exactly one
        // second.
        for (int done = 0; done < kRate; done += kBlock) {
            mixer.Render(out.data(), std::min(kBlock, kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["voices"] = kVoices;
    state.SetItemsProcessed(state.iterations() * kRate * kVoices);  // voice-frames
}

void BM_Mix32VoicesOneSecondPitched(benchmark::State& state) { MixOneSecond(state, true); }
void BM_Mix32VoicesOneSecondUnitPitch(benchmark::State& state) { MixOneSecond(state, false); }

}  // namespace

BENCHMARK(BM_Mix32VoicesOneSecondPitched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32VoicesOneSecondUnitPitch)->Unit(benchmark::kMillisecond);
