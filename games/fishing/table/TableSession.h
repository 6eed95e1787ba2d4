#pragma once
// TableSession: one player's session at the shared fishing table, apart from its elements. It
// enters, sits, batches shots, uses and purchases into ticks, keeps the table clock, applies each
// tick's answer to its own state and to the sea, and decides every player text; the screen
// (TableView) shows them. The server decides every catch and balance: a shot is charged to the shown
// balance at once, and the charge lasts only until the server's answer settles it.
//
// Ticks are numbered. A reply frees the in-flight mark only for the tick in flight, and a reply the
// server gave before the newest applied one (by its time, then by sending order) moves no money,
// items, timers, freezes or seats.
//
// Index: view; construction; session; ticks; input and weapons; cannon; texts.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/fishing/protocol/FishingApi.h"
#include "games/fishing/protocol/FishingAudio.h"
#include "games/fishing/protocol/FishingRecords.h"
#include "games/fishing/table/TableSea.h"
#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "kit/math/Vector2.h"

namespace Games::Fishing {

// What the session asks of the screen. Texts are English sources unless said otherwise.
class TableView {
public:
    virtual ~TableView() = default;
    // False while the screen is too small to enter (not yet laid out).
    virtual bool SizedForEntering() const { return true; }
    virtual void ShowLoading(const std::string& /*message*/, bool /*retry*/) {}
    virtual void HideLoading() {}
    virtual void Toast(const std::string& /*text*/, double /*seconds*/) {}
    virtual void Hint(const std::string& /*text*/) {}
    // Shown as given (already translated).
    virtual void Banner(const std::string& /*text*/, Kit::Color /*colour*/, double /*seconds*/) {}
    virtual void Status(const std::string& /*text*/) {}
    virtual void Balance(int64_t /*shown*/) {}
    virtual void Play(FishSound /*sound*/, float /*volume*/) {}
    // The session began (also after re-entering): lay out, frame and bezel.
    virtual void Began(const EnterResponse& /*r*/) {}
    virtual void SeatsChanged() {}
    virtual void HudChanged() {}
    virtual void FireChanged() {}
    virtual void StepsChanged() {}
    virtual void GoHome() {}
};

class TableSession : public std::enable_shared_from_this<TableSession> {
public:
    using Vec2 = Kit::Vector2;

    static constexpr double QueuedPace = 0.22, IdlePace = 1.0, TickGiveUp = 6.0;
    static constexpr double HoldFirst = 0.38, HoldRepeat = 0.09, HoldFastest = 0.012;
    static constexpr int32_t StepValues[] = {1, 10, 50, 100};
    static constexpr const char* WeaponIds[] = {"lock", "sameBomb", "freezeBomb", "superBomb", "energy"};
    static constexpr const char* WeaponNames[] = {"LOCK", "SAME BOMB", "FREEZE", "SUPER BOMB", "ENERGY"};
    static constexpr const char* SeatHint = "Tap a free seat to play";

    static std::shared_ptr<TableSession> Make(TableView* view, TableSea* sea);
    TableSession(TableView* view, TableSea* sea);

    // ---- session ------------------------------------------------------------------------------
    // A new binding: replies of earlier ones are dropped.
    void Bind();
    // Replies from now on are dropped (the screen is going); leaves the table first.
    void Unbind();
    void Enter();
    void ReEnter();
    void Begin(const EnterResponse& r, double clock);
    void SitAt(int index);
    void TakeSeat(int seat, const std::vector<SeatInfoDto>* seats);
    // The wallet is pulled once the tick in flight and the leave have ended.
    void Leave(bool toHome);
    // Once per frame.
    void Frame();

    // ---- ticks --------------------------------------------------------------------------------
    void SendTick();
    double ServerMs() const { return NowLocalMs() + _clockOffset; }
    static double NowLocalMs();
    // The filter of one good tick answer: round trip and sample in ms.
    void FilterClock(double rtt, double sample);

    // ---- input and weapons --------------------------------------------------------------------
    void OnDown(Vec2 sea);
    void OnMove(Vec2 sea);
    void OnUp() {
        _holding = false;
        _fireHeld = false;
    }
    void OnLeaveField() {
        if (!_auto) _holding = false;
    }
    void TryFire();
    void ToggleAuto();
    void ToggleLockMode();
    void PickLock(Vec2 sea, bool tapped);
    void UseBombAt(Vec2 sea);
    void OnWeapon(int index);
    void Use(const std::string& kind, int32_t target);
    const WeaponDto* Weapon(const std::string& id) const;
    bool LockFree() const;
    bool LockActive() const;
    int32_t LockMin() const;
    float EnergyRate() const;
    // Ends holds, auto fire, lock mode and a pending bomb (the player has no station).
    void StopActions();

    // ---- cannon -------------------------------------------------------------------------------
    int32_t CannonMin() const;
    int32_t CannonMax() const;
    int32_t CannonValue() const;
    int BarrelsFor(int32_t value) const;
    void ChangeCannon(int32_t dir, bool tell);
    void HoldStart(int dir);
    void HoldStop() { _holdDir = 0; }
    void HoldTick();
    void PickStep(int32_t step);
    void ToggleStepMenu();

    // ---- texts --------------------------------------------------------------------------------
    std::string StatusText(double now) const;
    std::string ComboName(const std::string& id) const;
    void OnWon(int64_t pay, const CaughtDto& caught);
    void OnBoss(const FishTypeDto& type);
    void Hint(const std::string& text, double seconds);

    // ---- state read by the screen and tests ---------------------------------------------------
    const std::optional<ConfigDto>& Config() const { return _cfg; }
    // Sessions begun by this object (a new table configuration each time).
    int Begins() const { return _begins; }
    const std::string& SessionId() const { return _sid; }
    bool Connected() const { return _connected; }
    bool Entering() const { return _entering; }
    bool Leaving() const { return _leaving; }
    bool InFlight() const { return _inFlight; }
    int Seat() const { return _seat; }
    bool Seated() const { return _seat >= 0 && _sea && _sea->Mine().has_value(); }
    int64_t BalanceValue() const { return _balance; }
    int64_t ShownBalance() const { return _shownBalance; }
    // One frame of the shown balance's roll towards the balance: 18 % of the gap, at least 1.
    static int64_t RollStep(int64_t shown, int64_t balance);
    int64_t ServerBalance() const { return _serverBalance; }
    const ItemsDto& Items() const { return _items; }
    const StateDto& State() const { return _state; }
    double ClockOffset() const { return _clockOffset; }
    double BestRtt() const { return _bestRtt; }
    int Failures() const { return _failures; }
    int32_t TableNo() const { return _tableNo; }
    int32_t Ev() const { return _ev; }
    int32_t MaxFish() const { return _maxFish; }
    const std::vector<ShotReq>& QueuedShots() const { return _shots; }
    const std::vector<UseReq>& QueuedUses() const { return _uses; }
    const std::vector<BuyReq>& QueuedBuys() const { return _buys; }
    bool Holding() const { return _holding; }
    bool AutoFire() const { return _auto; }
    bool FireHeld() const { return _fireHeld; }
    bool LockMode() const { return _lockMode; }
    int32_t LockFish() const { return _lockFish; }
    const std::string& PendingBomb() const { return _pendingBomb; }
    int32_t Step() const { return _step; }
    bool StepOpen() const { return _stepOpen; }
    int HoldDir() const { return _holdDir; }
    int32_t ShotSeq() const { return _shotSeq; }
    double NextShot() const { return _nextShot; }
    Vec2 AimPoint() const { return _aim; }
    const std::string& HintText() const { return _hintText; }
    const std::string& LoadingMessage() const { return _loadingMessage; }
    void SetAim(Vec2 aim) { _aim = aim; }
    // The sea of the current binding (none while unbound).
    void SetSea(TableSea* sea) { _sea = sea; }
    // The tick's sending moment, for the pacing rules (frame time, seconds).
    double LastTickSent() const { return _lastTickSent; }

private:
    struct TickTicket;
    struct LeaveWait;
    void OnEnterReply(int bind, double sent, const Korvessa::Services::BackendResult& result,
                      std::optional<EnterResponse> r);
    void OnSitReply(int bind, const Korvessa::Services::BackendResult& result, std::optional<SitResponse> r);
    void OnTickReply(const std::shared_ptr<TickTicket>& ticket,
                     const Korvessa::Services::BackendResult& result, std::optional<TickResponse> r);
    void Apply(const TickResponse& r, int64_t tickNo, bool fresh);
    void ShowLoading(const std::string& message, bool retry);
    void Toast(const std::string& text, double seconds) {
        if (_view) _view->Toast(text, seconds);
    }
    void Play(FishSound sound, float volume) {
        if (_view) _view->Play(sound, volume);
    }
    void Recount();
    void RollBalance();
    void LockUpkeep();
    void UpdateStatus(double now);
    Vec2 WorldSize() const;

    TableView* _view;
    TableSea* _sea;
    bool _chinese;
    Kit::Subscription _languageWatch;

    int _bind = 0, _begins = 0;
    std::string _sid;
    std::optional<ConfigDto> _cfg;
    int64_t _balance = 0, _shownBalance = 0, _serverBalance = 0;
    ItemsDto _items;
    StateDto _state;
    bool _connected = false, _entering = false, _leaving = false, _sitting = false, _subscribed = false;
    bool _enterWaiting = false;
    double _enterAt = 0;
    double _clockOffset = 0, _bestRtt = 0;
    std::vector<ShotReq> _shots;
    std::vector<UseReq> _uses;
    std::vector<BuyReq> _buys;
    bool _inFlight = false;
    int64_t _tickNo = 0, _inFlightTick = 0, _appliedTick = 0;
    int32_t _appliedAt = 0;  // the server time of the newest answer applied
    std::shared_ptr<TickTicket> _inFlightTicket;
    std::map<int64_t, int64_t> _outstanding;  // tick number -> charges of its shots, until settled
    double _lastTickSent = 0;
    int _failures = 0;
    int32_t _maxFish = 0, _ev = 0, _tableNo = 0;
    int _seat = -1;
    std::string _hintText, _loadingMessage = "Connecting to the sea...", _lastStatus;
    // What the status text was last built from (whole seconds left, -1 when over).
    struct StatusKey {
        int64_t ion = -1, lock = -1, energy = -1;
        int32_t table = 0;
        bool watching = false, chinese = false, built = false;
        bool operator==(const StatusKey&) const = default;
    } _statusKey;
    double _hintUntil = -1;
    int32_t _lastIon = 0;
    double _nextSeatPaint = 0;
    bool _warnedRate = false;

    Vec2 _aim{800, 300};
    bool _holding = false, _auto = false, _fireHeld = false, _lockMode = false;
    double _nextShot = 0;
    int32_t _shotSeq = 0, _lockFish = 0;
    std::string _pendingBomb;
    int32_t _cannon = 1, _step = 1;
    bool _stepOpen = false;
    int _holdDir = 0, _holdSteps = 0;
    double _holdSince = 0, _holdNext = 0;
};

}  // namespace Games::Fishing
