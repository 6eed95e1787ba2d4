/*
 * Turns game events into sound by trying a recording first and a synthesised clip second. OnCreate
 * builds the sources and prepares both sets of clips; Play then asks PlayRecorded, whose false
 * answer sends the sound on to the synthesised clips. Ticks and stops are swallowed while state_
 * is Spinning, so state_ must follow the show. Update carries out the fades, ends loops whose
 * keep-alive has run out and returns a finished celebration to Idle. BeginSpin sets spinDsp_, from
 * which SpinClock counts until the next BeginSpin or StopAll.
 */
#include "games/fruitmachine/cabinet/FruitMachineAudio.h"

#include <algorithm>
#include <cstdio>

#include "games/fruitmachine/rules/FruitTypes.h"
#include "kit/audio/AudioDecoder.h"
#include "kit/audio/AudioSource.h"
#include "kit/audio/AudioSystem.h"
#include "kit/core/App.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/device/AppInfo.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"

namespace Games::FruitMachine {

using Kit::Audio::AudioSource;
using Kit::Audio::AudioSystem;

KIT_JSON_RECORD(FruitSoundSettings, spin, bonus, win, buttons, scheduleLead, celebrationFade, loopFade,
                jackpotForBigWins, transferDelay)

const std::array<const char*, 3> FruitMachineAudio::SpinNames{"spin_short", "spin_mid", "spin_long"};

namespace {

int trace = -1;  // -1 not read yet, 0 off, 1 on

// Must keep the order of FruitSound, because FruitSoundName uses the enum value as the index.
constexpr const char* SoundNames[] = {
    "Tick",     "SlowTick",  "Stop",  "Button",    "Bet",      "Cancel",       "Insufficient", "Start",
    "Win",      "BigWin",    "Lucky", "BonusShot", "BonusHit", "TrainWhistle", "TrainStep",    "TrainDrop",
    "AllFlash", "CountBlip", "NoWin", "Boom",      "BetsOpen", "Countdown",    "NoMoreBets",   "Charge"};
// Indexed by State in Play without a range check, so a new state needs its name here in the same
// position.
constexpr const char* StateNames[] = {"Idle", "Spinning", "Stopped", "Bonus", "Celebrating"};

double Now() { return Kit::Time::UnscaledTime(); }

std::string Three(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

FruitMachineAudio::ClipPtr Recording(const std::string& name) {
    return Kit::Audio::AudioDecoder::LoadResource("FruitAudio/" + name);
}

}  // namespace

const char* FruitSoundName(FruitSound sound) {
    // A negative value becomes a huge size_t, so the one comparison below catches both ends of the
    // range.
    const auto index = static_cast<size_t>(sound);
    return index < std::size(SoundNames) ? SoundNames[index] : "?";
}

// The cached flag is static and outlives any one component; back at -1, the next Trace() reads the
// launch address again.
void FruitMachineAudio::Reset() { trace = -1; }
KIT_STATIC_RESET(FruitMachineAudio::Reset)

bool FruitMachineAudio::Trace() {
    if (trace < 0) trace = Kit::Device::AppInfo::LaunchUrl().find("trace=audio") != std::string::npos ? 1 : 0;
    return trace == 1;
}

// The text is already built when the test here runs, which is why Play and BeginSpin check Trace()
// themselves first.
void FruitMachineAudio::Log(const std::string& text) const {
    if (Trace()) Kit::Log::Info("fruit audio: " + text);
}

// ---- volume -------------------------------------------------------------------------------

bool FruitMachineAudio::Muted() {
    // The stored flag means "off", so a missing entry reads as 0 and leaves the machine audible.
    return Korvessa::Services::PlatformServices::Store().GetLong(MuteKey, 0) != 0;
}

void FruitMachineAudio::SetMuted(bool muted) {
    // Stored before ApplyVolume, because Master() reads the flag back from the store.
    Korvessa::Services::PlatformServices::Store().SetLong(MuteKey, muted ? 1 : 0);
    ApplyVolume();
}

float FruitMachineAudio::Master() {
    if (!Korvessa::Services::PlatformSettings::SoundEnabled() || Muted()) return 0;
    return Korvessa::Services::PlatformSettings::MasterVolume();
}

// Brings the hum, spin and win sources to the current master volume. The level fields are kept
// without the master factor so that it can be applied again in the middle of a sound.
void FruitMachineAudio::ApplyVolume() {
    // SetMuted may come before OnCreate; hum_ stands for the other sources, which are made in the
    // same call.
    if (hum_ == nullptr) return;
    const float m = Master();
    hum_->SetVolume(HumVolume * m);
    // A silent hum is stopped, not played at zero. The restart below also brings it back after a
    // pause, since StopAll has stopped it.
    if (HumVolume <= 0 || m <= 0)
        hum_->Stop();
    else if (!hum_->IsPlaying() && ActiveAndEnabled())
        hum_->Play();
    spin_->SetVolume(spinLevel_ * m);
    // Setting the volume during a fade would make the sound jump up until the next Update.
    // winNext_ needs no such test, as BeginSpin removes the only fade it is given.
    if (!Fading(win_)) win_->SetVolume(winLevel_ * m);
    winNext_->SetVolume(winLevel_ * m);
}

// ---- start-up and frames ------------------------------------------------------------------

AudioSource& FruitMachineAudio::MakeSource(const std::string& name, bool loop) {
    Kit::SceneObject& object = Kit::SceneObject::Create("FruitAudio." + name, &Owner());
    auto& source = object.AddComponent<AudioSource>();
    source.SetLoop(loop);
    source.SetPriority(64);
    // Filed under the short name, so Source("voice0") finds the object called "FruitAudio.voice0".
    sources_[name] = &source;
    return source;
}

AudioSource* FruitMachineAudio::Source(const std::string& name) const {
    const auto found = sources_.find(name);
    return found == sources_.end() ? nullptr : found->second;
}

void FruitMachineAudio::OnCreate() {
    for (size_t i = 0; i < voices_.size(); ++i) voices_[i] = &MakeSource("voice" + std::to_string(i), false);
    ticks_ = &MakeSource("ticks", false);
    hum_ = &MakeSource("hum", true);
    spin_ = &MakeSource("spin", false);
    loop_ = &MakeSource("loop", true);
    win_ = &MakeSource("win", false);
    winNext_ = &MakeSource("win2", false);
    keys_ = &MakeSource("keys", false);
    // Synthesise has to run before humClip_ is handed over, and ApplyVolume comes last because it
    // may start the hum.
    Synthesise();
    LoadRecordings();
    hum_->SetClip(humClip_);
    ApplyVolume();

    // The callback holds only a weak reference and does nothing once the component is gone.
    const Kit::Weak<FruitMachineAudio> weak(this);
    paused_ = Kit::App::PauseChanged().Subscribe([weak](bool paused) {
        if (!weak) return;
        if (paused)
            weak->StopAll();
        else
            weak->ApplyVolume();
    });
}

void FruitMachineAudio::LoadRecordings() {
    for (size_t i = 0; i < SpinNames.size(); ++i) {
        spinClips_[i] = Recording(SpinNames[i]);
        spinLucky_[i] = Recording(std::string(SpinNames[i]) + "_lucky");
    }
    // This one clip answers HasRecordings for the whole set. The others may still be missing one
    // by one, so each use tests its own clip.
    recSpinMid_ = spinClips_[1];
    recLoop_ = Recording("spin_loop");
    recStop_ = Recording("stop");
    recBonusLoop_ = Recording("bonus_loop");
    recBonusHit_ = Recording("bonus_hit");
    recWin_ = Recording("win");
    recJackpot_ = Recording("jackpot");
    recJackpotCount_ = Recording("jackpot_count");
    recBet_ = Recording("bet");
    recTransfer_ = Recording("transfer");
}

void FruitMachineAudio::Update() {
    const double now = Now();
    // Walks backwards so that erasing an entry does not shift one that is still to be visited.
    for (size_t i = fades_.size(); i-- > 0;) {
        Fade& fade = fades_[i];
        // The share of the fade already done: 0.075 s into a 0.15 s fade it is 0.5, and a start
        // volume of 0.8 has dropped to 0.4. A length of zero ends the fade at once.
        const double a = fade.seconds > 0 ? (now - fade.start) / fade.seconds : 1.0;
        if (fade.seconds <= 0 || a >= 1) {
            fade.source->Stop();
            fade.source->SetVolume(0);
            fades_.erase(fades_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            fade.source->SetVolume(fade.startVolume * static_cast<float>(1.0 - a));
        }
    }
    // Loops have no end of their own; they last as long as StartLoop keeps pushing loopUntil_
    // forward.
    if (loopOn_ && now > loopUntil_) StopLoop();
    // Called for its side effect: it notes each frame whether the audio clock has advanced, so a
    // later SpinAudible has a fresh reading.
    ClockMoving();
    // Waits for both win sources, since the transfer sound on winNext_ may outlast the clip on
    // win_.
    if (state_ == State::Celebrating && !win_->IsPlaying() && !winNext_->IsPlaying()) state_ = State::Idle;
}

// ---- playing ------------------------------------------------------------------------------

AudioSource& FruitMachineAudio::NextVoice() {
    // Takes the four voices in turn, so a fifth sound comes back to voice0.
    AudioSource& voice = *voices_[static_cast<size_t>(nextVoice_)];
    nextVoice_ = (nextVoice_ + 1) % static_cast<int32_t>(voices_.size());
    return voice;
}

FruitMachineAudio::ClipPtr FruitMachineAudio::SynthClip(FruitSound sound) const {
    const auto found = clips_.find(sound);
    return found == clips_.end() ? nullptr : found->second;
}

// With the master at zero this returns before PlayRecorded, so a muted sound changes neither
// state_ nor the loop.
void FruitMachineAudio::Play(FruitSound sound, float volume, float pitch) {
    if (Trace())
        Log(Three(Now()) + " " + FruitSoundName(sound) + " (" + StateNames[static_cast<size_t>(state_)] +
            ")");
    const float m = Master();
    if (m <= 0 || voices_[0] == nullptr) return;
    // True means handled, which includes sounds that are deliberately silent while recordings are
    // in use.
    if (HasRecordings() && PlayRecorded(sound, volume, m, pitch)) return;
    const ClipPtr clip = SynthClip(sound);
    if (!clip) return;
    const float level = m * EffectsVolume * volume;
    if (sound == FruitSound::Tick || sound == FruitSound::SlowTick || sound == FruitSound::TrainStep ||
        sound == FruitSound::CountBlip) {
        // Fast chases would pile ticks up: one per gap, each the next pitch of its set.
        const double now = Now();
        // One gap is shared by all four tick sounds. A tick that comes too early is dropped
        // without moving its set on to the next pitch.
        if (now - lastTick_ < TickGap) return;
        lastTick_ = now;
        ClipPtr next;
        if (sound == FruitSound::SlowTick) {
            next = slowClips_[static_cast<size_t>(slowStep_)];
            slowStep_ = (slowStep_ + 1) % static_cast<int32_t>(slowClips_.size());
        } else if (sound == FruitSound::CountBlip) {
            next = countClips_[static_cast<size_t>(countStep_)];
            countStep_ = (countStep_ + 1) % static_cast<int32_t>(countClips_.size());
        } else {
            next = tickClips_[static_cast<size_t>(tickStep_)];
            tickStep_ = (tickStep_ + 1) % static_cast<int32_t>(tickClips_.size());
        }
        ticks_->SetPitch(pitch);
        ticks_->PlayOneShot(next, level);
        return;
    }
    AudioSource& voice = NextVoice();
    voice.SetPitch(pitch);
    voice.PlayOneShot(clip, level);
}

void FruitMachineAudio::PlayKeys(float level, float pitch) {
    // Keys have a source of their own and cut the previous press short, so quick presses do not
    // overlap.
    keys_->Stop();
    keys_->SetClip(recBet_);
    keys_->SetPitch(pitch);
    keys_->SetVolume(level);
    keys_->Play();
}

// Returns true when the sound is dealt with and false to let Play use the synthesised clip. Loop
// levels are passed without e and m, because StartLoop applies both itself.
bool FruitMachineAudio::PlayRecorded(FruitSound sound, float volume, float m, float pitch) {
    const FruitSoundSettings& l = Levels;
    const float e = EffectsVolume;
    switch (sound) {
        case FruitSound::Tick:
        case FruitSound::SlowTick:
            // The spin recording holds its own ticks.
            if (state_ != State::Spinning) StartLoop(recLoop_, l.spin * volume, 0.6f);
            return true;
        case FruitSound::Stop:
            // Swallowed during a recorded spin; SpinStopped must have run for the separate stop
            // sound to be heard.
            if (state_ == State::Spinning) return true;
            StopLoop();
            return OneShot(recStop_, l.spin * volume * e * m);
        case FruitSound::Button:
        case FruitSound::Bet:
            if (!recBet_) return false;
            // With default levels and full master volume a button plays at 0.75 * 0.8 = 0.6 and a
            // bet at 0.8.
            PlayKeys((sound == FruitSound::Button ? 0.75f : 1.f) * l.buttons * volume * e * m, 1);
            return true;
        case FruitSound::Countdown:
            if (!recBet_) return false;
            PlayKeys(l.buttons * volume * e * m, pitch);
            return true;
        case FruitSound::Win:
            return Celebrate(FruitWinSound::Win);
        case FruitSound::BigWin:
            return Celebrate(FruitWinSound::Jackpot);
        case FruitSound::BonusShot:
            state_ = State::Bonus;
            StartLoop(recBonusLoop_, l.bonus * volume, 1.f);
            return true;
        case FruitSound::TrainStep:
            state_ = State::Bonus;
            StartLoop(recBonusLoop_, l.bonus * volume, 0.5f);
            return true;
        case FruitSound::BonusHit:
        case FruitSound::TrainDrop:
            // The loop has to give way before the hit; its short fade runs on under the one-shot.
            StopLoop();
            return OneShot(recBonusHit_, l.bonus * volume * e * m);
        case FruitSound::AllFlash:
            StopLoop();
            return true;
        // These stay silent on purpose: returning false would mix synthesised beeps into the
        // recorded show.
        case FruitSound::Start:
        case FruitSound::Lucky:
        case FruitSound::TrainWhistle:
        case FruitSound::CountBlip:
        case FruitSound::NoWin:
        case FruitSound::Boom:
            return true;
        // Cancel, Insufficient, BetsOpen, NoMoreBets and Charge have no recording here and use
        // their synthesised clips.
        default:
            return false;
    }
}

bool FruitMachineAudio::OneShot(const ClipPtr& clip, float level) {
    if (!clip) return false;
    AudioSource& voice = NextVoice();
    // Play may have left this shared voice at another pitch.
    voice.SetPitch(1);
    voice.PlayOneShot(clip, level);
    return true;
}

// ---- loops and fades ----------------------------------------------------------------------

void FruitMachineAudio::StartLoop(const ClipPtr& clip, float level, float keepAlive) {
    if (!clip) return;
    loopUntil_ = Now() + keepAlive;
    const float volume = EffectsVolume * level * Master();
    // The same loop still running is only refreshed, as a restart on every tick would be heard.
    // One that is fading out must start again.
    if (loopOn_ && loop_->Clip() == clip && !Fading(loop_)) {
        loop_->SetVolume(volume);
        return;
    }
    // Drops a pending fade, which would otherwise go on pulling the new loop down to silence.
    Unfade(loop_);
    loop_->SetClip(clip);
    loop_->SetPitch(1);
    loop_->SetVolume(volume);
    loop_->Play();
    loopOn_ = true;
    Log("loop " + clip->Name() + " starts");
}

void FruitMachineAudio::StopLoop() {
    if (!loopOn_) return;
    loopOn_ = false;
    FadeOut(loop_, Levels.loopFade);
    Log("loop stops");
}

// Cuts the loop at once. Unfade is needed even with loopOn_ false, because StopLoop clears that
// flag while the fade is still running.
void FruitMachineAudio::KillLoop() {
    loopOn_ = false;
    Unfade(loop_);
    if (loop_) loop_->Stop();
}

void FruitMachineAudio::FadeOut(AudioSource* source, float seconds) {
    // A source that is already fading keeps its first fade, so repeated calls do not prolong it.
    if (source == nullptr || Fading(source)) return;
    fades_.push_back({source, source->Volume(), seconds, Now()});
}

// Forgets the fade and stops the source, but leaves its volume wherever the fade had brought it;
// callers set the volume before playing again.
void FruitMachineAudio::Unfade(AudioSource* source) {
    const auto before = fades_.size();
    std::erase_if(fades_, [source](const Fade& f) { return f.source == source; });
    if (fades_.size() != before && source) source->Stop();
}

bool FruitMachineAudio::Fading(const AudioSource* source) const {
    return std::any_of(fades_.begin(), fades_.end(), [source](const Fade& f) { return f.source == source; });
}

// ---- the spin -----------------------------------------------------------------------------

float FruitMachineAudio::BeginSpin(int32_t variant, bool lucky) {
    if (spin_ == nullptr) return 0;
    // The old celebration fades out under the new spin, while winNext_ and the loop are cut
    // straight away.
    FadeOut(win_, Levels.celebrationFade);
    FadeOut(winNext_, Levels.celebrationFade);
    Unfade(winNext_);
    winNext_->Stop();
    KillLoop();
    Unfade(spin_);
    spin_->Stop();
    state_ = State::Idle;
    spinDsp_ = -1;
    if (!HasRecordings()) {
        Play(FruitSound::Start, 1, 1);
        return 0;
    }
    const auto index = static_cast<size_t>(std::clamp(variant, 0, 2));
    // A variant outside 0..2 is clamped, so 7 plays "spin_long"; a missing lucky clip falls back
    // to the plain one.
    const ClipPtr clip = lucky && spinLucky_[index] ? spinLucky_[index] : spinClips_[index];
    if (!clip) return 0;
    const float lead = std::max(Levels.scheduleLead, 0.02f);
    spinLevel_ = Levels.spin * EffectsVolume;
    spin_->SetClip(clip);
    spin_->SetPitch(1);
    spin_->SetVolume(spinLevel_ * Master());
    const double now = AudioSystem::Time();
    // Scheduling a little ahead gives an exact start time on the audio clock. With the default
    // lead of 0.1 s the method returns 0.108.
    spinDsp_ = now + lead;
    spin_->PlayScheduled(spinDsp_);
    state_ = State::Spinning;
    if (Trace())
        Log("spin " + clip->Name() + " scheduled at " + Three(spinDsp_) + " (now " + Three(now) + ")");
    return lead + SpinFirstStep;
}

// Zero falls SpinFirstStep after the scheduled start. Before that the result is negative, about
// -0.108 right after BeginSpin with default settings, so a negative value alone does not mean that
// no spin is scheduled.
double FruitMachineAudio::SpinClock() const {
    if (spinDsp_ <= 0) return -1;
    return AudioSystem::Time() - spinDsp_ - SpinFirstStep;
}

bool FruitMachineAudio::SpinAudible() { return spinDsp_ > 0 && spin_ && spin_->IsPlaying() && ClockMoving(); }

bool FruitMachineAudio::ClockMoving() {
    const double dsp = AudioSystem::Time();
    if (dsp != lastDsp_) {
        lastDsp_ = dsp;
        dspMoved_ = Now();
        return true;
    }
    // The audio clock may show the same value in two quick reads, so it counts as stalled only
    // after half a second without change.
    return Now() - dspMoved_ < 0.5;
}

void FruitMachineAudio::SpinStopped() {
    // Only a spin is ended here; a bonus or celebration that has already taken over keeps its
    // state.
    if (state_ == State::Spinning) state_ = State::Stopped;
}

void FruitMachineAudio::ShowOver() {
    StopLoop();
    if (state_ == State::Bonus) state_ = State::Stopped;
}

// ---- calls and celebrations ---------------------------------------------------------------

bool FruitMachineAudio::Voice(LuckyKind kind) {
    const float m = Master();
    if (m <= 0) return false;
    // The path comes from the parsed kind only, never from server text.
    const ClipPtr clip = Recording("voice_" + LuckyKindName(kind));
    // The call is raised above the other effects: 0.8 * 1.2 = 0.96 at full master volume.
    return clip && OneShot(clip, m * EffectsVolume * 1.2f);
}

// Plays the recorded win on win_, replacing any loop or earlier celebration. False, when there is
// no recording, lets Play fall back to the synthesised jingle. The kind Bonus uses the ordinary
// win clip.
bool FruitMachineAudio::Celebrate(FruitWinSound kind) {
    if (!HasRecordings()) return false;
    KillLoop();
    Unfade(win_);
    // Fades left by BeginSpin must go first, or Update would silence and stop the new clip.
    Unfade(winNext_);
    winNext_->Stop();
    const ClipPtr& clip = kind == FruitWinSound::Jackpot ? recJackpot_ : recWin_;
    winLevel_ = Levels.win * EffectsVolume;
    if (!clip) return false;
    win_->SetClip(clip);
    win_->SetPitch(1);
    win_->SetVolume(winLevel_ * Master());
    win_->PlayScheduled(AudioSystem::Time() + 0.02);
    state_ = State::Celebrating;
    return true;
}

float FruitMachineAudio::CelebrationSeconds(FruitWinSound kind) const {
    if (!HasRecordings()) return 0;
    const ClipPtr& clip = kind == FruitWinSound::Jackpot ? recJackpot_ : recWin_;
    return clip ? static_cast<float>(clip->Length()) : 0.f;
}

// Uses winNext_ so that it can sound over the tail of win_. The length is returned even when
// muted, so timing built on it does not depend on the volume.
float FruitMachineAudio::PlayTransfer(FruitWinSound kind) {
    const ClipPtr& clip =
        kind == FruitWinSound::Jackpot && recJackpotCount_ ? recJackpotCount_ : recTransfer_;
    if (!clip) return 0;
    const float m = Master();
    if (m > 0 && winNext_) {
        Unfade(winNext_);
        winNext_->SetClip(clip);
        winNext_->SetPitch(1);
        winNext_->SetVolume(Levels.win * EffectsVolume * m);
        winNext_->Play();
        state_ = State::Celebrating;
    }
    return static_cast<float>(clip->Length());
}

float FruitMachineAudio::TransferSeconds(FruitWinSound kind) const {
    const ClipPtr& clip =
        kind == FruitWinSound::Jackpot && recJackpotCount_ ? recJackpotCount_ : recTransfer_;
    // Without a clip this gives 1 s, whereas PlayTransfer returns 0.
    return clip ? static_cast<float>(clip->Length()) : 1.f;
}

void FruitMachineAudio::StopAll() {
    // Cleared first, so that no old fade can act on a source started later.
    fades_.clear();
    loopOn_ = false;
    for (AudioSource* voice : voices_)
        if (voice) voice->Stop();
    for (AudioSource* source : {ticks_, spin_, loop_, win_, winNext_, keys_, hum_})
        if (source) source->Stop();
    state_ = State::Idle;
    // Makes SpinClock return -1 and SpinAudible false until the next recorded spin.
    spinDsp_ = -1;
}

}  // namespace Games::FruitMachine
