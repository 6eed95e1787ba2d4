#pragma once
// PokerAudio: the poker table's sound component. Named sounds with one or more clips each:
// packaged recordings under "Poker/Sound/", clips synthesised at creation where a recording is
// missing, and clips the server lists for a table, which replace the built-in ones while listed.
// A looping room ambience is ducked under fanfares; the table's show switches and levels and the
// player's mute switch ("poker.muted" in the device preferences) apply to everything. It does not
// follow the platform's own sound switch or master volume.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/poker/protocol/PokerRecords.h"
#include "kit/audio/AudioClip.h"
#include "kit/core/Component.h"

namespace Kit::Audio {
class AudioSource;
}

namespace Games::Poker {

enum class PokerSound {
    Deal,
    Flip,
    Chip,
    Chips,
    Check,
    Fold,
    Turn,
    Tick,
    Win,
    AllIn,
    Click,
    Emoji,
    Shuffle,
    Clap,
    Fanfare,
    FanfareBig,
    Coins,
    Count
};

class PokerAudio : public Kit::Component {
public:
    using ClipPtr = Kit::Audio::ClipPtr;
    struct Pitch {
        float low = 1, high = 1;
    };

    static constexpr int32_t Rate = 44100;
    static constexpr const char* MuteKey = "poker.muted";
    static constexpr float RoomVolume = 0.22f;
    static constexpr double Guard = 0.045;  // the same sound starts at most this often
    static constexpr double FetchTimeoutSeconds = 20;
    static constexpr int64_t FetchMaxBytes = 4LL * 1024 * 1024;
    static constexpr int64_t FetchMaxSamples = int64_t{44100} * 2 * 60;  // a minute of stereo

    PokerAudio();
    ~PokerAudio() override;

    // Plays one clip of the sound at the share `volume` of its level; true when it started.
    bool Play(PokerSound sound, float volume);
    // Takes the table's switches and levels (none: the default) and starts or stops the ambience.
    void Apply(const ShowDto* show);
    // Makes the server's list the current one: new or changed clips are fetched, keys no longer
    // listed get their built-in sounds back.
    void ApplySounds(const std::vector<PokerSoundDto>* sounds);
    bool Muted() const;
    void SetMuted(bool muted);
    // A cue of the 3D room ("deal", "gather", "riffle", "chips", "pot").
    void DealerSound(const std::string& cue);

    // ---- levels and state, for the table and for tests ------------------------------------------
    float Level(PokerSound sound) const;
    float RoomLevel() const;
    const ShowDto& Show() const { return show_; }
    const std::vector<ClipPtr>& Clips(PokerSound sound) const;
    Pitch PitchOf(PokerSound sound) const;
    // When the sound last started (unscaled seconds; 0 when never).
    double LastStart(PokerSound sound) const { return last_[static_cast<size_t>(sound)]; }
    Kit::Audio::AudioSource* Room() const { return room_; }
    Kit::Audio::AudioSource* Music() const { return music_; }
    Kit::Audio::AudioSource* Voice(int i) const { return voices_[i]; }
    double DuckUntil() const { return duckUntil_; }
    // The address last asked for a server key (none when not listed).
    std::optional<std::string> CustomUrl(const std::string& key) const;
    // The sounds a server key names ("chips" names two; "room" and unknown keys none).
    static std::vector<PokerSound> SoundsOf(const std::string& key);
    static const char* NameOf(PokerSound sound);
    // The full address of a server sound: "http..." as it stands, "/..." under the base address.
    static std::optional<std::string> AddressOf(const std::string& url);
    // The spark start times of the coin sparkle (36, seconds).
    static const std::array<float, 36>& SparkAt();
    // The synthesised sounds that depend on time alone, made ahead a few a step (an opening's
    // preparation) and handed over to the next OnCreate, so the table's build does not make them.
    static std::vector<std::function<void()>> PreparationSteps();

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;

private:
    struct Rng {
        uint64_t state;
        float Next();  // uniform in [0, 1)
    };
    using Wave = std::function<float(double t)>;

    Kit::Audio::AudioSource& MakeSource(const char* name);
    static ClipPtr Make(const char* name, double seconds, const Wave& wave);
    struct Pure {
        PokerSound sound;
        const char* name;
        double seconds;
        Wave wave;
        Pitch pitch;
    };
    static const std::vector<Pure>& PureSounds();
    void Record(PokerSound sound, std::vector<ClipPtr> clips, Pitch pitch);
    void Synthesise(bool hasRecording[]);
    bool RoomWanted() const;
    void Restore(const std::string& key);
    void SwapRoom(ClipPtr clip);
    void Fetch(const std::string& key, const std::string& url, const std::string& type);
    double Now() const;
    // The synthesis building blocks.
    float Noise() { return 2 * rng_.Next() - 1; }
    static float Env(double t, double attack, double decay);
    float Clack(double t, double at);
    static float Knock(double t, double at);
    static float Tone(double t, double hz, double at, double len);
    static float Sparkle(double t);

    std::array<std::vector<ClipPtr>, static_cast<size_t>(PokerSound::Count)> clips_{};
    std::array<std::optional<Pitch>, static_cast<size_t>(PokerSound::Count)> pitch_{};
    std::array<double, static_cast<size_t>(PokerSound::Count)> last_{};
    std::array<Kit::Audio::AudioSource*, 8> voices_{};
    int next_ = 0;
    Kit::Audio::AudioSource* room_ = nullptr;
    Kit::Audio::AudioSource* music_ = nullptr;
    double duckUntil_ = 0;
    ShowDto show_;
    Rng rng_{7};
    std::map<PokerSound, std::pair<std::vector<ClipPtr>, Pitch>> own_;
    ClipPtr ownRoom_;
    std::map<std::string, std::string> customUrl_;
    std::map<std::string, ClipPtr> custom_;
    bool built_ = false;
};

}  // namespace Games::Poker
