#pragma once
// FruitMachineAudio: the machine's sound, a component on the screen's object. It owns eleven
// sources, plays every FruitSound synthesised in code, and when the "FruitAudio/" recordings are
// packaged plays them instead; a recorded spin is scheduled on the audio clock so the light show
// can follow it (SpinClock). Mono, 22050 Hz, all 2D.
//
// Sections: sound names; settings; the component (volume, play, spin clock, celebrations);
// the synthesis recipes (static, in FruitMachineSynth.cpp).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/audio/AudioClip.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "kit/json/Json.h"

namespace Kit::Audio {
class AudioSource;
}

namespace Games::FruitMachine {

enum class LuckyKind : int32_t;

enum class FruitSound : int32_t {
    Tick,
    SlowTick,
    Stop,
    Button,
    Bet,
    Cancel,
    Insufficient,
    Start,
    Win,
    BigWin,
    Lucky,
    BonusShot,
    BonusHit,
    TrainWhistle,
    TrainStep,
    TrainDrop,
    AllFlash,
    CountBlip,
    NoWin,
    Boom,
    BetsOpen,
    Countdown,
    NoMoreBets,
    Charge
};
const char* FruitSoundName(FruitSound sound);

enum class FruitWinSound : int32_t { Win = 0, Bonus = 1, Jackpot = 2 };

// Levels and timing of the recorded sounds.
struct FruitSoundSettings {
    float spin = 1;
    float bonus = 1;
    float win = 1;
    float buttons = 1;
    float scheduleLead = 0.1f;
    float celebrationFade = 0.15f;
    float loopFade = 0.025f;
    bool jackpotForBigWins = true;
    float transferDelay = 2;
};
KIT_JSON_DECLARE(FruitSoundSettings);

class FruitMachineAudio : public Kit::Component {
public:
    using Samples = std::vector<float>;
    using ClipPtr = Kit::Audio::ClipPtr;
    using Notes = std::vector<std::pair<float, double>>;  // Hz, seconds

    enum class State : int32_t { Idle = 0, Spinning = 1, Stopped = 2, Bonus = 3, Celebrating = 4 };

    static constexpr int32_t Rate = 22050;
    static constexpr const char* MuteKey = "fruit.sound.off";
    static constexpr float SpinFirstStep = 0.008f;
    static constexpr float TickGap = 0.024f;
    static const std::array<const char*, 3> SpinNames;

    float EffectsVolume = 0.8f;
    float HumVolume = 0;
    FruitSoundSettings Levels;
    State Current() const { return state_; }

    // ---- volume ---------------------------------------------------------------------------
    static bool Muted();
    void SetMuted(bool muted);
    // 0 with the platform's sound off or the machine muted, else the platform's master volume.
    static float Master();
    void ApplyVolume();

    // ---- sounds ---------------------------------------------------------------------------
    void Play(FruitSound sound, float volume = 1, float pitch = 1);
    bool HasRecordings() const { return recSpinMid_ != nullptr; }
    void StopAll();

    // ---- spin and its clock ---------------------------------------------------------------
    // Seconds until the spin recording starts (0 without one).
    float BeginSpin(int32_t variant, bool lucky);
    // Seconds into the scheduled spin recording; -1 when none is scheduled.
    double SpinClock() const;
    bool SpinAudible();
    // True while the audio clock moves (or moved less than 0.5 s of unscaled time ago).
    bool ClockMoving();
    void SpinStopped();
    void ShowOver();

    // ---- calls and celebrations -----------------------------------------------------------
    bool Voice(LuckyKind kind);
    bool Celebrate(FruitWinSound kind);
    float CelebrationSeconds(FruitWinSound kind) const;
    float PlayTransfer(FruitWinSound kind);
    float TransferSeconds(FruitWinSound kind) const;

    // The synthesised clip of a sound (none for Countdown), for tests and tools.
    ClipPtr SynthClip(FruitSound sound) const;
    // The sources, by their object names without "FruitAudio." ("voice0", "ticks", "spin" ...).
    Kit::Audio::AudioSource* Source(const std::string& name) const;
    // Whether "trace=audio" is in the address the app was started from (read once).
    static bool Trace();

    // ---- recipes (22050 Hz mono, -1..1, mixed by adding) ----------------------------------
    static Samples Buffer(double seconds);
    static void Note(Samples& samples, int32_t at, float hz, double seconds, float peak);
    static Samples Tone(float hz, double seconds, float peak);
    static Samples Tune(const Notes& notes, float peak);
    static Samples Buzz(float hz, double seconds);
    static Samples Trill(float a, float b, double each, double seconds);
    static Samples Chirp(float from, float to, double seconds);
    static Samples BoomBurst();
    static Samples BuildUp(float seconds);
    static Samples StopBuzz();
    static Samples BigWin();
    static Samples Hum();
    static ClipPtr ToClip(const std::string& name, Samples samples);
    static std::vector<ClipPtr> Pitches(const std::string& name, const std::vector<float>& notes,
                                        double seconds);

    static void Reset();

protected:
    void OnCreate() override;
    void Update() override;
    void OnDisable() override { StopAll(); }
    void OnDestroy() override { StopAll(); }

private:
    struct Fade {
        Kit::Audio::AudioSource* source;
        float startVolume;
        float seconds;
        double start;
    };

    Kit::Audio::AudioSource& MakeSource(const std::string& name, bool loop);
    void Synthesise();
    void LoadRecordings();
    bool PlayRecorded(FruitSound sound, float volume, float m, float pitch);
    bool OneShot(const ClipPtr& clip, float level);
    void PlayKeys(float level, float pitch);
    void StartLoop(const ClipPtr& clip, float level, float keepAlive);
    void StopLoop();
    void KillLoop();
    void FadeOut(Kit::Audio::AudioSource* source, float seconds);
    void Unfade(Kit::Audio::AudioSource* source);
    bool Fading(const Kit::Audio::AudioSource* source) const;
    Kit::Audio::AudioSource& NextVoice();
    void Log(const std::string& text) const;

    std::map<FruitSound, ClipPtr> clips_;
    ClipPtr humClip_;
    std::array<Kit::Audio::AudioSource*, 4> voices_{};
    Kit::Audio::AudioSource* ticks_ = nullptr;
    Kit::Audio::AudioSource* hum_ = nullptr;
    Kit::Audio::AudioSource* spin_ = nullptr;
    Kit::Audio::AudioSource* loop_ = nullptr;
    Kit::Audio::AudioSource* win_ = nullptr;
    Kit::Audio::AudioSource* winNext_ = nullptr;
    Kit::Audio::AudioSource* keys_ = nullptr;
    int32_t nextVoice_ = 0;
    double lastTick_ = -1e9;
    State state_ = State::Idle;

    std::vector<ClipPtr> tickClips_, slowClips_, countClips_;
    int32_t tickStep_ = 0, slowStep_ = 0, countStep_ = 0;

    std::array<ClipPtr, 3> spinClips_{}, spinLucky_{};
    ClipPtr recSpinMid_, recLoop_, recStop_, recBonusLoop_, recBonusHit_, recWin_, recJackpot_,
        recJackpotCount_, recBet_, recTransfer_;

    bool loopOn_ = false;
    double loopUntil_ = 0;
    double spinDsp_ = -1;
    double lastDsp_ = -1;
    double dspMoved_ = -10;
    float spinLevel_ = 0, winLevel_ = 0;
    std::vector<Fade> fades_;
    std::map<std::string, Kit::Audio::AudioSource*> sources_;
    Kit::Subscription paused_;
};

}  // namespace Games::FruitMachine
