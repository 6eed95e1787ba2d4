// The show of a round: the lead-in, the chase to the stop, the Lucky show, the side-number draw,
// and the result with its win counted up on BONUS-WIN and moved across into CREDIT.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "games/fruitmachine/rules/FruitNames.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/Log.h"
#include "kit/core/Random.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Celebration.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;
using Korvessa::Services::PlatformServices;

namespace {

// Half to even, as every rounded count of the machine.
int64_t Even(double value) { return Kit::Checked::SaturatingRound<int64_t>(value); }

std::string Fixed3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

// A tile's lamp shows the brighter of two layers: the moving light's level, and 0.9 if the tile is
// kept. A kept tile at 0.55 therefore shows 0.9, and the head of the light at 1 still stands out
// as it passes over.
void FruitMachineScreen::ShowLamps() {
    if (!view_) return;
    for (int32_t t = 0; t < 24; ++t)
        view_->SetLit(t,
                      std::max(moving_[static_cast<size_t>(t)], kept_[static_cast<size_t>(t)] ? 0.9f : 0.f));
}

// Queues a phase without showing anything yet. Frame −1 with no time left makes the loop in
// StepShow load frame 0, in the same step when the call comes from PhaseDone.
void FruitMachineScreen::PlayFrames(std::vector<FruitFrame> frames, Phase phase) {
    frames_ = std::move(frames);
    phase_ = phase;
    frame_ = -1;
    frameLeft_ = 0;
}

// Clears what the last round left in both the fields and the view, then starts the lead-in. The
// rest of the show runs from StepShow, with PhaseDone choosing each following phase.
void FruitMachineScreen::BeginShow(const FruitRound& round) {
    moving_.fill(0);
    kept_.fill(false);
    if (view_) {
        view_->ClearLights();
        view_->ClearWinning();
        view_->SetWin(0);
        view_->SetBonus(LuckyKind::NotLucky);
    }
    // A transfer still under way is dropped here. Left running, StepWin would go on writing the
    // old win to the display during the new spin.
    winOnLeft_ = 0;
    transferAt_ = -1;
    countTarget_ = 0;
    shownWin_ = 0;
    announce_.clear();
    resultText_.reset();
    whistled_ = false;
    ring_ = LuckyKind::NotLucky;
    StopHolding();

    if (view_)
        view_->SetMessage(
            Loc::T("GOOD LUCK!"),
            round.stake > 0 ? std::optional<std::string>(Loc::T("CONFIRMED {0}", Kit::Text::N0(round.stake)))
                            : std::nullopt,
            std::nullopt);
    int32_t variant = 0;
    // The frames are built now, from the previous stop to the new one, and kept for the end of the
    // lead-in. This comes before BeginSpin, which takes the variant that was handed to Run.
    runFrames_ = FruitShowBuilder::Run(lastStop_, round.outcome.stop, settings.lights, variant);
    const float lead =
        audio_ ? audio_->BeginSpin(variant, round.outcome.Lucky() != LuckyKind::NotLucky) : 0.f;
    // −1 matches no ring index, so the first frame is sure to set a ring.
    chase_ = -1;
    // Spin time starts below zero so that 0 falls at the end of the lead-in, where the chase
    // begins.
    showTime_ = -lead;
    // The lead-in is one dark frame as long as the sound's lead. Its kept list is present but
    // empty, which clears the kept tiles. With no audio the lead is 0 and NextFrame gives it a
    // millisecond.
    PlayFrames({FruitFrame{{}, std::vector<int32_t>{}, lead, false, FruitCue::None}}, Phase::Intro);
    Render();
}

// Advances the spin time and pulls it towards the sound's clock while the spin can be heard. A gap
// over 0.1 s is closed at once, a smaller one by a fifth per step: 0.05 s behind adds 0.01 s. The
// result is cut off at 0, so a correction backwards makes the light wait and does not lengthen the
// current frame.
float FruitMachineScreen::SpinStep(float dt) {
    const double before = showTime_;
    showTime_ += dt;
    if (audio_ && audio_->SpinAudible()) {
        const double diff = audio_->SpinClock() - showTime_;
        showTime_ += std::abs(diff) > 0.1 ? diff : diff * 0.2;
    }
    return static_cast<float>(std::max(0.0, showTime_ - before));
}

// The lead-in and the chase take unscaled time, corrected to the sound; the later phases take dt.
// One long step may pass several frames, and the loop ends when a frame has time left or PhaseDone
// queues no more.
void FruitMachineScreen::StepShow(float dt, float unscaled) {
    if (!frames_) return;
    if (phase_ == Phase::Intro || phase_ == Phase::Run)
        frameLeft_ -= SpinStep(unscaled);
    else
        frameLeft_ -= dt;
    while (frameLeft_ <= 0 && frames_) NextFrame();
}

// Shows the next frame: ring and code first, then lamps, then its sound. Past the last frame it
// hands over to PhaseDone.
void FruitMachineScreen::NextFrame() {
    frame_ += 1;
    if (frame_ >= static_cast<int32_t>(frames_->size())) {
        // Emptied before PhaseDone, which may queue the next phase's frames in the same place. If
        // it queues none, the empty value ends the loop in StepShow.
        frames_.reset();
        PhaseDone();
        return;
    }
    // Read in place: nothing below changes the frames (a copy allocated its lists every step).
    const FruitFrame& f = (*frames_)[static_cast<size_t>(frame_)];
    if (phase_ == Phase::Intro || phase_ == Phase::Run) {
        // The ring follows spin time, not the frame count, moving on every 0.204 s. At 0.5 s the
        // index is 2, FireTrain; at 1.1 s it is 5, which wraps to 0, AllWin. The negative time of
        // the lead-in counts as 0.
        const int32_t index = static_cast<int32_t>(std::floor(std::max(0.0, showTime_) / 0.204)) % 5;
        if (index != chase_) {
            chase_ = index;
            if (view_) view_->SetBonus(RingChase[static_cast<size_t>(index)]);
        }
    }
    // The digits rolling during the draw are for show. The last frame puts up the code of the
    // round's real outcome and the ring that belongs to it.
    if (phase_ == Phase::Number && session_ && session_->Round() && session_->Round()->hasOutcome) {
        const bool last = frame_ == static_cast<int32_t>(frames_->size()) - 1;
        if (last) {
            code_ = FruitNames::DisplayCode(session_->Round()->outcome);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "%04d", Kit::Random::Range(0, 10000));
            code_ = text;
        }
        if (view_) {
            view_->SetCode(code_);
            view_->SetBonus(last ? ring_ : RingChase[static_cast<size_t>(frame_ % 5)]);
        }
    }
    // The first tile in the list is the head at full level, the second trails at 0.55 and the rest
    // at 0.3. Indices are wrapped onto the track, and a tile listed twice keeps its brighter
    // level.
    moving_.fill(0);
    for (size_t i = 0; i < f.Moving.size(); ++i) {
        const int32_t tile = FruitShowBuilder::Wrap(f.Moving[i]);
        const float level = i == 0 ? 1.f : i == 1 ? 0.55f : 0.3f;
        moving_[static_cast<size_t>(tile)] = std::max(moving_[static_cast<size_t>(tile)], level);
    }
    // A frame without a kept list leaves the kept tiles as they are; an empty list turns them all
    // off.
    if (f.Kept) {
        kept_.fill(false);
        for (const int32_t tile : *f.Kept) kept_[static_cast<size_t>(FruitShowBuilder::Wrap(tile))] = true;
    }
    ShowLamps();
    if (phase_ == Phase::Run && f.Cue == FruitCue::Stop && FruitMachineAudio::Trace() && audio_)
        Kit::Log::Info("fruit audio: the light stops at " + Fixed3(showTime_) +
                       " s of its spin, the sound's clock says " + Fixed3(audio_->SpinClock()) + " s");
    // A counting frame plays the plain tick whatever its cue says.
    if (f.Count) {
        Sound(FruitSound::Tick);
    } else {
        switch (f.Cue) {
            case FruitCue::Tick:
                Sound(FruitSound::Tick);
                break;
            case FruitCue::SlowTick:
                Sound(FruitSound::SlowTick);
                break;
            case FruitCue::Stop:
                Sound(FruitSound::Stop);
                break;
            case FruitCue::LuckyFlash:
                Sound(FruitSound::Lucky);
                break;
            case FruitCue::BonusShot:
                Sound(FruitSound::BonusShot);
                break;
            case FruitCue::BonusHit:
                Sound(FruitSound::BonusHit);
                break;
            case FruitCue::TrainStep:
                // One whistle per round, on the first train step; BeginShow clears the flag.
                if (!whistled_) {
                    whistled_ = true;
                    Sound(FruitSound::TrainWhistle);
                }
                Sound(FruitSound::TrainStep);
                break;
            case FruitCue::TrainDrop:
                Sound(FruitSound::TrainDrop);
                break;
            case FruitCue::AllFlash:
                Sound(FruitSound::AllFlash);
                break;
            case FruitCue::None:
                break;
        }
    }
    // Added, not assigned, so time overrun by the last frame shortens this one and the phase keeps
    // its total length. The minimum makes each frame use up some time, so the loop in StepShow
    // gets on even with zero-length frames.
    frameLeft_ += std::max(f.Seconds, 0.001f);
}

// Picks what follows a finished phase: Intro leads to Run; Run to Bonus if the round is lucky; Run
// or Bonus to Number if a side number was drawn; otherwise the result is shown. Without a round
// that has an outcome, the show just ends in Idle.
void FruitMachineScreen::PhaseDone() {
    if (!session_ || !session_->Round() || !session_->Round()->hasOutcome) {
        phase_ = Phase::Idle;
        Render();
        return;
    }
    // A copy, so the outcome stays usable whatever the session calls below do to the session's own
    // round.
    const FruitRound round = *session_->Round();
    const FruitOutcome& outcome = round.outcome;
    if (phase_ == Phase::Intro) {
        if (runFrames_ && !runFrames_->empty()) {
            PlayFrames(std::move(*runFrames_), Phase::Run);
        } else {
            int32_t variant = 0;
            PlayFrames(FruitShowBuilder::Run(lastStop_, outcome.stop, settings.lights, variant), Phase::Run);
        }
        runFrames_.reset();
        return;
    }
    if (phase_ == Phase::Run) {
        if (view_) view_->SetAllRings(false);
        if (audio_) audio_->SpinStopped();
        // Moved on only now that the chase is over, because the chase frames start from the
        // previous stop. The next round's chase starts from this one.
        lastStop_ = outcome.stop;
        PlatformServices::Store().SetLong(LastStopKey, lastStop_);
        session_->LightsStopping();
        const LuckyKind kind = outcome.Lucky();
        if (kind != LuckyKind::NotLucky) {
            code_ = FruitNames::DisplayCode(outcome);
            // A kind with no bonus code leaves the ring dark. The choice is kept in ring_ because
            // the last frame of the number draw and RestoreLights show it again.
            ring_ = FruitNames::BonusCode(kind) ? kind : LuckyKind::NotLucky;
            if (view_) {
                view_->SetCode(code_);
                view_->SetBonus(ring_);
            }
            session_->BonusShowing();
            if (kind != LuckyKind::NoBonus) {
                const bool voiced = audio_ && audio_->Voice(kind);
                // The explosion comes 900 ms later if a voice plays and 150 ms later if not. By
                // then the screen may be gone or its view released, so the callback holds a weak
                // reference and checks both.
                Kit::Weak<FruitMachineScreen> weak(this);
                if (Kit::UI::Element* root = Root())
                    root->Schedule([weak] {
                            FruitMachineScreen* self = weak.Get();
                            if (!self || !self->view_) return;
                            self->view_->Explode();
                            self->Sound(FruitSound::Boom);
                            self->shake_ = 0.7f;
                        })
                        .ExecuteLater(voiced ? 900 : 150);
            }
            if (view_)
                view_->SetMessage(Loc::T("LUCKY!"),
                                  kind == LuckyKind::NoBonus
                                      ? std::nullopt
                                      : std::optional<std::string>(Loc::T(FruitNames::Bonus(kind))),
                                  std::string("bonus"));
            PlayFrames(FruitShowBuilder::Bonus(outcome, settings.lights), Phase::Bonus);
            return;
        }
    }
    if (phase_ == Phase::Run || phase_ == Phase::Bonus) {
        if (outcome.sideNumber >= 1)
            BeginNumber(round);
        else
            ShowResult(round);
        return;
    }
    ShowResult(round);
}

// Builds the 18 frames of the number draw, with the tiles lit so far held on. Seventeen counting
// frames slow from 0.045 s to about 0.2 s (0.045 + 0.0006 × 16²), then the last stays 0.35 s,
// about 2 s in all.
void FruitMachineScreen::BeginNumber(const FruitRound& round) {
    std::vector<int32_t> lit;
    for (int32_t t = 0; t < 24; ++t)
        if (kept_[static_cast<size_t>(t)] || moving_[static_cast<size_t>(t)] > 0.5f) lit.push_back(t);
    const int32_t stop = FruitShowBuilder::Wrap(round.outcome.stop);
    // The stop is added if missing, so the tile the light landed on stays lit through the draw.
    if (std::find(lit.begin(), lit.end(), stop) == lit.end()) lit.push_back(stop);
    std::vector<FruitFrame> frames;
    for (int32_t i = 0; i < 18; ++i) {
        const bool last = i == 17;
        frames.push_back(FruitFrame{{},
                                    lit,
                                    last ? 0.35f : 0.045f + 0.0006f * static_cast<float>(i * i),
                                    !last,
                                    last ? FruitCue::Stop : FruitCue::Tick});
    }
    PlayFrames(std::move(frames), Phase::Number);
}

// The name of a lucky kind, or else the symbol and multiplier of the stop tile, read from the
// rules with this round's own pays. A stop outside 0 to 23 gives a dash.
std::string FruitMachineScreen::ResultName(const FruitOutcome& outcome) const {
    const LuckyKind kind = outcome.Lucky();
    if (kind != LuckyKind::NotLucky) return FruitNames::Bonus(kind);
    const FruitRuleset& rules = session_->Rules().WithPays(outcome.pays);
    if (outcome.stop < 0 || outcome.stop >= 24) return "-";
    const FruitTile& tile = rules.Track()[static_cast<size_t>(outcome.stop)];
    return Loc::T(FruitNames::Symbol(tile.Symbol)) + " x" + std::to_string(tile.Multiplier);
}

void FruitMachineScreen::SetResult(const std::string& text, const std::optional<std::string>& sub,
                                   const std::optional<std::string>& style) {
    // Kept as well as shown: the stored text also tells RestoreLights that a result is up after
    // the hold has ended.
    resultText_ = text;
    resultSub_ = sub;
    resultStyle_ = style;
    if (view_) view_->SetMessage(text, sub, style);
}

// Takes the session through evaluating and finishing, shows the win or loss, and times the
// count-up, the move into CREDIT and the hold. StepWin then plays these out.
void FruitMachineScreen::ShowResult(const FruitRound& round) {
    if (audio_) audio_->ShowOver();
    session_->Evaluating();
    const int64_t total = session_->Award().Total();
    const FruitOutcome& outcome = round.outcome;
    code_ = FruitNames::DisplayCode(outcome);
    if (view_) view_->SetCode(code_);

    const SideBet side = outcome.Side();
    // A tie pays what the rules give under this round's pays; the other sides use the multiplier
    // drawn with the outcome.
    const int32_t mult =
        side == SideBet::Tie ? session_->Rules().WithPays(outcome.pays).Tie() : outcome.sideMultiplier;
    announce_ = Loc::T("{0} x{1}", Loc::T(FruitNames::Side(side)), mult);
    const LuckyKind kind = outcome.Lucky();
    const std::string sub = kind == LuckyKind::NotLucky || kind == LuckyKind::NoBonus
                                ? announce_
                                : Loc::T(FruitNames::Bonus(kind)) + "  ·  " + announce_;
    float hold = settings.resultHoldSeconds;
    if (total <= 0) {
        if (audio_ && !audio_->HasRecordings())
            Sound(round.stake <= 0 ? FruitSound::Stop : FruitSound::NoWin);
        // With nothing staked there is nothing to lose, so the text names the result and leaves
        // out the "lose" style.
        const std::string text = round.stake <= 0             ? ResultName(outcome)
                                 : kind == LuckyKind::NoBonus ? Loc::T("LUCKY - NO BONUS")
                                                              : Loc::T("NO WIN");
        SetResult(text, sub, round.stake <= 0 ? std::nullopt : std::optional<std::string>("lose"));
        session_->Finish();
    } else {
        session_->WinShowing();
        ShowWinningTiles(true);
        countTarget_ = total;
        countElapsed_ = 0;
        // Longer for larger wins, by their number of digits, up to the setting. A win of 100
        // counts for about 1.4 s; 9,999 would take 2.3 s and is held to the default 2.2 s.
        countDuration_ =
            std::min(settings.winCountSeconds,
                     static_cast<float>(0.45 * std::log10(static_cast<double>(total) + 1) + 0.5));
        const bool bonus = kind == LuckyKind::BigThree || kind == LuckyKind::SmallThree ||
                           kind == LuckyKind::SmallFour || kind == LuckyKind::FireTrain ||
                           kind == LuckyKind::AllWin;
        const int64_t factor = std::max<int64_t>(2, settings.bigWinFactor);
        int64_t bigFrom = 0;
        // With a stake of 50 and a factor of 10, 499 is small and 500 is big. If the product
        // overflows, the threshold is beyond any total the type can hold, so the win is small.
        const bool small = __builtin_mul_overflow(round.stake, factor, &bigFrom) || total < bigFrom;
        const FruitWinSound winSound =
            bonus   ? FruitWinSound::Bonus
            : small ? FruitWinSound::Win
                    : (settings.sound.jackpotForBigWins ? FruitWinSound::Jackpot : FruitWinSound::Win);
        float transferLen = TransferSeconds;
        float delay = countDuration_ + TransferDelay;
        if (audio_ && audio_->Celebrate(winSound)) {
            transferLen = audio_->TransferSeconds(winSound);
            // Measured from now. The move waits for the celebration sound, taken as at least 4 s,
            // plus the set delay; without that sound it waits 3 s after the count-up.
            delay = std::max(audio_->CelebrationSeconds(winSound), CelebrationSeconds) +
                    settings.sound.transferDelay;
        } else {
            Sound(bonus || !small ? FruitSound::BigWin : FruitSound::Win);
        }
        if (bonus || !small) shake_ = 0.6f;
        SetResult(Loc::T("WIN {0}", Kit::Text::N0(total)), sub, std::string("win"));
        Korvessa::UI::Celebration::Play(Host(), total, 4);

        session_->Finish();
        const bool local = !round.live;
        // Read after Finish, since a local win counts as paid only if its round is settled by
        // then. A live round passes here regardless, and unpaidWin_ covers a win the server has
        // not paid.
        const bool paid = !local || (session_->Round() && session_->Round()->settled);
        countTarget_ = total;
        if (paid) {
            transferSound_ = winSound;
            // The whole win is held back from CREDIT at first, and StepWin releases it as
            // BONUS-WIN runs down.
            winOnLeft_ = transferFrom_ = total;
            transferStarted_ = false;
            transferAt_ = time_ + delay;
            transferSeconds_ = std::max(transferLen, 0.1f);
            const int64_t liveId = LiveId(session_->Round());
            if (round.live && liveId != paidLive_) unpaidWin_ = total;
            // The hold outlasts the move by 0.3 s, so the board does not reopen halfway. A win of
            // 100 without the celebration sound waits 4.4 s, moves for 1.4 s and holds for about
            // 6.1 s.
            hold = std::max(settings.resultHoldSeconds, transferLen + delay + 0.3f);
        } else {
            // The wallet refused the credit: the round stays saved and is paid later, so the
            // win never moves into CREDIT here.
            Notice("WIN KEPT",
                   std::string("Your win will be paid into your wallet the next time the machine opens."),
                   std::string("warn"), 4);
            hold = std::max(settings.resultHoldSeconds, countDuration_ + 0.3f);
        }
    }
    holdLeft_ = hold;
    phase_ = Phase::Hold;
    Render();
}

// Runs the move into CREDIT, the count-up and the hold, each on its own timer. A transferAt_ below
// 0 means no move is due.
void FruitMachineScreen::StepWin(float dt) {
    if (transferAt_ >= 0 && time_ >= transferAt_) {
        if (!transferStarted_) {
            transferStarted_ = true;
            if (audio_) audio_->PlayTransfer(transferSound_);
        }
        // Ends the count-up; otherwise the block below would raise the figure again while the move
        // lowers it.
        countTarget_ = 0;
        const double a = std::clamp((time_ - transferAt_) / transferSeconds_, 0.0, 1.0);
        // Falls evenly: of 100 moved over 1.4 s, 75 are left after 0.35 s. CREDIT rises by the
        // same amounts, so the two displays stay in step.
        winOnLeft_ = Even((1 - a) * static_cast<double>(transferFrom_));
        if (a >= 1) {
            winOnLeft_ = 0;
            transferAt_ = -1;
        }
        shownWin_ = winOnLeft_;
        if (view_) view_->SetWin(shownWin_);
        blipLeft_ -= dt;
        if (blipLeft_ <= 0) {
            blipLeft_ = 0.06f;
            Sound(FruitSound::CountBlip);
        }
        Render();
    }
    if (countTarget_ > 0 && shownWin_ < countTarget_) {
        countElapsed_ += dt;
        const double a = std::clamp(static_cast<double>(countElapsed_) / countDuration_, 0.0, 1.0);
        // Starts fast and slows towards the end: halfway through the time, 75 of 100 are shown. At
        // the end the exact target is taken, free of rounding through double.
        shownWin_ = a >= 1 ? countTarget_ : Even((1 - (1 - a) * (1 - a)) * static_cast<double>(countTarget_));
        if (view_) view_->SetWin(shownWin_);
        blipLeft_ -= dt;
        if (blipLeft_ <= 0) {
            blipLeft_ = 0.05f;
            Sound(FruitSound::CountBlip);
        }
    }
    if (phase_ == Phase::Hold) {
        holdLeft_ -= dt;
        if (holdLeft_ <= 0) {
            phase_ = Phase::Idle;
            // The session is released for the next round here, once the hold is over, and not when
            // the result first appears.
            if (session_) session_->ReadyForNext();
            Render();
        }
    }
}

// Clears the old marks first, so a call with false, or without a round, just removes them. Lines
// with a negative tile belong to no lamp and are skipped.
void FruitMachineScreen::ShowWinningTiles(bool on) {
    if (!view_) return;
    view_->ClearWinning();
    if (!on || !session_ || !session_->Round()) return;
    for (const FruitWinLine& line : session_->Award().Lines())
        if (line.Tile >= 0) view_->SetWinning(line.Tile, true);
}

// Puts the lamps, winning tiles, win, code and ring back on the view from the stored fields,
// without moving the show on.
void FruitMachineScreen::RestoreLights() {
    if (!view_) return;
    ShowLamps();
    // The winning tiles stay marked after the hold too, until BeginShow clears the result text.
    if (phase_ == Phase::Hold || resultText_)
        ShowWinningTiles(session_ && session_->Round() && session_->Round()->hasOutcome &&
                         session_->Award().Total() > 0);
    view_->SetWin(shownWin_);
    view_->SetCode(code_);
    view_->SetBonus(ring_);
}

}  // namespace Games::FruitMachine
