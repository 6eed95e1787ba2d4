#pragma once
// FishingAudio: every fishing sound and the looping sea ambience, synthesised once when the table
// screen sets up (about 17.5 s of samples at 22,050 Hz) and played through a pool of ten one-shot
// sources. Loudness follows the platform's sound switch and master volume and the game's own mute,
// which survives restarts in the key-value store.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/audio/AudioClip.h"
#include "kit/core/Component.h"

namespace Kit::Audio {
class AudioSource;
}

namespace Games::Fishing {

enum class FishSound {
    Shot = 0,
    Net = 1,
    Catch = 2,
    Coin = 3,
    BigWin = 4,
    Explosion = 5,
    Freeze = 6,
    Lock = 7,
    Energy = 8,
    Ion = 9,
    Click = 10,
    Drop = 11,
    Error = 12,
    Bubble = 13,
};

class FishingAudio : public Kit::Component {
public:
    static constexpr int32_t Rate = 22050;
    static constexpr const char* MuteKey = "fishing.sound.off";
    static constexpr int PoolSize = 10;
    static constexpr float AmbienceLevel = 0.22f;

    static bool Muted();
    static void SetMuted(bool muted);
    // 0 when the platform's sound is off or the game is muted, else the platform's master volume.
    static float Master();

    // Makes the sources and every clip; once (a second call does nothing).
    void Build();
    // One variant, picked at random, on the next pool source at Master × volume (clamped to 0..1).
    void Play(FishSound sound, float volume = 1, float pitch = 1);
    void StartAmbience();
    void StopAmbience();
    // After a change of mute or settings: the ambience follows Master, pausing at 0.
    void Refresh();

    using Sample = std::function<float(float t, int i)>;
    // max(1, whole part of seconds × Rate) samples of sample(i / Rate, i), clamped to -1..1.
    static Kit::Audio::ClipPtr Make(const std::string& name, double seconds, const Sample& sample);
    // A uniform value in -1..1.
    float Noise();

    // What Build made, for tests and benchmarks.
    const std::vector<Kit::Audio::ClipPtr>& Clips(FishSound sound) const;
    const Kit::Audio::ClipPtr& AmbienceClip() const { return ambienceClip_; }
    Kit::Audio::AudioSource* Source(int index) const { return pool_[static_cast<size_t>(index)]; }
    Kit::Audio::AudioSource* Ambience() const { return ambience_; }

private:
    float Unit();  // the generator's next value in 0..1
    void MakeClips();

    std::map<FishSound, std::vector<Kit::Audio::ClipPtr>> clips_;
    Kit::Audio::ClipPtr ambienceClip_;
    std::array<Kit::Audio::AudioSource*, PoolSize> pool_{};
    Kit::Audio::AudioSource* ambience_ = nullptr;
    uint32_t next_ = 0;
    uint64_t random_ = 4242;  // SplitMix64 state: noise and variant picks
    bool built_ = false;
};

}  // namespace Games::Fishing
