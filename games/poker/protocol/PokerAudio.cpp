/*
 * Plays the poker table's sounds: short effects on eight rotating voices, fanfares on one music
 * source and a looping room sound. OnCreate builds the sources, loads recordings, adds synthesised
 * clips and keeps a copy of that set in own_. Play picks from clips_ and scales by the levels in
 * show_, which Apply sets. ApplySounds lays downloaded clips over the set by key, and Restore
 * copies from own_ when a key is dropped. PreparationSteps can make some clips before OnCreate;
 * they wait in a static map.
 */
#include "games/poker/protocol/PokerAudio.h"

#include <algorithm>
#include <cmath>

#include "kit/audio/AudioDecoder.h"
#include "kit/audio/AudioDownload.h"
#include "kit/audio/AudioSource.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/store/Preferences.h"
#include "platform/services/RemoteArt.h"

namespace Games::Poker {

namespace {

using Kit::Audio::AudioSource;
constexpr double Pi = 3.14159265358979323846;

constexpr size_t Index(PokerSound s) { return static_cast<size_t>(s); }

}  // namespace

float PokerAudio::Rng::Next() {
    // splitmix64: a fixed algorithm, so the seeded clips come out the same on every run.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits times 2^-24 give a value from 0 up to but not including 1; a float holds 24
    // bits exactly, so it cannot round up to 1.
    return static_cast<float>((z >> 40) * (1.0 / 16777216.0));
}

const std::array<float, 36>& PokerAudio::SparkAt() {
    static const std::array<float, 36> sparks = [] {
        std::array<float, 36> s{};
        Rng rng{11};
        // The power crowds the sparks towards the start: a draw of 0.5 lands at about 0.36 s, not
        // 0.55. All times stay below 1.1 s, so with the 0.25 s ring in Sparkle the last one ends
        // inside the 1.4 s clip.
        for (float& v : s) v = 1.1f * std::pow(rng.Next(), 1.6f);
        return s;
    }();
    return sparks;
}

// Far enough in the past that the first Play of each sound passes the Guard check.
PokerAudio::PokerAudio() { last_.fill(-1e9); }
PokerAudio::~PokerAudio() = default;

const char* PokerAudio::NameOf(PokerSound sound) {
    static const char* names[] = {"Deal",    "Flip", "Chip",    "Chips",      "Check", "Fold",
                                  "Turn",    "Tick", "Win",     "AllIn",      "Click", "Emoji",
                                  "Shuffle", "Clap", "Fanfare", "FanfareBig", "Coins"};
    return sound < PokerSound::Count ? names[Index(sound)] : "";
}

double PokerAudio::Now() const { return Kit::Time::UnscaledTime(); }

AudioSource& PokerAudio::MakeSource(const char* name) {
    Kit::SceneObject& object = Kit::SceneObject::Create(name, &Owner());
    return object.AddComponent<AudioSource>();
}

namespace {

// Sounds made ahead by the preparation steps, by name, until an OnCreate takes them.
std::map<std::string, Kit::Audio::ClipPtr, std::less<>>& Ahead() {
    static std::map<std::string, Kit::Audio::ClipPtr, std::less<>> ahead;
    return ahead;
}

Kit::Audio::ClipPtr TakeAhead(std::string_view name) {
    const auto it = Ahead().find(name);
    if (it == Ahead().end()) return nullptr;
    Kit::Audio::ClipPtr clip = std::move(it->second);
    Ahead().erase(it);
    return clip;
}

void ForgetAhead() { Ahead().clear(); }

}  // namespace

KIT_STATIC_RESET(ForgetAhead)

// ---- synthesis ------------------------------------------------------------------------------------

float PokerAudio::Env(double t, double attack, double decay) {
    // Linear rise over attack, then an exponential fall that reaches e^-3, about 5%, after decay
    // more seconds. The floor of 0.001 keeps a zero decay from dividing by zero; a zero attack
    // skips the first branch for t of 0 or more.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-3 * (t - attack) / std::max(decay, 0.001)));
}

float PokerAudio::Clack(double t, double at) {
    const double u = t - at;
    if (u < 0) return 0;
    return static_cast<float>(std::exp(-90 * u) * (0.6 * std::sin(2 * Pi * 3100 * u) +
                                                   0.4 * std::sin(2 * Pi * 4700 * u) + 0.5 * Noise()));
}

float PokerAudio::Knock(double t, double at) {
    const double u = t - at;
    if (u < 0) return 0;
    // The phase u * (180 - 60 * u) makes the pitch 180 - 120 * u Hz, so it sinks slightly: 174 Hz
    // after 0.05 s.
    return static_cast<float>(std::exp(-38 * u) * std::sin(2 * Pi * u * (180 - 60 * u)));
}

float PokerAudio::Tone(double t, double hz, double at, double len) {
    const double u = t - at;
    if (u < 0) return 0;
    // The 4 ms ramp keeps the note from starting with a click. The octave added at 0.3 can lift
    // the sum above 1, so callers scale it down.
    const double e = u < 0.004 ? u / 0.004 : std::exp(-3 * (u - 0.004) / std::max(len, 0.001));
    return static_cast<float>((std::sin(2 * Pi * hz * u) + 0.3 * std::sin(4 * Pi * hz * u)) * e);
}

float PokerAudio::Sparkle(double t) {
    const auto& sparks = SparkAt();
    double sum = 0;
    for (int k = 0; k < 36; ++k) {
        const double s = sparks[k];
        const double d = t - s;
        if (d < 0 || d > 0.25) continue;
        // The remainder steps by 4 around eleven pitches from 2600 to 4600 Hz: k of 0, 1, 2, 3
        // gives 2600, 3400, 4200, 2800.
        const double f = 2600 + 200 * ((37 * k) % 11);
        sum += std::exp(-26 * d) * (0.6 * std::sin(2 * Pi * f * d) + 0.4 * std::sin(2 * Pi * 1.51 * f * d)) *
               (1 - 0.5 * s);
    }
    return static_cast<float>(sum * 0.16);
}

PokerAudio::ClipPtr PokerAudio::Make(const char* name, double seconds, const Wave& wave) {
    const auto count = static_cast<int32_t>(std::ceil(seconds * Rate));
    std::vector<float> samples(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        samples[i] = std::clamp(wave(static_cast<double>(i) / Rate), -1.0f, 1.0f);
    return Kit::Audio::AudioClip::FromSamples(std::string("poker_") + name, std::move(samples), 1, Rate);
}

void PokerAudio::Record(PokerSound sound, std::vector<ClipPtr> clips, Pitch pitch) {
    clips_[Index(sound)] = std::move(clips);
    pitch_[Index(sound)] = pitch;
}

// These waves depend on t alone and touch no PokerAudio, which lets PreparationSteps run them
// before one exists. In emoji the pitch argument itself grows with t, and since Tone multiplies it
// by t again, the resulting pitch is 880 + 1200 * t Hz, from 880 to 1180 over the clip.
const std::vector<PokerAudio::Pure>& PokerAudio::PureSounds() {
    using S = PokerSound;
    static const std::vector<Pure> pure{
        {S::Check, "check", 0.32, [](double t) { return 0.8f * (Knock(t, 0) + 0.85f * Knock(t, 0.14)); }, {}},
        {S::Turn,
         "turn",
         0.42,
         [](double t) { return 0.35f * (Tone(t, 784, 0, 0.25) + Tone(t, 1175, 0.12, 0.3)); },
         {}},
        {S::Tick, "tick", 0.06, [](double t) { return 0.25f * Tone(t, 1600, 0, 0.04); }, {}},
        {S::Win,
         "win",
         1.2,
         [](double t) {
             return 0.22f * (Tone(t, 523, 0, 0.6) + Tone(t, 659, 0.12, 0.6) + Tone(t, 784, 0.24, 0.7) +
                             Tone(t, 1047, 0.36, 0.8));
         },
         {}},
        {S::Click, "click", 0.05, [](double t) { return 0.25f * Tone(t, 2200, 0, 0.03); }, {}},
        {S::Emoji, "emoji", 0.25, [](double t) { return 0.25f * Tone(t, 880 + 600 * t, 0, 0.2); }, {}},
        {S::Coins, "coins", 1.4, [](double t) { return Sparkle(t); }, {0.96f, 1.05f}},
    };
    return pure;
}

std::vector<std::function<void()>> PokerAudio::PreparationSteps() {
    // The long coin sparkle alone, the others together.
    const auto make = [](bool coins) {
        for (const Pure& pure : PureSounds())
            if ((pure.sound == PokerSound::Coins) == coins)
                Ahead()[pure.name] = Make(pure.name, pure.seconds, pure.wave);
    };
    return {[make] { make(true); }, [make] { make(false); }};
}

void PokerAudio::Synthesise(bool has[]) {
    using S = PokerSound;
    auto standBy = [&](S sound, const char* name, double seconds, const Wave& wave) {
        // The clip is made before the check, so its Noise calls happen whether or not a recording
        // exists; with one, the clip is dropped.
        ClipPtr clip = Make(name, seconds, wave);
        if (!has[Index(sound)]) Record(sound, {clip}, {});
    };
    standBy(S::Deal, "deal", 0.09, [&](double t) { return 0.55f * Noise() * Env(t, 0.002, 0.07); });
    standBy(S::Flip, "flip", 0.07, [&](double t) { return 0.45f * Noise() * Env(t, 0.001, 0.05); });
    standBy(S::Chip, "chip", 0.12, [&](double t) { return 0.7f * Clack(t, 0); });
    standBy(S::Chips, "chips", 0.42, [&](double t) {
        return 0.5f * (Clack(t, 0) + 0.8f * Clack(t, 0.06) + 0.7f * Clack(t, 0.13) + 0.6f * Clack(t, 0.21) +
                       0.45f * Clack(t, 0.3));
    });
    standBy(S::Fold, "fold", 0.28, [&](double t) { return 0.25f * Noise() * Env(t, 0.03, 0.22); });

    // No sound in PureSounds is in OnCreate's list of recordings, so has is not asked. If one were
    // added there, this loop would overwrite its recording.
    for (const Pure& pure : PureSounds()) {
        ClipPtr clip = TakeAhead(pure.name);
        Record(pure.sound, {clip ? std::move(clip) : Make(pure.name, pure.seconds, pure.wave)}, pure.pitch);
    }
    Record(S::AllIn,
           {Make("allin", 0.7,
                 [&](double t) {
                     return static_cast<float>(0.7 * std::sin(2 * Pi * 70 * t) * Env(t, 0.005, 0.6) +
                                               0.3 * Noise() * Env(t, 0.001, 0.15));
                 })},
           {});

    for (S fanfare : {S::Fanfare, S::FanfareBig})
        if (!has[Index(fanfare)]) Record(fanfare, clips_[Index(S::Win)], {});
}

// ---- life -----------------------------------------------------------------------------------------

void PokerAudio::OnCreate() {
    if (built_) return;
    built_ = true;
    for (int i = 0; i < 8; ++i) voices_[i] = &MakeSource("Poker voice");
    music_ = &MakeSource("Poker music");
    // Set after music_, because SetMuted tests room_ alone before it uses both.
    room_ = &MakeSource("Poker room");
    room_->SetLoop(true);
    room_->SetVolume(RoomVolume);

    struct Recorded {
        PokerSound sound;
        std::vector<const char*> names;
        Pitch pitch;
    };
    using S = PokerSound;
    const Recorded recorded[] = {{S::Deal, {"card_a", "card_b"}, {0.94f, 1.08f}},
                                 {S::Flip, {"card_b"}, {1.08f, 1.2f}},
                                 {S::Fold, {"card_b"}, {0.78f, 0.86f}},
                                 {S::Chip, {"chips"}, {1.08f, 1.2f}},
                                 {S::Chips, {"chips"}, {0.92f, 1.04f}},
                                 {S::Shuffle, {"shuffle"}, {0.96f, 1.04f}},
                                 {S::Clap, {"clap"}, {0.97f, 1.03f}},
                                 {S::Fanfare, {"fanfare_small"}, {1, 1}},
                                 {S::FanfareBig, {"fanfare_big"}, {1, 1}}};
    std::array<bool, Index(S::Count)> has{};
    for (const Recorded& r : recorded) {
        std::vector<ClipPtr> clips;
        for (const char* name : r.names)
            if (auto clip = Kit::Audio::AudioDecoder::LoadResource(std::string("Poker/Sound/") + name))
                clips.push_back(std::move(clip));
        if (clips.empty()) continue;
        has[Index(r.sound)] = true;
        Record(r.sound, std::move(clips), r.pitch);
    }
    ownRoom_ = Kit::Audio::AudioDecoder::LoadResource("Poker/Sound/room");
    room_->SetClip(ownRoom_);
    Synthesise(has.data());
    // Taken after recordings and synthesis are both in place, so own_ holds the finished set that
    // Restore copies from.
    for (size_t i = 0; i < Index(S::Count); ++i)
        if (!clips_[i].empty())
            own_.insert_or_assign(static_cast<S>(i), std::pair{clips_[i], pitch_[i].value_or(Pitch{})});
}

void PokerAudio::OnStart() {
    if (!RoomWanted()) return;
    // Starts at a random place in the first 80% of the loop: a draw of 0.5 in a 60 s clip starts
    // at 24 s. RoomWanted has already made sure there is a clip.
    room_->SetTime(rng_.Next() * room_->Clip()->Length() * 0.8);
    room_->Play();
}

void PokerAudio::Update() {
    if (!room_) return;
    // While a fanfare plays, the room sinks to 35% of its level. The volume moves by at most 0.25
    // a second, so a change of 0.1 takes 0.4 s, and the last step lands on the target instead of
    // swinging around it.
    const float target = Now() < duckUntil_ ? 0.35f * RoomLevel() : RoomLevel();
    const float step = 0.25f * Kit::Time::UnscaledDeltaTime();
    const float volume = room_->Volume();
    if (std::fabs(target - volume) <= step)
        room_->SetVolume(target);
    else
        room_->SetVolume(volume + (target > volume ? step : -step));
}

// ---- levels and playing ---------------------------------------------------------------------------

float PokerAudio::Level(PokerSound sound) const {
    // The master level, which each group scales further: volume 80 and fanfareVolume 50 give Win
    // 0.8 * 0.5 = 0.4. A group switched off gives 0, which Play refuses.
    const float m = show_.sound ? static_cast<float>(show_.volume) / 100.0f : 0.0f;
    using S = PokerSound;
    switch (sound) {
        case S::Deal:
        case S::Flip:
        case S::Chip:
        case S::Chips:
        case S::Check:
        case S::Fold:
        case S::Shuffle:
            return show_.tableSounds ? m : 0.0f;
        case S::Win:
        case S::Fanfare:
        case S::FanfareBig:
        case S::Coins:
            return show_.fanfare ? m * static_cast<float>(show_.fanfareVolume) / 100.0f : 0.0f;
        case S::Clap:
            return show_.crowd ? m * static_cast<float>(show_.crowdVolume) / 100.0f : 0.0f;
        default:
            return sound < S::Count ? m : 0.0f;
    }
}

float PokerAudio::RoomLevel() const {
    const float m = show_.sound ? static_cast<float>(show_.volume) / 100.0f : 0.0f;
    // Here 40 is the neutral setting, not 100: an ambienceVolume of 40 gives RoomVolume times the
    // master level, and 20 gives half that.
    return RoomVolume * m * static_cast<float>(show_.ambienceVolume) / 40.0f;
}

const std::vector<PokerAudio::ClipPtr>& PokerAudio::Clips(PokerSound sound) const {
    static const std::vector<ClipPtr> none;
    return sound < PokerSound::Count ? clips_[Index(sound)] : none;
}

PokerAudio::Pitch PokerAudio::PitchOf(PokerSound sound) const {
    return sound < PokerSound::Count ? pitch_[Index(sound)].value_or(Pitch{}) : Pitch{};
}

bool PokerAudio::Play(PokerSound sound, float volume) {
    if (!built_ || sound >= PokerSound::Count || Muted()) return false;
    const auto& clips = clips_[Index(sound)];
    if (clips.empty()) return false;
    const float v = Level(sound) * volume;
    // Written as a negation so that a NaN is refused as well. It stands before last_ is stamped,
    // so a silent call does not block an audible one right after it.
    if (!(v > 0.001f)) return false;
    const double now = Now();
    if (now - last_[Index(sound)] < Guard) return false;
    last_[Index(sound)] = now;
    const ClipPtr& clip = clips[std::min(clips.size() - 1, static_cast<size_t>(rng_.Next() * clips.size()))];
    // Fanfares share one source, so a new one cuts off the last. duckUntil_ makes Update hold the
    // room down until the clip's length has passed.
    if (sound == PokerSound::Fanfare || sound == PokerSound::FanfareBig) {
        music_->Stop();
        music_->SetClip(clip);
        music_->SetVolume(v);
        music_->SetPitch(1);
        music_->Play();
        duckUntil_ = now + clip->Length();
        return true;
    }
    // Voices are taken in turn. The pitch is set on the source, not on the shot, so it stays
    // untouched until the seven others have been used. A range of 0.94 to 1.08 with a draw of 0.5
    // gives 1.01.
    AudioSource& voice = *voices_[next_];
    next_ = (next_ + 1) % 8;
    const Pitch p = PitchOf(sound);
    voice.SetPitch(p.low + (p.high - p.low) * rng_.Next());
    voice.PlayOneShot(clip, v);
    return true;
}

bool PokerAudio::RoomWanted() const {
    return room_ && !Muted() && show_.sound && show_.ambience && room_->Clip() != nullptr;
}

void PokerAudio::Apply(const ShowDto* show) {
    // Effects read show_ at their next Play and the room's volume follows in Update, so only the
    // room's start and stop are handled here.
    show_ = show ? *show : ShowDto::Default();
    if (!room_) return;
    if (RoomWanted()) {
        if (!room_->IsPlaying()) room_->Play();
    } else if (room_->IsPlaying()) {
        room_->Stop();
    }
}

bool PokerAudio::Muted() const { return Kit::Store::Preferences::GetLong(MuteKey, 0) == 1; }

void PokerAudio::SetMuted(bool muted) {
    Kit::Store::Preferences::SetLong(MuteKey, muted ? 1 : 0);
    if (!room_) return;
    if (muted) {
        room_->Stop();
        music_->Stop();
    } else if (RoomWanted() && !room_->IsPlaying()) {
        room_->Play();
    }
}

void PokerAudio::DealerSound(const std::string& cue) {
    if (cue == "deal")
        Play(PokerSound::Deal, 0.7f);
    else if (cue == "gather")
        Play(PokerSound::Fold, 0.6f);
    else if (cue == "riffle")
        Play(PokerSound::Shuffle, 0.9f);
    else if (cue == "chips")
        Play(PokerSound::Chip, 0.55f);
    else if (cue == "pot")
        Play(PokerSound::Chips, 0.75f);
}

// ---- server sounds --------------------------------------------------------------------------------

std::vector<PokerSound> PokerAudio::SoundsOf(const std::string& key) {
    using S = PokerSound;
    // One key may stand for several sounds, as chips does. The key room is absent because it names
    // no PokerSound; Restore and Fetch handle it before they ask here.
    static const std::map<std::string, std::vector<S>> keys = {
        {"deal", {S::Deal}},   {"flip", {S::Flip}},       {"chips", {S::Chip, S::Chips}},
        {"check", {S::Check}}, {"fold", {S::Fold}},       {"turn", {S::Turn}},
        {"tick", {S::Tick}},   {"win", {S::Win}},         {"allin", {S::AllIn}},
        {"click", {S::Click}}, {"emoji", {S::Emoji}},     {"shuffle", {S::Shuffle}},
        {"clap", {S::Clap}},   {"fanfare", {S::Fanfare}}, {"fanfareBig", {S::FanfareBig}},
        {"coins", {S::Coins}}};
    const auto it = keys.find(key);
    return it == keys.end() ? std::vector<S>{} : it->second;
}

std::optional<std::string> PokerAudio::CustomUrl(const std::string& key) const {
    const auto it = customUrl_.find(key);
    if (it == customUrl_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> PokerAudio::AddressOf(const std::string& url) {
    return Korvessa::Services::RemoteArt::FullAddress(url);
}

void PokerAudio::ApplySounds(const std::vector<PokerSoundDto>* sounds) {
    // Keyed by name, so a later duplicate replaces an earlier one. The pointers look into the
    // caller's list and are used only within this call. A null list drops every custom address.
    std::map<std::string, const PokerSoundDto*> listed;
    if (sounds)
        for (const PokerSoundDto& s : *sounds)
            if (!s.key.empty() && !s.url.empty()) listed[s.key] = &s;
    for (auto it = customUrl_.begin(); it != customUrl_.end();) {
        if (listed.count(it->first)) {
            ++it;
            continue;
        }
        // Copied, because the erase on the next line destroys the string that it->first refers to.
        const std::string key = it->first;
        it = customUrl_.erase(it);
        custom_.erase(key);
        Restore(key);
    }
    for (const auto& [key, entry] : listed) {
        const auto known = customUrl_.find(key);
        if (known != customUrl_.end() && known->second == entry->url) continue;
        // Stored before Fetch, whose callback compares against it to see whether its answer is
        // still wanted.
        customUrl_[key] = entry->url;
        Fetch(key, entry->url, entry->type);
    }
}

void PokerAudio::Restore(const std::string& key) {
    if (key == "room") {
        SwapRoom(ownRoom_);
        return;
    }
    for (PokerSound s : SoundsOf(key)) {
        const auto it = own_.find(s);
        if (it == own_.end()) continue;
        clips_[Index(s)] = it->second.first;
        pitch_[Index(s)] = it->second.second;
    }
}

void PokerAudio::SwapRoom(ClipPtr clip) {
    if (!room_) return;
    const bool playing = room_->IsPlaying();
    room_->Stop();
    room_->SetClip(clip);
    if (playing && clip) room_->Play();
}

void PokerAudio::Fetch(const std::string& key, const std::string& url, const std::string& type) {
    const std::optional<std::string> address = AddressOf(url);
    if (!address) return;  // refused (logged): another host by a relative trick
    Kit::Net::Request request;
    request.url = *address;
    request.timeoutSeconds = FetchTimeoutSeconds;
    request.maxBytes = FetchMaxBytes;
    const Kit::Audio::AudioType kind = type == "wav"   ? Kit::Audio::AudioType::Wav
                                       : type == "ogg" ? Kit::Audio::AudioType::OggVorbis
                                                       : Kit::Audio::AudioType::Mpeg;
    // The byte cap applies to the download and again to the decoder; maxSamples also bounds what a
    // small compressed file can unpack to.
    Kit::Audio::DecodeLimits limits;
    limits.maxBytes = static_cast<size_t>(FetchMaxBytes);
    limits.maxSamples = FetchMaxSamples;
    Kit::Weak<PokerAudio> self(this);
    Kit::Audio::SendAudio(
        std::move(request), kind,
        [self, key, url](Kit::Audio::AudioResponse response) {
            if (!self) return;
            PokerAudio& audio = *self;
            // The key may have been dropped or given another address while this download ran. If
            // address A was replaced by B, A's late answer is thrown away here.
            const auto known = audio.customUrl_.find(key);
            if (known == audio.customUrl_.end() || known->second != url) return;
            if (!response.response.Ok() && !response.clip) {
                Kit::Log::Warning("Poker: the sound " + key + " could not be loaded (" +
                                  response.response.error + ")");
                return;
            }
            if (!response.clip || response.clip->Samples() <= 0) return;
            response.clip->SetName("admin_" + key);
            ClipPtr clip = response.clip;
            audio.custom_[key] = clip;
            if (key == "room") {
                audio.SwapRoom(clip);
                return;
            }
            // The key's sounds share this one clip, at the default Pitch rather than the range of
            // the recording it replaces.
            for (PokerSound s : SoundsOf(key)) audio.Record(s, {clip}, {});
        },
        limits);
}

}  // namespace Games::Poker
