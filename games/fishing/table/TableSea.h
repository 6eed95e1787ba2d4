#pragma once
// TableSea: what the table session asks of the sea scene. The sea scene decides nothing; the
// session hands it the server's fish, verdicts, seats and timers and reads back where fish and
// stations are. FishingScreen plugs the real sea in through SeaOfWorld; tests use a recording one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "games/fishing/protocol/FishingRecords.h"
#include "kit/math/Color.h"
#include "kit/math/Rect.h"
#include "kit/math/Vector2.h"

namespace Games::Fishing {

// One seat station as the screen needs it (sea units, y down; angle in degrees, 0 faces up).
struct SeaStation {
    int index = 0;
    Kit::Vector2 cannon;        // the configured cannon point
    Kit::Vector2 visualCannon;  // where the cannon is drawn in the visible sea
    float angle = 0;
    bool player = false;
    bool taken = false;
    std::string name{};
};

class TableSea {
public:
    using Vec2 = Kit::Vector2;
    virtual ~TableSea() = default;

    // `serverMs` is the table clock; `won` and `boss` are the sea's Won and BossArrived events.
    virtual void Begin(const ConfigDto& cfg, std::function<double()> serverMs) = 0;
    virtual void SubscribeWins(std::function<void(int64_t pay, const CaughtDto&, Vec2 at)> won,
                               std::function<void(const FishTypeDto&)> boss) = 0;
    virtual void AddFish(const std::vector<FishDto>* fish) = 0;
    virtual void SetFreezes(const std::vector<FreezeDto>* freezes) = 0;
    virtual void SetState(const StateDto& state, double nowMs) = 0;
    virtual void OnTableEvent(const TableEventDto& e, double nowMs) = 0;
    virtual void SetSeats(const std::vector<SeatInfoDto>* seats) = 0;
    virtual void SetMySeat(int index) = 0;
    virtual void SetSeat(int32_t cannonValue, int64_t coins) = 0;
    virtual void SetCannon(int barrels) = 0;
    virtual void Aim(Vec2 sea, bool show) = 0;
    virtual Vec2 ClampAim(Vec2 sea) const = 0;
    virtual void OnShotResult(const ShotRes& r) = 0;
    virtual void OnUseResult(const UseRes& u, double nowMs) = 0;
    virtual void Fire(int32_t n, Vec2 aim, int32_t cannonValue, bool locked) = 0;
    virtual void ShowText(Vec2 at, const std::string& text, float height) = 0;
    virtual void Flash(Kit::Color colour, float seconds) = 0;
    virtual void SetLockTarget(int32_t fishId) = 0;
    virtual int32_t PickFish(Vec2 sea, float tolerance, int32_t minMult) const = 0;
    virtual int32_t BestFish(int32_t minMult) const = 0;
    virtual bool HasFish(int32_t id) const = 0;
    virtual bool InSea(int32_t id) const = 0;
    virtual Vec2 FishPosition(int32_t id) const = 0;
    // In station order; `mine` is the player's station, or nothing while watching.
    virtual std::vector<SeaStation> Stations() const = 0;
    virtual std::optional<SeaStation> Mine() const = 0;
    // Where the sea field, the stage and the visible part lie, in stage pixels with y up.
    virtual void Layout(Kit::Rect /*field*/, Vec2 /*stage*/, bool /*rotated*/, Kit::Rect /*view*/) {}
    // The areas of the keys over the sea (sea units), which the fish's values keep off.
    virtual void KeepLabelsOff(const std::vector<Kit::Rect>& /*areas*/) {}
};

}  // namespace Games::Fishing
