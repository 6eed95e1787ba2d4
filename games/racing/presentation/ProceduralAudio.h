#pragma once
// Every race sound made in code, as one-channel float samples at 22,050 Hz: tones with fades,
// a bell, a fanfare, a metallic gate clank, hoof beats and paw falls, and noise shaped by one-pole
// filters into crowd murmur, wind and cheering. Seeded recipes come out the same on every run; the
// crowd and wind loops join end to start without a click.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "games/racing/venue/SeededRandom.h"
#include "kit/audio/AudioClip.h"

namespace Games::HorseRacing {

class ProceduralAudio {
public:
    static constexpr int32_t SampleRate = 22050;

    // max(1, seconds × 22050 rounded half to even) zeroed samples.
    static std::vector<float> Buffer(float seconds);
    // Scales so that the largest magnitude is `peak` (a silent buffer stays silent).
    static std::vector<float>& Normalise(std::vector<float>& samples, float peak);
    static float Noise(SeededRandom& generator);
    static std::shared_ptr<Kit::Audio::AudioClip> ToClip(const std::string& name, std::vector<float> samples);

    static std::vector<float> Countdown();
    static std::vector<float> Beep(float frequency, float seconds, float peak);
    static std::vector<float> Go();
    static std::vector<float> FinishBell();
    static std::vector<float> WinnerFanfare();
    static std::vector<float> GateClank();
    static std::vector<float> UiTap();
    static std::vector<float> CameraSwitch();
    static std::vector<float> ResultsOpen();
    static std::vector<float> Hoof(int32_t seed);
    static std::vector<float> Paw(int32_t seed);
    static std::vector<float> CrowdLoop(float seconds, int32_t seed);
    static std::vector<float> WindLoop(float seconds, int32_t seed);
    static std::vector<float> Cheer(float seconds, int32_t seed);
};

// The recordings that may be packaged under "RaceAudio/" in place of synthesised sounds.
class AudioLibrary {
public:
    static constexpr const char* Folder = "RaceAudio/";
    static const std::vector<std::string>& Files();
    // The packaged clip of that name, or none.
    static std::shared_ptr<Kit::Audio::AudioClip> Get(const std::string& name);
};

}  // namespace Games::HorseRacing
