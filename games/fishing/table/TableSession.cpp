/*
 * Carries one visit to a fishing table from entering to leaving, keeping the sea and the view in
 * step with the server. Input queues shots, item uses and purchases; `Frame` paces them,
 * `SendTick` ships the queues as one tick, and `OnTickReply` hands the answer to `Apply`, which
 * updates state, sea and view. Coins are spent locally ahead of the server: `_balance` is the
 * server's figure less the charges it has not yet settled. `Bind` comes before `Enter`, and the
 * number it raises lets late replies of an earlier binding be recognised and dropped. After
 * `Leave`, nothing is applied until `Bind` or `ReEnter` clears `_leaving`.
 */
#include "games/fishing/table/TableSession.h"

#include <algorithm>
#include <cmath>

#include "games/fishing/protocol/FishingLimits.h"
#include "games/fishing/protocol/FishingPreload.h"
#include "games/fishing/protocol/FishingText.h"
#include "kit/core/Log.h"
#include "kit/core/Time.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/Loc.h"
#include "platform/services/WalletSync.h"

namespace Games::Fishing {

using Kit::Checked::SaturatingAdd;
using Kit::Checked::SaturatingCast;
using Kit::Checked::SaturatingSubtract;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::GameLoader;
using Korvessa::Services::WalletSync;

// The wallet pull after leaving waits for the leave and for the tick that was then in flight.
struct TableSession::LeaveWait {
    // Calls still to end: `Leave` sets 1 for the leave itself and raises it to 2 when a tick is in
    // flight. Each caller must report its end once, or the count misses zero and the wallet is not
    // pulled.
    int waiting = 0;
    void Ended() {
        if (--waiting == 0) WalletSync::Pull();
    }
};

// What a tick must remember until its answer comes. The reply callback and the session share it,
// so `Leave` can still attach `leave` to a tick that was sent earlier.
struct TableSession::TickTicket {
    int64_t no = 0;
    int bind = 0;
    // Local real time in milliseconds, for the round trip; the pacing of ticks uses
    // `_lastTickSent` on the frame clock instead.
    double sent = 0;
    // A copy of the shots sent, so that a failed tick can report each of them to the sea as not
    // ok.
    std::vector<ShotReq> shots;
    std::shared_ptr<LeaveWait> leave;
};

namespace {

// Shots and ticks are paced on this scaled clock, while hints, key repeats and the entering delay
// run on the unscaled one. Times from the two must not be compared.
double FrameTime() { return Kit::Time::ScaledTime(); }
double Unscaled() { return Kit::Time::UnscaledTime(); }

// An answer beyond what the table can hold is dropped, and then handled as the failure it is.
template <typename Reply>
void Refuse(std::optional<Reply>& r, const std::optional<std::string>& why, const char* what) {
    if (!r || !why) return;
    Kit::Log::Warning(std::string("[Fishing] refused ") + what + " answer: " + *why);
    r.reset();
}

// Each shot keeps the cannon value it was fired at, so changing the cannon later does not alter
// the sum: shots of 10, 10 and 50 charge 70. The sum stops at the end of the range instead of
// overflowing.
int64_t Charges(const std::vector<ShotReq>& shots) {
    int64_t sum = 0;
    for (const auto& s : shots) sum = SaturatingAdd<int64_t>(sum, s.cannon);
    return sum;
}

}  // namespace

// The session has to be owned by a shared pointer, since its callbacks use `weak_from_this`;
// without one they would find no session and drop their replies. `view` and `sea` may both be
// null.
std::shared_ptr<TableSession> TableSession::Make(TableView* view, TableSea* sea) {
    return std::make_shared<TableSession>(view, sea);
}

TableSession::TableSession(TableView* view, TableSea* sea)
    : _view(view),
      _sea(sea),
      _chinese(Korvessa::Core::Loc::IsChinese()),
      // The stored language is read only when it may have changed, not every frame.
      _languageWatch(
          Korvessa::Core::Loc::Changed().Subscribe([this] { _chinese = Korvessa::Core::Loc::IsChinese(); })) {
}

double TableSession::NowLocalMs() { return Kit::Time::RealTimeSinceStartup() * 1000.0; }

// ---- session ----------------------------------------------------------------------------------

void TableSession::Bind() {
    // Clears the flags of the last binding and forgets its session without telling the server;
    // `Unbind` is what leaves it. Queues, balances and shots are reset later, in `Begin`.
    _inFlight = _connected = _entering = _leaving = _sitting = false;
    ++_bind;
    _sid.clear();
    _cfg.reset();
    _seat = -1;
    // Makes the next `Begin` subscribe to the sea's wins again.
    _subscribed = false;
}

void TableSession::Unbind() {
    // Goes first because it needs `_sid`. The raised number then makes a pending enter reply fail
    // its check, so the session it opened is left as well.
    Leave(false);
    ++_bind;
    _enterWaiting = false;
}

void TableSession::Enter() {
    if (_entering) return;
    if (_view && !_view->SizedForEntering()) {
        // The view has no usable size yet, so `Frame` calls `Enter` again after 0.06 seconds.
        // `_entering` is still false here, which lets that second call through.
        _enterWaiting = true;
        _enterAt = Unscaled() + 0.06;
        return;
    }
    _enterWaiting = false;
    if (!Backend::Enabled()) {
        ShowLoading("The fishing game needs the game server.", true);
        return;
    }
    _connected = false;
    _entering = true;
    ShowLoading("Connecting to the sea...", false);
    // Taken just before the request goes out, as half the round trip goes into the clock offset.
    const double sent = NowLocalMs();
    const int bind = _bind;
    std::weak_ptr<TableSession> weak = weak_from_this();
    FishingApi::Enter("landscape", false,
                      [weak, bind, sent](const BackendResult& result, std::optional<EnterResponse> r) {
                          auto self = weak.lock();
                          if (!self) {
                              // The server has opened a session that no one here will use, so it
                              // is left at once.
                              if (r) FishingApi::Leave(r->sessionId);
                              return;
                          }
                          self->OnEnterReply(bind, sent, result, std::move(r));
                      });
}

void TableSession::OnEnterReply(int bind, double sent, const BackendResult& result,
                                std::optional<EnterResponse> r) {
    // The binding changed or the player left while the request was under way. `_sid` was not set
    // yet, so `Leave` could not close this session and it has to be done here.
    if (bind != _bind || _leaving) {
        if (r) FishingApi::Leave(r->sessionId);
        return;
    }
    _entering = false;
    if (r && !r->sessionId.empty()) {
        // Copied before `Refuse`, which may empty the reply and with it the id needed to leave the
        // refused session.
        const std::string sid = r->sessionId;
        Refuse(r, FishingLimits::Refusal(*r), "an enter");
        if (!r) FishingApi::Leave(sid);
    }
    if (!r || r->sessionId.empty()) {
        ShowLoading(result.Message && !result.Message->empty() ? *result.Message : "Could not connect.",
                    true);
        return;
    }
    const double now = NowLocalMs();
    // Offset from local to server time, assuming the server stamped `t` halfway through the round
    // trip. Sent at 1000, received at 1200 with `t` 50000: 100 + 50000 - 1200 = 48900, so local
    // 1200 reads as 50100. It is worked out before the art loads, so loading time does not enter
    // it.
    const double clock = (now - sent) * 0.5 + r->t - now;
    if (FishingPreload::Ready(&r->art)) {
        Begin(*r, clock);
        return;
    }
    ShowLoading("Loading the sea...", false);
    // The reply moves to shared storage because the preload is given a pointer to its art and the
    // callback needs the rest after this method has returned.
    auto kept = std::make_shared<EnterResponse>(std::move(*r));
    std::weak_ptr<TableSession> weak = weak_from_this();
    FishingPreload::Ensure(&kept->art, [weak, bind, kept, clock] {
        auto self = weak.lock();
        // The same check as on the enter reply, repeated because the player may have left while
        // the art was loading.
        if (self && self->_bind == bind && !self->_leaving) {
            self->Begin(*kept, clock);
        } else {
            FishingApi::Leave(kept->sessionId);
        }
    });
}

void TableSession::Begin(const EnterResponse& r, double clock) {
    ++_begins;
    _sid = r.sessionId;
    // Set before the cannon and the world size are worked out below, since both read it.
    _cfg = r.config;
    _clockOffset = clock;
    _statusKey = {};
    _items = r.items;
    _state = r.state;
    // Three figures: the server's, the one left after unsettled charges, and the one on screen
    // that rolls towards it. They start equal because nothing is owed yet.
    _serverBalance = _balance = _shownBalance = r.balance;
    _outstanding.clear();
    // Tick numbers run on across sessions, so a tick sent before this point cannot win a tie
    // against the state just received.
    _appliedTick = _tickNo;
    _appliedAt = r.t;
    WalletSync::ApplyBalance(r.balance);
    // A cannon of zero or less falls back to the table's lowest; one above the range is kept here
    // and clamped by `CannonValue`.
    _cannon = r.cannon > 0 ? r.cannon : CannonMin();
    _maxFish = 0;
    _shots.clear();
    _uses.clear();
    _buys.clear();
    if (_sea) {
        std::weak_ptr<TableSession> weak = weak_from_this();
        // The sea may keep this clock longer than the session lives, so it holds a weak pointer
        // and reads 0 once the session is gone.
        _sea->Begin(*_cfg, [weak] {
            auto self = weak.lock();
            return self ? self->ServerMs() : 0.0;
        });
        // `Begin` runs again after a re-entry in the same binding; the flag keeps the sea from
        // being subscribed to twice.
        if (!_subscribed) {
            _subscribed = true;
            _sea->SubscribeWins(
                [weak](int64_t pay, const CaughtDto& caught, Vec2) {
                    if (auto self = weak.lock()) self->OnWon(pay, caught);
                },
                [weak](const FishTypeDto& type) {
                    if (auto self = weak.lock()) self->OnBoss(type);
                });
        }
        _sea->AddFish(&r.fish);
    }
    // The highest fish id received so far, sent with each tick as `have`.
    for (const auto& f : r.fish) _maxFish = std::max(_maxFish, f.id);
    const Vec2 world = WorldSize();
    if (_sea) {
        _sea->SetCannon(BarrelsFor(CannonValue()));
        _sea->Aim({world.x * 0.5f, world.y * 0.3f}, false);
        _sea->SetFreezes(&r.freezes);
    }
    // -1 means watching. `TakeSeat` below sets the real seat if the server already gave one.
    _seat = -1;
    _ev = r.table ? r.table->ev : 0;
    _tableNo = r.table ? r.table->no : 0;
    if (_sea) _sea->SetSeats(r.table ? &r.table->seats : nullptr);
    _failures = 0;
    _connected = true;
    if (r.table && r.table->seat >= 0) {
        TakeSeat(r.table->seat, &r.table->seats);
    } else if (_view) {
        // `TakeSeat` announces the seats itself, so this branch covers just the watching player.
        _view->SeatsChanged();
    }
    if (_view) {
        _view->HideLoading();
        _view->Began(r);
    }
    GameLoader::Ready();
    if (_view) _view->HudChanged();
    if (_seat < 0) Hint(SeatHint, 0);
}

void TableSession::SitAt(int index) {
    // One sit request at a time; the reply or a new `Bind` clears the flag.
    if (_sitting || _sid.empty()) return;
    _sitting = true;
    const int bind = _bind;
    std::weak_ptr<TableSession> weak = weak_from_this();
    FishingApi::Sit(_sid, index, [weak, bind](const BackendResult& result, std::optional<SitResponse> r) {
        if (auto self = weak.lock()) self->OnSitReply(bind, result, std::move(r));
    });
}

void TableSession::OnSitReply(int bind, const BackendResult& result, std::optional<SitResponse> r) {
    if (bind != _bind) return;
    _sitting = false;
    // A refused answer is emptied and goes down the failure path below, so the seat stays as it
    // was.
    if (r && _cfg) Refuse(r, FishingLimits::Refusal(*r, *_cfg), "a sit");
    if (r) {
        TakeSeat(r->seat, &r->seats);
        return;
    }
    const std::string code = result.ErrorCode.value_or("");
    if (code == "seat_taken") {
        Toast("That seat is taken", 1.8);
    } else if (result.Message && !result.Message->empty()) {
        Toast(FishingText::Error(*result.Message), 1.8);
    } else {
        Toast("Could not connect.", 1.8);
    }
    // Comes after the toast: the server no longer knows the session, so a fresh one is entered.
    if (code == "session_lost") ReEnter();
}

void TableSession::TakeSeat(int seat, const std::vector<SeatInfoDto>* seats) {
    _seat = seat;
    if (_sea) {
        // The seat is set before `Mine` is asked for the player's station.
        _sea->SetMySeat(seat);
        _sea->SetSeats(seats);
        _sea->SetCannon(BarrelsFor(CannonValue()));
        if (auto mine = _sea->Mine()) {
            // Aims 300 units straight ahead of the cannon. With y down and 0 facing up, angle 0
            // gives (0, -1), so a cannon at (800, 850) aims at (800, 550); angle 90 gives (1, 0),
            // to the right.
            const float a = mine->angle * 3.14159265f / 180.0f;
            _aim = mine->cannon + Vec2{std::sin(a), -std::cos(a)} * 300.0f;
            _sea->Aim(_aim, false);
            Hint("Tap or hold the sea to fire", 3);
        }
    }
    if (_view) {
        _view->SeatsChanged();
        _view->HudChanged();
    }
}

void TableSession::Leave(bool toHome) {
    // Runs once until `Bind` or `ReEnter` clears the flag, so `Unbind` after a leave to the home
    // screen does not leave twice.
    if (_leaving) return;
    _leaving = true;
    auto wait = std::make_shared<LeaveWait>();
    wait->waiting = 1;
    if (_inFlight && _inFlightTicket) {
        // Counted before the leave is sent, so an early end of the leave cannot bring the count to
        // zero while the tick is still out.
        ++wait->waiting;
        _inFlightTicket->leave = wait;
    }
    if (!_sid.empty()) {
        FishingApi::Leave(_sid, [wait] { wait->Ended(); });
    } else {
        // No session to leave, so the first count is given back at once; the pull happens now, or
        // when the tick in flight ends.
        wait->Ended();
    }
    _sid.clear();
    _connected = false;
    if (toHome && _view) _view->GoHome();
}

void TableSession::ReEnter() {
    // Used when the server has lost the session, so no leave is sent. `_bind` stays the same,
    // which keeps the subscription to the sea; `_leaving` must be cleared or the enter reply would
    // be turned away.
    _connected = false;
    _sid.clear();
    _leaving = false;
    Enter();
}

void TableSession::ShowLoading(const std::string& message, bool retry) {
    _loadingMessage = message;
    if (_view) _view->ShowLoading(message, retry);
}

// ---- the frame ----------------------------------------------------------------------------------

void TableSession::Frame() {
    // Key repeats, the delayed enter and the expiry of hints run even without a config or a sea;
    // the steps after the check below need both.
    HoldTick();
    if (_enterWaiting && Unscaled() >= _enterAt) Enter();
    if (_hintUntil >= 0 && Unscaled() >= _hintUntil) {
        _hintUntil = -1;
        _hintText.clear();
        if (_view) _view->Hint("");
    }
    if (!_cfg || !_sea) return;
    const double now = ServerMs();
    // Goes before aiming and firing because it moves `_aim` onto the locked fish and clears
    // `_fireHeld` once the lock has ended.
    LockUpkeep();
    _sea->Aim(_aim, _connected && (_holding || _auto || (LockActive() && _lockFish != 0)));
    const double t = FrameTime();
    // At most one shot a frame, however late the frame is. `_fireHeld` is the fire started by
    // tapping the locked fish.
    if (_connected && Seated() && (_holding || _auto || _fireHeld) && t >= _nextShot) TryFire();
    // Gives up waiting so that newer ticks can go out. The charge stays in `_outstanding`, because
    // the server may have received the tick; a newer answer or this tick's own late reply settles
    // it.
    if (_inFlight && t - _lastTickSent > TickGiveUp) {
        _inFlight = false;
        _inFlightTicket.reset();
        ++_failures;
    }
    if (_connected && !_inFlight) {
        const bool queued = !_shots.empty() || !_uses.empty() || !_buys.empty();
        const double since = t - _lastTickSent;
        // Waiting actions go out after the short pace, an empty tick after the idle one. Whatever
        // is queued while a tick is in flight travels together in the next.
        if ((queued && since > QueuedPace) || since > IdlePace) SendTick();
    }
    RollBalance();
    UpdateStatus(now);
}

int64_t TableSession::RollStep(int64_t shown, int64_t balance) {
    // Both figures come from the server and may sit at the ends of the range.
    const int64_t d = SaturatingSubtract(balance, shown);
    // Moves 18 percent of the gap, at least 1, so the figure arrives instead of stalling near the
    // end. From 1000 towards 2000 the step is 180, giving 1180; with a gap of 3 it is 1. The min
    // and max below prevent overshooting.
    const int64_t step =
        std::max<int64_t>(1, SaturatingCast<int64_t>(std::fabs(static_cast<double>(d)) * 0.18));
    return d > 0 ? std::min(balance, SaturatingAdd(shown, step))
                 : std::max(balance, SaturatingSubtract(shown, step));
}

void TableSession::RollBalance() {
    const double unscaled = Unscaled();
    bool paint = false;
    if (_shownBalance != _balance) {
        _shownBalance = RollStep(_shownBalance, _balance);
        if (_view) _view->Balance(_shownBalance);
        // While the figure rolls, the seat is painted at most every 0.15 seconds, plus once on
        // arrival. At rest it is passed on each frame, which also carries a changed cannon value.
        paint = _shownBalance == _balance || unscaled >= _nextSeatPaint;
    } else {
        paint = true;
    }
    if (paint && _sea) {
        _sea->SetSeat(CannonValue(), _shownBalance);
        _nextSeatPaint = unscaled + 0.15;
    }
}

// ---- ticks --------------------------------------------------------------------------------------

void TableSession::SendTick() {
    _inFlight = true;
    _lastTickSent = FrameTime();
    TickRequest request{.sid = _sid, .have = _maxFish, .cannon = CannonValue(), .ev = _ev};
    request.shots = std::move(_shots);
    request.uses = std::move(_uses);
    request.buy = std::move(_buys);
    // A moved-from vector is valid but its content is unspecified, so the queues are emptied
    // explicitly.
    _shots.clear();
    _uses.clear();
    _buys.clear();
    auto ticket = std::make_shared<TickTicket>();
    ticket->no = ++_tickNo;
    ticket->bind = _bind;
    ticket->sent = NowLocalMs();
    ticket->shots = request.shots;
    const int64_t charge = Charges(request.shots);
    // The shots have just left `_shots`, so their charge is recorded here; `Recount` adds both
    // places and its result does not change by sending.
    if (charge != 0) _outstanding[ticket->no] = charge;
    _inFlightTick = ticket->no;
    _inFlightTicket = ticket;
    std::weak_ptr<TableSession> weak = weak_from_this();
    FishingApi::Tick(request, [weak, ticket](const BackendResult& result, std::optional<TickResponse> r) {
        // Reported before the session is looked up, so the wallet pull still happens when the
        // session is already gone.
        if (ticket->leave) ticket->leave->Ended();
        if (auto self = weak.lock()) self->OnTickReply(ticket, result, std::move(r));
    });
}

void TableSession::FilterClock(double rtt, double sample) {
    // The best round trip creeps up with each answer, so one lucky fast reply does not set the bar
    // for good. With a best of 100 and a new trip of 180 it becomes 103.
    _bestRtt = std::min(_bestRtt * 1.02 + 1, rtt);
    // More than two seconds off is taken over at once; easing at 30 ms an answer would take too
    // long.
    if (std::fabs(sample - _clockOffset) > 2000) {
        _clockOffset = sample;
    } else if (rtt <= _bestRtt * 1.5 + 60) {
        // Slow answers are ignored, since half their round trip is a poor guess of the delay. With
        // a best of 103, trips up to 214.5 ms count. A sample 50 ms ahead moves the clock by 15,
        // one 400 ms ahead by 30, the cap.
        _clockOffset += std::clamp((sample - _clockOffset) * 0.3, -30.0, 30.0);
    }
}

void TableSession::OnTickReply(const std::shared_ptr<TickTicket>& ticket, const BackendResult& result,
                               std::optional<TickResponse> r) {
    if (ticket->bind != _bind) return;
    // The answer of an abandoned tick must not free the slot that a newer tick now holds.
    if (ticket->no == _inFlightTick && _inFlight) {
        _inFlight = false;
        _inFlightTicket.reset();
    }
    if (_leaving) return;
    if (r && _cfg) Refuse(r, FishingLimits::Refusal(*r, *_cfg), "a tick");
    if (r) {
        // Newest by the server's own order of answers: a tick abandoned here may reach the table
        // after a newer one, and then its answer holds the newest state. Sending order breaks ties.
        const bool fresh = r->t > _appliedAt || (r->t == _appliedAt && ticket->no > _appliedTick);
        if (fresh) _failures = 0;
        const double now = NowLocalMs();
        const double rtt = now - ticket->sent;
        FilterClock(rtt, rtt * 0.5 + r->t - now);
        // An older answer is applied too, though without its balance, items, state and seats: its
        // fish, events and results may have come in no other answer.
        Apply(*r, ticket->no, fresh);
        if (fresh) {
            _appliedTick = ticket->no;
            _appliedAt = r->t;
        }
        return;
    }
    // Grows with refused or failed answers and with ticks given up in `Frame`; a fresh answer sets
    // it back to 0.
    ++_failures;
    // Given back at most once: a tick already settled by a newer answer has nothing outstanding.
    _outstanding.erase(ticket->no);
    Recount();
    // The server gave no verdict on these shots, so the sea is told that each one failed.
    if (_sea) {
        for (const auto& s : ticket->shots) {
            ShotRes failed;
            failed.n = s.n;
            failed.ok = false;
            _sea->OnShotResult(failed);
        }
    }
    const std::string code = result.ErrorCode.value_or("");
    if (code == "session_lost") {
        ReEnter();
        return;
    }
    if (code == "game_disabled" || code == "maintenance") {
        ShowLoading(result.Message.value_or(code), true);
        // Stops ticks, firing and presses on the sea until a later `Begin` connects again.
        _connected = false;
        return;
    }
    if (_failures > 3) Toast("Reconnecting...", 2);
}

void TableSession::Recount() {
    // Queued shots plus sent but unsettled ones. With 1000 from the server, 30 outstanding and 20
    // queued, the player can spend 950.
    int64_t pending = Charges(_shots);
    for (const auto& [no, charge] : _outstanding) pending = SaturatingAdd(pending, charge);
    _balance = SaturatingSubtract(_serverBalance, pending);
    if (_view) _view->HudChanged();
}

void TableSession::Apply(const TickResponse& r, int64_t tickNo, bool fresh) {
    // With ticks 5, 6 and 7 unanswered, a fresh answer to 6 removes the charges of 5 and 6; tick 7
    // keeps counting against the new balance.
    if (fresh) {
        // This answer settles its own tick and every older one still unanswered: the server's
        // balance holds whatever of them it received.
        _outstanding.erase(_outstanding.begin(), _outstanding.upper_bound(tickNo));
        // Must be set before `Recount`, which derives `_balance` from it.
        _serverBalance = r.balance;
        Recount();
        WalletSync::ApplyBalance(r.balance);
        if (r.items) _items = *r.items;
        if (r.state) _state = *r.state;
    } else if (_outstanding.erase(tickNo) > 0) {
        // Answered before the newest answer: that balance already holds this tick's shots.
        Recount();
    }
    if (_sea) _sea->AddFish(&r.fish);
    // `max` because an older answer may arrive late and must not lower the mark.
    for (const auto& f : r.fish) _maxFish = std::max(_maxFish, f.id);
    if (fresh && _sea) {
        _sea->SetFreezes(&r.freezes);
        _sea->SetState(_state, ServerMs());
    }
    const int32_t heldEv = _ev;
    for (const auto& e : r.events) {
        // Compared with the mark held before this answer, so overlapping answers do not replay
        // events: holding 7 and receiving 6, 7 and 8 passes on just 8.
        if (e.seq > heldEv && _sea) _sea->OnTableEvent(e, ServerMs());
    }
    _ev = std::max(_ev, r.ev);
    // `r.seat` is read only when the answer lists seats; without a list the seat stays as it is.
    if (fresh && !r.seats.empty()) {
        if (r.seat != _seat) {
            _seat = r.seat;
            if (_sea) _sea->SetMySeat(_seat);
            if (_seat < 0) Hint(SeatHint, 0);
        }
        if (_sea) _sea->SetSeats(&r.seats);
        if (_view) _view->SeatsChanged();
    }
    for (const auto& res : r.shots) {
        if (_sea) _sea->OnShotResult(res);
        // A rejected shot gives no coins back here; the server's balance already decides that.
        // What remains is to stop the firing that would be rejected again.
        if (res.ok) continue;
        if (res.error == "insufficient") {
            _holding = false;
            Toast("Not enough coins", 1.6);
        } else if (res.error == "not_seated") {
            _holding = false;
            _auto = false;
            if (_view) _view->FireChanged();
            Toast(SeatHint, 1.6);
        }
    }
    for (const auto& u : r.uses) {
        if (u.ok) {
            if (_sea) _sea->OnUseResult(u, ServerMs());
        } else if (u.error == "none_left") {
            Toast("You have none", 1.4);
        } else if (!u.error.empty()) {
            Toast(FishingText::Error(u.error), 1.6);
        }
    }
    for (const auto& b : r.bought) {
        if (b.ok) {
            Play(FishSound::Drop, 0.8f);
            Toast(FishingText::T("Bought") + " " + std::to_string(b.qty), 1.2);
        } else {
            Toast(b.error == "insufficient" ? "Not enough coins" : "Cannot buy that", 1.6);
        }
    }
    const Vec2 world = WorldSize();
    // `WeaponIds` and `WeaponNames` run in parallel, and `OnWeapon` uses the same index, so their
    // order must match.
    for (int i = 0; i < 5; ++i) {
        const int32_t count = r.drops.Get(WeaponIds[i]);
        if (count <= 0) continue;
        Play(FishSound::Drop, 0.9f);
        if (_sea) _sea->ShowText({world.x * 0.5f, world.y * 0.6f}, "+" + std::to_string(count), 60);
        Toast(FishingText::T("You got") + " " + FishingText::T(WeaponNames[i]), 2);
    }
    if (_view) _view->HudChanged();
}

TableSession::Vec2 TableSession::WorldSize() const {
    // Without a usable config, positions are worked out in a 1600 by 900 sea.
    if (!_cfg || _cfg->world.w <= 0 || _cfg->world.h <= 0) return {1600, 900};
    return {_cfg->world.w, _cfg->world.h};
}

// ---- input and weapons ------------------------------------------------------------------------

const WeaponDto* TableSession::Weapon(const std::string& id) const {
    // Null both without a config and for an unknown id. The result points into `_cfg`, which
    // `Begin` replaces, so it must not be kept.
    if (!_cfg) return nullptr;
    for (const auto& w : _cfg->weapons) {
        if (w.id == id) return &w;
    }
    return nullptr;
}

bool TableSession::LockFree() const {
    const WeaponDto* w = Weapon("lock");
    return w && w->enabled && w->free;
}

// Two separate sources: the switch, while the table offers a free lock, and a timed lock that runs
// until `lockUntil`. Switching the mode off does not end the timed one.
bool TableSession::LockActive() const { return (_lockMode && LockFree()) || ServerMs() < _state.lockUntil; }

int32_t TableSession::LockMin() const {
    const WeaponDto* w = Weapon("lock");
    return w ? w->minMult : 10;
}

float TableSession::EnergyRate() const {
    const WeaponDto* w = Weapon("energy");
    // The rate ends up in a divisor in `TryFire`, so zero or less falls back to 2.
    return w && w->fireRateMult > 0 ? w->fireRateMult : 2.0f;
}

void TableSession::OnDown(Vec2 sea) {
    if (!_connected) return;
    if (!Seated()) {
        Hint(SeatHint, 0);
        return;
    }
    if (_sea) _aim = _sea->ClampAim(sea);
    // A waiting bomb takes the press before lock or fire does, and it uses the pressed point
    // itself, not the clamped aim.
    if (!_pendingBomb.empty()) {
        UseBombAt(sea);
    } else if (LockActive()) {
        // Under lock the first tap chooses a fish and a tap on that same fish fires; `_fireHeld`
        // then keeps `Frame` firing until the lock ends or the coins run out.
        if (_lockFish != 0 && _sea && _sea->PickFish(_aim, 150, LockMin()) == _lockFish) {
            _nextShot = 0;
            _fireHeld = true;
            TryFire();
        } else {
            PickLock(_aim, true);
        }
    } else {
        _holding = true;
        _nextShot = 0;
        // A tap shorter than a frame still fires once; holding keeps firing from the frame.
        TryFire();
    }
}

void TableSession::OnMove(Vec2 sea) {
    if (!_connected) return;
    if (_sea) _aim = _sea->ClampAim(sea);
    // Reached when a lock begins while the sea is already held; once a target exists, moving does
    // not change it.
    if (_holding && LockActive() && _lockFish == 0) PickLock(_aim, false);
}

void TableSession::TryFire() {
    const int32_t value = CannonValue();
    const float rate = ServerMs() < _state.energyUntil ? EnergyRate() : 1.0f;
    // Every way of firing is switched off, otherwise `Frame` would repeat the toast and the sound
    // on each attempt.
    if (_balance < value) {
        const bool wasAuto = _auto;
        _holding = _fireHeld = _auto = false;
        if (wasAuto && _view) _view->FireChanged();
        Toast("Not enough coins", 1.6);
        Play(FishSound::Error, 0.8f);
        return;
    }
    const int32_t n = ++_shotSeq;
    float perSecond = _cfg ? _cfg->fireRate : 0;
    // Written as a negation so that a rate that is not a number is caught too.
    if (!(perSecond > 0)) {
        // A table without a usable rate would fire every frame.
        if (!_warnedRate)
            Kit::Log::Warning("fishing: the table's fire rate is not above 0; firing once a second");
        _warnedRate = true;
        perSecond = 1;
    }
    // At 4 shots a second the gap is 0.25 seconds; an energy rate of 2 halves it to 0.125.
    _nextShot = FrameTime() + 1.0 / (static_cast<double>(perSecond) * rate);
    ShotReq shot{.n = n, .cannon = value, .lock = 0, .t = ServerMs(), .x = _aim.x, .y = _aim.y};
    if (LockActive()) {
        // With a target, the shot carries the fish's id and position. Without one `lock` stays 0
        // and the shot goes to the aim point.
        shot.lock = _lockFish;
        if (_lockFish != 0 && _sea) {
            const Vec2 at = _sea->FishPosition(_lockFish);
            shot.x = at.x;
            shot.y = at.y;
        }
    }
    _shots.push_back(shot);
    // `Recount` would reach the same figure, since it counts the shot just queued. The check above
    // keeps this from going below zero.
    _balance -= value;
    if (_sea) _sea->Fire(n, {shot.x, shot.y}, value, shot.lock != 0);
}

void TableSession::ToggleAuto() {
    if (!Seated()) {
        Toast(SeatHint, 1.6);
        return;
    }
    _auto = !_auto;
    if (_view) _view->FireChanged();
    if (_auto) {
        _holding = false;
        Hint("Auto fire on", 1.5);
    } else {
        Hint("Auto fire off", 1.5);
    }
}

void TableSession::ToggleLockMode() {
    _lockMode = !_lockMode;
    if (_lockMode) {
        // Takes a target at once, without waiting for a tap; 0 means none was found.
        _lockFish = _sea ? _sea->BestFish(LockMin()) : 0;
        Hint("LOCK ON: tap a fish to follow it", 3);
    } else {
        _lockFish = 0;
        Hint("", 0);
    }
    if (_view) _view->HudChanged();
}

void TableSession::PickLock(Vec2 sea, bool tapped) {
    if (!_sea) return;
    int32_t id = _sea->PickFish(sea, 150, LockMin());
    if (id == 0) {
        // A tap on open water keeps the present target; without one, the sea's best fish is taken.
        if (_lockFish != 0) return;
        id = _sea->BestFish(LockMin());
        if (id == 0) return;
    }
    if (id == _lockFish) return;
    _lockFish = id;
    if (tapped) Play(FishSound::Click, 0.8f);
}

void TableSession::LockUpkeep() {
    if (LockActive()) {
        // A target that is gone or has left the sea is replaced here, so following continues
        // without a new tap. If none qualifies, the aim stays where it was.
        if (_lockFish == 0 || !_sea->HasFish(_lockFish) || !_sea->InSea(_lockFish))
            _lockFish = _sea->BestFish(LockMin());
        if (_lockFish != 0) _aim = _sea->FishPosition(_lockFish);
    } else {
        _fireHeld = false;
        _lockFish = 0;
    }
    _sea->SetLockTarget(_lockFish);
}

void TableSession::UseBombAt(Vec2 sea) {
    const int32_t target = _sea ? _sea->PickFish(sea, 200, 1) : 0;
    // A miss leaves the bomb waiting, so the player can tap again and nothing is used up.
    if (target == 0) {
        Toast("Tap a fish", 1.2);
        return;
    }
    const std::string kind = _pendingBomb;
    _pendingBomb.clear();
    Hint("", 0);
    Use(kind, target);
}

void TableSession::OnWeapon(int index) {
    if (!_connected || index < 0 || index >= 5) return;
    if (!Seated()) {
        Toast(SeatHint, 1.6);
        return;
    }
    const std::string id = WeaponIds[index];
    // A free lock is a switch and needs no stock, so it is handled before the count and the shop.
    if (id == "lock" && LockFree()) {
        ToggleLockMode();
        return;
    }
    const WeaponDto* w = Weapon(id);
    if (!w || !w->enabled) {
        Toast("Not available", 1.5);
        return;
    }
    const double now = ServerMs();
    if (_items.Get(id) > 0) {
        if (id == "sameBomb") {
            // Nothing is taken from the stock yet; `UseBombAt` does that once a fish is hit.
            _pendingBomb = id;
            Hint("Tap the fish to blow up", 6);
        } else if (id == "lock" && now < _state.lockUntil) {
            Toast("Lock is already on", 1.2);
        } else if (id == "energy" && now < _state.energyUntil) {
            Toast("Energy cannon is already on", 1.2);
        } else {
            Use(id, 0);
        }
        return;
    }
    if (w->shopPrice <= 0) {
        Toast("You have none. They drop from big catches.", 2.2);
        return;
    }
    if (_balance < w->shopPrice) {
        Toast("Not enough coins", 1.6);
        Play(FishSound::Error, 0.8f);
        return;
    }
    // Queues the purchase for the next tick. The stock rises when the server sends its item list,
    // not here.
    _buys.push_back(BuyReq{.kind = id, .qty = 1});
    Toast(FishingText::T("Buying") + " " + FishingText::T(WeaponNames[index]) + " (" +
              Kit::Text::N0(int64_t{w->shopPrice}) + ")",
          1.5);
}

void TableSession::Use(const std::string& kind, int32_t target) {
    _uses.push_back(UseReq{.kind = kind, .cannon = CannonValue(), .target = target});
    // Lowered ahead of the answer so that quick presses cannot spend the same item twice; the next
    // fresh item list from the server overrides it.
    _items.Set(kind, std::max(0, _items.Get(kind) - 1));
    if (_view) _view->HudChanged();
}

void TableSession::StopActions() {
    // Noted before the flags are cleared, since the view is told only if something was really
    // stopped.
    const bool acting = _holdDir != 0 || _holding || _auto || _lockMode || !_pendingBomb.empty();
    _holdDir = 0;
    _holding = _auto = _lockMode = false;
    _pendingBomb.clear();
    // Asked again at every layout while unseated: nothing stopped, nothing to show anew.
    if (acting && _view) _view->FireChanged();
}

// ---- cannon -------------------------------------------------------------------------------------

int32_t TableSession::CannonMin() const {
    if (!_cfg) return 1;
    // An explicit limit wins; otherwise the first entry of the list is taken as the lowest, and
    // `CannonMax` takes the last as the highest, so the list has to be in rising order.
    if (_cfg->cannonMin > 0) return _cfg->cannonMin;
    return _cfg->cannonValues.empty() ? 1 : _cfg->cannonValues.front();
}

int32_t TableSession::CannonMax() const {
    if (!_cfg) return 1;
    if (_cfg->cannonMax > 0) return _cfg->cannonMax;
    return _cfg->cannonValues.empty() ? 1 : _cfg->cannonValues.back();
}

int32_t TableSession::CannonValue() const {
    const int32_t lo = CannonMin();
    // The upper bound is raised to `lo` if the config has them reversed, because `std::clamp` is
    // undefined when the high bound lies below the low one.
    return std::clamp(_cannon, lo, std::max(lo, CannonMax()));
}

int TableSession::BarrelsFor(int32_t value) const {
    int barrels = 2;
    if (!_cfg) return barrels;
    for (const auto& t : _cfg->tiers) {
        // The last tier that matches wins, so tiers must be listed by rising `from`. With tiers
        // from 1, 100 and 1000, a value of 150 takes the second.
        if (t.from <= value) barrels = t.cannons;
    }
    return barrels;
}

void TableSession::ChangeCannon(int32_t dir, bool tell) {
    if (!_cfg) return;
    const int32_t old = CannonValue();
    const int32_t lo = CannonMin();
    // Added in 64 bits so that a large step near the end of the range cannot overflow. A step past
    // a limit stops on it: 95 plus 10 with a maximum of 100 gives 100.
    _cannon = static_cast<int32_t>(std::clamp<int64_t>(int64_t{old} + dir, lo, std::max(lo, CannonMax())));
    const int32_t now = CannonValue();
    if (now != old) {
        if (_sea && BarrelsFor(now) != BarrelsFor(old)) _sea->SetCannon(BarrelsFor(now));
        if (_view) _view->HudChanged();
    } else if (tell) {
        Toast(FishingText::T(dir <= 0 ? "Lowest cannon" : "Highest cannon") + ": " +
                  Kit::Text::N0(int64_t{now}),
              1.4);
    }
}

void TableSession::HoldStart(int dir) {
    if (!_cfg) return;
    Play(FishSound::Click, 0.7f);
    _holdDir = dir;
    _holdSince = Unscaled();
    _holdNext = _holdSince + HoldFirst;
    _holdSteps = 0;
    // The press itself counts as the first step; repeats start after `HoldFirst`. `true` makes it
    // say when the limit is already reached.
    ChangeCannon(dir * _step, true);
}

void TableSession::HoldTick() {
    if (_holdDir == 0) return;
    const double now = Unscaled();
    // The repeat gap shrinks evenly from `HoldRepeat` to `HoldFastest` over the four seconds after
    // the first delay; two seconds in, it is halfway.
    const double speedUp =
        std::clamp((now - _holdSince - HoldFirst) * 0.25, 0.0, 1.0) * (HoldRepeat - HoldFastest);
    const double interval = HoldRepeat - speedUp;
    // A late frame catches up by at most 8 steps.
    for (int repeats = 0; repeats < 8 && now >= _holdNext && _holdDir != 0; ++repeats) {
        const int32_t old = CannonValue();
        ChangeCannon(_holdDir * _step, false);
        // The value did not move, so the limit is reached and the hold ends.
        if (CannonValue() == old) {
            _holdDir = 0;
            return;
        }
        ++_holdSteps;
        if (_holdSteps % 4 == 0) Play(FishSound::Click, 0.35f);
        _holdNext += interval;
    }
    // Steps still owed after the cap are dropped, so a long stall does not run on through the
    // following frames.
    if (_holdNext < now) _holdNext = now;
}

void TableSession::PickStep(int32_t step) {
    _step = step;
    _stepOpen = false;
    if (_view) _view->StepsChanged();
}

void TableSession::ToggleStepMenu() {
    _stepOpen = !_stepOpen;
    if (_view) _view->StepsChanged();
}

// ---- texts --------------------------------------------------------------------------------------

void TableSession::Hint(const std::string& text, double seconds) {
    _hintText = text;
    // Zero or fewer seconds keeps the hint until another replaces it; -1 is the mark `Frame`
    // checks.
    _hintUntil = seconds > 0 ? Unscaled() + seconds : -1;
    if (_view) _view->Hint(text);
}

namespace {

std::string Seconds(double until, double now) {
    // Rounded up, so 2100 ms left shows 3 and a running timer does not show 0. Callers check first
    // that the timer is still running.
    return std::to_string(static_cast<int64_t>(std::ceil((until - now) / 1000.0))) + FishingText::T("s");
}

std::string IonMultiplier(const std::optional<ConfigDto>& cfg) {
    if (!cfg || !cfg->ion) return "2";
    return Kit::Text::FormatNumber(static_cast<double>(cfg->ion->payMult), "0.#");
}

}  // namespace

std::string TableSession::StatusText(double now) const {
    std::vector<std::string> parts;
    if (now < _state.ionUntil) {
        parts.push_back(FishingText::T("ION CANNON") + " x" + IonMultiplier(_cfg) + "  " +
                        Seconds(_state.ionUntil, now));
    }
    if (now < _state.lockUntil)
        parts.push_back(FishingText::T("LOCK") + " " + Seconds(_state.lockUntil, now));
    if (now < _state.energyUntil)
        parts.push_back(FishingText::T("ENERGY") + " " + Seconds(_state.energyUntil, now));
    // The table's name gives way to any running timer.
    if (parts.empty() && _tableNo > 0) {
        std::string table = FishingText::T("TABLE {0}", _tableNo);
        if (_seat < 0) table += "  ·  " + FishingText::T("WATCHING");
        parts.push_back(table);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "   ") + p;
    return out;
}

void TableSession::UpdateStatus(double now) {
    // The text is built again only when a second, the table, the seat or the language moved.
    const auto left = [now](int32_t until) {
        // -1 marks a timer that has ended. Since 2900 and 2100 ms left both give 3, the key stays
        // equal within a second.
        return now < until ? static_cast<int64_t>(std::ceil((until - now) / 1000.0)) : -1;
    };
    const StatusKey key{left(_state.ionUntil),
                        left(_state.lockUntil),
                        left(_state.energyUntil),
                        _tableNo,
                        _seat < 0,
                        _chinese,
                        true};
    if (!(key == _statusKey)) {
        _statusKey = key;
        std::string text = StatusText(now);
        if (text != _lastStatus) {
            _lastStatus = std::move(text);
            if (_view) _view->Status(_lastStatus);
        }
    }
    // Announced once for each end time: a cannon that is extended or won again has a new
    // `ionUntil` and is announced anew.
    if (now < _state.ionUntil && _state.ionUntil != _lastIon) {
        _lastIon = _state.ionUntil;
        if (_view)
            _view->Banner(FishingText::T("ION CANNON") + " x" + IonMultiplier(_cfg), {0.6f, 0.9f, 1, 1}, 2.2);
        Play(FishSound::Ion, 1);
        if (_sea) _sea->Flash({0.6f, 0.85f, 1, 1}, 0.5f);
    }
}

std::string TableSession::ComboName(const std::string& id) const {
    if (!_cfg) return id;
    for (const auto& c : _cfg->combos) {
        if (c.id != id) continue;
        if (Korvessa::Core::Loc::IsChinese() && !c.nameZh.empty()) return c.nameZh;
        return FishingText::Name(c.name);
    }
    // An id that the config does not list is shown as it is.
    return id;
}

void TableSession::OnWon(int64_t /*pay*/, const CaughtDto& caught) {
    if (!_view) return;
    const Kit::Color gold{1, 0.85f, 0.35f, 1};
    // A named combo comes before the size of the win, so a combo of 100 times or more shows one
    // banner, not two.
    if (!caught.combo.empty()) {
        _view->Banner(ComboName(caught.combo), gold, 2.2);
        Play(FishSound::BigWin, 1);
    } else if (caught.mult >= 100) {
        _view->Banner(FishingText::T("BIG WIN") + "  x" + std::to_string(caught.mult), gold, 2.4);
    }
}

void TableSession::OnBoss(const FishTypeDto& type) {
    const std::string name =
        Korvessa::Core::Loc::IsChinese() && !type.nameZh.empty() ? type.nameZh : FishingText::Name(type.name);
    if (_view) _view->Banner(FishingText::T("BOSS IS COMING") + "  " + name, {1, 0.86f, 0.3f, 1}, 2.6);
    Play(FishSound::BigWin, 0.8f);
    if (_sea) _sea->Flash({1, 0.45f, 0.25f, 1}, 0.6f);
}

}  // namespace Games::Fishing
