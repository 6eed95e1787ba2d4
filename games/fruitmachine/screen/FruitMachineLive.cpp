// The server's shared rounds on the screen: each poll answer, the betting window with its
// countdown, confirming and taking back bets, and starting each drawn round's show on time.

#include <algorithm>
#include <cmath>

#include "games/fruitmachine/rules/LiveFruitBets.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/Log.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/ServerClock.h"
#include "platform/services/WalletSync.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::ServerClock;

// Takes one poll answer and derives from it the limit, the pays, the round to show, the confirmed
// bets and the balance. A failed or unreadable answer returns early and leaves the previous state
// standing.
void FruitMachineScreen::OnLive(const Korvessa::Services::BackendResult& result) {
    // Kept even before the cabinet is built, so the board opens with it.
    if (!session_ || !result.Ok()) return;
    auto state = result.Parse<LiveFruitState>();
    if (!state) return;
    live_ = std::move(state);
    // A negative limit becomes 0, which the checks before sending read as no limit.
    session_->RoundLimit = std::max<int64_t>(0, live_->maxBet);

    // The view is touched only when the pays differ from the last ones seen. With no view yet the
    // key is still stored; Relayout then applies the pays when it builds the cabinet.
    if (live_->pays && live_->pays->Valid() && live_->pays->Key() != paysKey_) {
        paysKey_ = live_->pays->Key();
        if (view_) view_->ApplyRules(&FruitRuleset::ReferenceDemo().WithPays(live_->pays));
    }
    const int64_t now = ServerClock::NowMs();
    // On the first answer a round may already be running. It is joined only with more than 4000 ms
    // left: at 6000 ms its show is queued, at 3500 ms it is skipped and the player waits for the
    // next. Setting shownLive_ keeps the check further down from queuing it again.
    if (firstLive_) {
        firstLive_ = false;
        if (live_->running && live_->running->Drawn() && live_->running->endsAt - now > 4000) {
            pendingShow_ = live_->running;
            shownLive_ = live_->running->id;
        }
    }
    if (live_->open) {
        // While a bet for this same round is on its way, the answer may have been made before the
        // server took it, so the local sum is kept. A new round id replaces it in any case.
        if (live_->open->id != placedRound_ || !sendingBet_) {
            placedRound_ = live_->open->id;
            placed_ = live_->open->MyBets();
        }
    } else {
        placed_ = FruitBets{};
    }
    // waitingFor_ is the round last seen open. Once it comes back as running and drawn, its show
    // is queued, and shownLive_ makes that happen once however many answers repeat it.
    if (waitingFor_ > 0 && live_->running && live_->running->id == waitingFor_ && live_->running->Drawn() &&
        waitingFor_ != shownLive_) {
        shownLive_ = waitingFor_;
        pendingShow_ = live_->running;
    }
    // The shown round is settled, so its win leaves unpaidWin_ before the balance below is
    // applied. With a balance of 900 and a win of 200 CREDIT shows 1100; when the server's 1100
    // arrives with unpaidWin_ still at 200, it would show 1300.
    if (live_->last && live_->last->Settled() && live_->last->id == shownLive_ &&
        live_->last->id != paidLive_) {
        paidLive_ = live_->last->id;
        unpaidWin_ = 0;
        Korvessa::Services::RoundNotices::MarkSeen("live-" + std::to_string(paidLive_));
    }
    // A negative balance counts as not given.
    if (live_->balance >= 0) Korvessa::Services::WalletSync::ApplyBalance(live_->balance, live_->serverTime);
    // Set after the check for the drawn round above: one answer can hold round 41 running and
    // round 42 open, and moving on to 42 first would lose the show of 41.
    if (live_->open) waitingFor_ = live_->open->id;
    session_->PlacedOnRound = placed_.Total();
    Render();
}

// The window includes opensAt and excludes closesAt, and a queued show closes it whatever the
// times say. The round is written to open even when the result is false, and it may be null. It
// points into live_, so it must not be kept past the next poll answer.
bool FruitMachineScreen::LiveOpenNow(const LiveFruitRound** open) const {
    const LiveFruitRound* round = live_ && live_->open ? &*live_->open : nullptr;
    if (open) *open = round;
    if (!round || pendingShow_) return false;
    const int64_t now = ServerClock::NowMs();
    return round->opensAt <= now && now < round->closesAt;
}

// Moves unconfirmed picks off the board and keeps them for the next window. The copy is made
// before Cancel empties the board, and stored only if Cancel succeeds. An empty board leaves
// earlier carried picks alone.
bool FruitMachineScreen::Carry() {
    if (!session_ || session_->Bets().IsEmpty()) return false;
    const FruitBets copy = session_->Bets().Clone();
    if (!session_->Cancel()) return false;
    carried_ = copy;
    return true;
}

// One frame of live play, in this order: start a show that is due, open the betting window, count
// it down, close it, then keep the message line current. A show comes first so that a round due
// now is not held up by the next window.
void FruitMachineScreen::UpdateLive(float dt) {
    if (pendingShow_ && phase_ == Phase::Idle && session_->State() == FruitState::Idle) {
        // Seconds past the planned start, negative while it is still ahead. A show may begin up to
        // 0.05 s early.
        const double late = static_cast<double>(ServerClock::NowMs() - pendingShow_->startsAt) / 1000.0;
        if (late >= -0.05) {
            // Copied because the reset on the next line destroys the original.
            const LiveFruitRound round = *pendingShow_;
            pendingShow_.reset();
            // Picks never confirmed are not part of this round, so they leave the board before the
            // session takes the round over.
            Carry();
            onBoard_ = round.MyBets();
            const std::optional<std::string> problem =
                round.outcome
                    ? session_->BeginLive("live-" + std::to_string(round.id), *round.outcome, &*onBoard_)
                    : std::optional<std::string>("the round has no outcome");
            // pendingShow_ is already empty here, so a round that cannot be shown is dropped and
            // not tried again every frame.
            if (problem) {
                Kit::Log::Warning("FruitMachineScreen: live round " + std::to_string(round.id) +
                                  " cannot be shown: " + *problem);
                onBoard_.reset();
                return;
            }
            // Rounds without a bet leave lastBets_ alone, so CONTINUE still repeats the last bets
            // really played.
            if (onBoard_->Total() > 0) lastBets_ = onBoard_->Clone();
            // Too late for the lights, for example 8 s after the start: the run is treated as
            // finished, and PhaseDone goes on from there.
            if (late > 6) {
                phase_ = Phase::Run;
                frames_.reset();
                PhaseDone();
            } else {
                BeginShow(*session_->Round());
            }
        }
    }
    const LiveFruitRound* open = live_ && live_->open ? &*live_->open : nullptr;
    // Waits for the board to be idle, so a window that opens during a show does not clear that
    // show's result.
    if (open && phase_ == Phase::Idle && session_->State() == FruitState::Idle) {
        const int64_t now = ServerClock::NowMs();
        const bool inWindow = open->opensAt <= now && now < open->closesAt;
        // Once per round, remembered in bettingRound_. While that is still -1 the opening sound is
        // left out, so entering the screen during a window is silent.
        if (inWindow && !pendingShow_ && bettingRound_ != open->id) {
            if (bettingRound_ != -1) Sound(FruitSound::BetsOpen);
            lastBeep_ = -1;
            bettingRound_ = open->id;
            // Carried picks return as unconfirmed ones; the player still has to press CONFIRM.
            if (carried_) {
                session_->PutBack(*carried_);
                carried_.reset();
            }
            resultText_.reset();
            onBoard_.reset();
            ShowWinningTiles(false);
            ring_ = LuckyKind::NotLucky;
            if (view_) view_->SetBonus(LuckyKind::NotLucky);
            Render();
        }
        if (inWindow) {
            // Rounded up, so 4.2 s left counts as 5. lastBeep_ limits each number to one beep, and
            // the last one is higher.
            const auto s =
                static_cast<int32_t>(std::ceil(static_cast<double>(open->closesAt - now) / 1000.0));
            if (s >= 1 && s <= 5 && s != lastBeep_) {
                lastBeep_ = s;
                Sound(FruitSound::Countdown, 1, s == 1 ? 1.26f : 1.f);
            }
        }
        // Waits while a bet is on its way: its picks are still on the board until the answer, and
        // would be carried into the next round although they were sent. The close is then handled
        // on a frame after the answer.
        if (now >= open->closesAt && askedAtClose_ != open->id && !sendingBet_) {
            askedAtClose_ = open->id;
            Sound(FruitSound::NoMoreBets);
            if (Carry()) {
                Sound(FruitSound::Cancel);
                Notice("NO MORE BETS",
                       std::string("Not placed: your picks wait for the next round. Press CONFIRM then."),
                       std::string("warn"), 3);
            }
            // Asks at once, so the drawn round arrives without waiting for the next regular poll.
            if (livePoll_) livePoll_->Now();
            Render();
        }
    }
    // Played once, in the stretch from 2.2 s to 0.6 s before the start. A round learned of later
    // than that starts without it.
    if (pendingShow_ && pendingShow_->id != chargedRound_) {
        const double until = ServerClock::SecondsUntil(pendingShow_->startsAt);
        if (until > 0.6 && until <= 2.2) {
            chargedRound_ = pendingShow_->id;
            Sound(FruitSound::Charge);
        }
    }
    // While a notice has time left the standing line keeps off it. Afterwards this runs every
    // frame, which is what moves the countdown.
    noticeLeft_ -= dt;
    if (noticeLeft_ <= 0 && BoardOpen()) RenderLiveMessage();
}

// Sends the picks on the board as an addition to what is already confirmed. Each refusal leaves
// the picks where they are.
void FruitMachineScreen::PlaceLive() {
    if (sendingBet_) return;
    const LiveFruitRound* open = nullptr;
    if (!LiveOpenNow(&open)) {
        Sound(FruitSound::Insufficient);
        Notice("NO MORE BETS", std::string("Bet on the next round."), std::string("warn"), 2);
        return;
    }
    if (session_->Bets().IsEmpty()) {
        Sound(FruitSound::Button);
        Notice("PLACE YOUR BETS", std::string("Press the fruit buttons first, then CONFIRM."),
               std::string("warn"), 2);
        return;
    }
    const FruitBets sent = session_->Bets().Clone();
    if (!PlatformServices::Wallet().CanAfford(session_->Bets().Total())) {
        NotEnough();
        return;
    }
    // The limit covers confirmed and new bets together: with a limit of 1000 and 700 confirmed,
    // 400 more is refused and 300 passes.
    if (session_->RoundLimit > 0 && session_->RoundLimit < placed_.Total() + sent.Total()) {
        OverLimit();
        return;
    }
    SendLive(sent, false);
}

// Sends bets for the open round and locks betting through sendingBet_ until the answer. With again
// set, the bets are a repeat of lastBets_ and the picks on the panel stay untouched.
void FruitMachineScreen::SendLive(const FruitBets& sent, bool again) {
    const LiveFruitRound* open = live_ && live_->open ? &*live_->open : nullptr;
    if (!open) return;
    const int64_t roundId = open->id;
    sendingBet_ = true;
    StopHolding();
    Sound(FruitSound::Bet);
    // The long time only keeps the line from being overwritten; the answer puts its own message
    // and time in place.
    Notice("SENDING...", std::nullopt, std::nullopt, 30);
    Render();
    Kit::Weak<FruitMachineScreen> weak(this);
    LiveFruitBets::Place(
        roundId, sent,
        [weak, sent, again, roundId](bool ok, std::optional<std::string> message,
                                     std::optional<LiveFruitRound> round) {
            FruitMachineScreen* self = weak.Get();
            if (!self) return;
            // Cleared before the tests below, so an early return cannot leave betting locked.
            self->sendingBet_ = false;
            if (!self->view_ || !self->session_) return;
            if (!ok) {
                self->Sound(FruitSound::Insufficient);
                self->view_->SetMessage(Loc::T("BET NOT PLACED"),
                                        Loc::T(message.value_or("Please try again.")), std::string("warn"));
                // The text was set on the view directly, so its display time must be set by hand,
                // or the next frame would write over it.
                self->noticeLeft_ = 3;
                if (self->livePoll_) self->livePoll_->Now();
                self->Render();
                return;
            }
            // An answer for an older round must not replace the bets of the one now open.
            if (round && round->id == self->placedRound_) self->placed_ = round->MyBets();
            self->session_->PlacedOnRound = self->placed_.Total();
            // A repeat marks the round, which allows CONTINUE once per round. Otherwise the
            // session is given exactly the bets that were sent, not what the board holds now.
            if (again) {
                self->continuedRound_ = roundId;
            } else {
                self->session_->Confirmed(sent);
            }
            self->view_->SetMessage(Loc::T(again ? "SAME BETS AGAIN" : "BET PLACED"),
                                    Loc::T("CONFIRMED {0}", Kit::Text::N0(self->placed_.Total())),
                                    std::string("win"));
            self->noticeLeft_ = 1.6f;
            self->Render();
            if (self->livePoll_) self->livePoll_->Now();
        });
}

// Repeats the last bets played, straight to the server and without CONFIRM. A second press in the
// same round only clicks.
void FruitMachineScreen::OnContinue() {
    if (!session_) return;
    if (!sendingBet_ && lastBets_.Total() > 0) {
        const LiveFruitRound* open = nullptr;
        if (!LiveOpenNow(&open)) {
            Sound(FruitSound::Insufficient);
            Notice("NO MORE BETS", std::string("Bet on the next round."), std::string("warn"), 2);
            return;
        }
        if (open->id != continuedRound_) {
            const FruitBets sent = lastBets_.Clone();
            // Picks on the panel already claim coins, so they count too: with 500 points, 300
            // picked and 250 to repeat, the 550 is refused. The limit below leaves the picks out,
            // as PlaceLive tests them when they are confirmed.
            if (!PlatformServices::Wallet().CanAfford(session_->Bets().Total() + sent.Total())) {
                NotEnough();
                return;
            }
            if (session_->RoundLimit > 0 && session_->RoundLimit < placed_.Total() + sent.Total()) {
                OverLimit();
                return;
            }
            SendLive(sent, true);
            return;
        }
    }
    Sound(FruitSound::Button);
}

// Takes back all confirmed bets of the open round. OnCancel comes here only when there was nothing
// on the panel to cancel.
void FruitMachineScreen::CancelLive() {
    const LiveFruitRound* open = nullptr;
    if (sendingBet_ || placed_.Total() <= 0 || !LiveOpenNow(&open)) {
        Sound(FruitSound::Button);
        return;
    }
    sendingBet_ = true;
    Notice("SENDING...", std::nullopt, std::nullopt, 30);
    Kit::Weak<FruitMachineScreen> weak(this);
    LiveFruitBets::Cancel(
        open->id, [weak](bool ok, std::optional<std::string> message, std::optional<LiveFruitRound> round) {
            FruitMachineScreen* self = weak.Get();
            if (!self) return;
            self->sendingBet_ = false;
            if (!self->view_ || !self->session_) return;
            if (!ok) {
                self->Sound(FruitSound::Insufficient);
                self->view_->SetMessage(Loc::T("NOT CANCELLED"),
                                        Loc::T(message.value_or("Please try again.")), std::string("warn"));
                self->noticeLeft_ = 3;
                if (self->livePoll_) self->livePoll_->Now();
                self->Render();
                return;
            }
            // Read before placed_ is replaced, because the message names the sum taken back.
            const int64_t taken = self->placed_.Total();
            // An answer without a round counts as no bets left.
            self->placed_ = round ? round->MyBets() : FruitBets{};
            self->session_->PlacedOnRound = self->placed_.Total();
            self->Sound(FruitSound::Cancel);
            self->view_->SetMessage(
                Loc::T("CANCELLED"),
                Loc::T("Your confirmed bets were taken back: {0} back to CREDIT.", Kit::Text::N0(taken)),
                std::nullopt);
            self->noticeLeft_ = 2.5f;
            self->Render();
            if (self->livePoll_) self->livePoll_->Now();
        });
}

// A round already repeated turns the button off until the next one opens. CanBet brings in the
// window and the closed machine.
bool FruitMachineScreen::ContinueEnabled() {
    if (!liveMode_ || sendingBet_ || lastBets_.Total() <= 0 || !CanBet()) return false;
    return !live_ || !live_->open || live_->open->id != continuedRound_;
}

// Chooses the standing line from the first case that fits: machine closed, show queued, no round,
// not open yet, just closed, betting open.
void FruitMachineScreen::RenderLiveMessage() {
    if (!view_ || !session_) return;
    // Rewritten every frame, so it must keep the closed machine's line too.
    if (!Korvessa::Services::RemoteConfig::IsEnabled(GameId)) {
        view_->SetMessage(Loc::T("MACHINE CLOSED"),
                          Loc::T(Korvessa::Services::RemoteConfig::BlockedReason(GameId)),
                          std::string("warn"));
        return;
    }
    const int64_t now = ServerClock::NowMs();
    // The line is rewritten every frame; its texts are built only when what it says changes (the
    // branch, the shown seconds, the sums) or someone else wrote over it.
    auto same = [this](std::array<int64_t, 6> key) {
        // The first number of the key names the case and unused places are zero. A rebuilt view or
        // a message from elsewhere changes the view or its version, so the line is written again.
        // When this returns false the key is already stored, so the caller must go on to show.
        if (key == liveLine_ && liveLineView_ == view_.get() && liveLineVersion_ == view_->MessageVersion())
            return true;
        liveLine_ = key;
        return false;
    };
    auto show = [this](const std::string& text, const std::optional<std::string>& sub,
                       const std::optional<std::string>& style) {
        view_->SetMessage(text, sub, style);
        // Read after SetMessage, so that this write counts as our own on the next frame.
        liveLineView_ = view_.get();
        liveLineVersion_ = view_->MessageVersion();
    };
    // Rounds up and stops at zero: 0.3 gives 1, -1.5 gives 0.
    auto seconds = [](double s) { return static_cast<int64_t>(std::max(0.0, std::ceil(s))); };
    if (pendingShow_) {
        const int64_t until = seconds(ServerClock::SecondsUntil(pendingShow_->startsAt));
        if (same({1, until, pendingShow_->id})) return;
        show(Loc::T("NO MORE BETS"), Loc::T("THE SPIN STARTS IN {0}", until), std::string("warn"));
        return;
    }
    if (!live_ || !live_->open) {
        if (same({2})) return;
        show(Loc::T("NEXT ROUND SOON"), std::nullopt, std::nullopt);
        return;
    }
    const LiveFruitRound& open = *live_->open;
    if (now < open.opensAt) {
        // Swaps every 2.5 s between the result's second line and the countdown: at 6 s the slot is
        // 2 and the result shows, at 3 s it is 1 and the countdown does. The slot is in the key,
        // or the swap would not be drawn.
        const bool evenSlot = static_cast<int64_t>(std::floor(time_ / 2.5)) % 2 == 0;
        if (same({3, seconds(ServerClock::SecondsUntil(open.opensAt)), open.id, resultText_ ? 1 : 0,
                  evenSlot ? 1 : 0}))
            return;
        const std::string countdown = Loc::T("NEXT ROUND IN {0}", ServerClock::Countdown(open.opensAt));
        if (!resultText_) {
            show(Loc::T("SPIN IN PROGRESS"), countdown, std::nullopt);
        } else {
            show(*resultText_, resultSub_ && evenSlot ? resultSub_ : std::optional<std::string>(countdown),
                 resultStyle_);
        }
        return;
    }
    const int64_t confirmed = placed_.Total();
    const int64_t picks = session_->Bets().Total();
    const double left = ServerClock::SecondsUntil(open.closesAt);
    // The window has ended but no drawn round has arrived yet.
    if (left <= 0) {
        if (same({4, confirmed, open.id})) return;
        show(Loc::T("NO MORE BETS"),
             confirmed >= 1 ? std::optional<std::string>(Loc::T("CONFIRMED {0}", Kit::Text::N0(confirmed)))
                            : std::nullopt,
             std::string("warn"));
        return;
    }
    // Both sums are in the key, so a press or a confirmation changes the line at once and not at
    // the next second.
    if (same({5, seconds(left), confirmed, picks, open.id})) return;
    std::string sub;
    if (picks == 0)
        sub = confirmed > 0 ? Loc::T("CONFIRMED {0}", Kit::Text::N0(confirmed)) : Loc::T("PLACE YOUR BETS");
    else
        sub = confirmed > 0
                  ? Loc::T("CONFIRMED {0} · +{1} TO CONFIRM", Kit::Text::N0(confirmed), Kit::Text::N0(picks))
                  : Loc::T("PRESS CONFIRM TO BET {0}", Kit::Text::N0(picks));
    const std::string countdown = ServerClock::Countdown(open.closesAt);
    // In the last ten seconds unconfirmed picks turn the line into a prompt; without picks only
    // its style changes.
    if (left <= 10 && picks > 0)
        show(Loc::T("CONFIRM NOW! {0}", countdown), sub, std::string("warn"));
    else
        show(Loc::T("BETS CLOSE IN {0}", countdown), sub,
             left <= 10 ? std::optional<std::string>("warn") : std::nullopt);
}

}  // namespace Games::FruitMachine
