/*
 * Adapts FishingWorld to the TableSea interface, so callers can drive the sea without knowing the
 * scene. Most calls pass straight through to _world, with their arguments unchanged. Begin,
 * SubscribeWins and the two station queries do work of their own: finding a camera, keeping
 * subscriptions and copying seats. No game state is held here, so each answer reflects the world
 * at the moment of the call.
 */
#pragma once
// SeaOfWorld: the table session's view of the sea scene (FishingWorld), made on the screen's
// "FishingWorld" object.

#include <memory>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/table/TableSea.h"
#include "kit/core/Event.h"

namespace Games::Fishing {

class SeaOfWorld : public TableSea {
public:
    // Adds the sea scene to host.
    SeaOfWorld(Kit::SceneObject& host, FishingAudio* audio);
    // Gives direct access to the scene for uses beyond TableSea. The reference is good only while
    // the host keeps the component.
    FishingWorld& World() const { return *_world; }

    void Begin(const ConfigDto& cfg, std::function<double()> serverMs) override;
    void SubscribeWins(std::function<void(int64_t, const CaughtDto&, Vec2)> won,
                       std::function<void(const FishTypeDto&)> boss) override;
    void AddFish(const std::vector<FishDto>* fish) override { _world->AddFish(fish); }
    void SetFreezes(const std::vector<FreezeDto>* freezes) override { _world->SetFreezes(freezes); }
    void SetState(const StateDto& state, double nowMs) override { _world->SetState(state, nowMs); }
    // The event arrives by reference and goes on as a pointer, so the world gets a non-null one
    // from here.
    void OnTableEvent(const TableEventDto& e, double nowMs) override { _world->OnTableEvent(&e, nowMs); }
    void SetSeats(const std::vector<SeatInfoDto>* seats) override { _world->SetSeats(seats); }
    void SetMySeat(int index) override { _world->SetMySeat(index); }
    void SetSeat(int32_t cannonValue, int64_t coins) override { _world->SetSeat(cannonValue, coins); }
    void SetCannon(int barrels) override { _world->SetCannon(barrels); }
    void Aim(Vec2 sea, bool show) override { _world->Aim(sea, show); }
    Vec2 ClampAim(Vec2 sea) const override { return _world->ClampAim(sea); }
    void OnShotResult(const ShotRes& r) override { _world->OnShotResult(r); }
    void OnUseResult(const UseRes& u, double nowMs) override { _world->OnUseResult(&u, nowMs); }
    void Fire(int32_t n, Vec2 aim, int32_t value, bool locked) override {
        _world->Fire(n, aim, value, locked);
    }
    void ShowText(Vec2 at, const std::string& text, float height) override {
        _world->ShowText(at, text, height);
    }
    void Flash(Kit::Color colour, float seconds) override { _world->Flash(colour, seconds); }
    void SetLockTarget(int32_t fishId) override { _world->SetLockTarget(fishId); }
    int32_t PickFish(Vec2 sea, float tolerance, int32_t minMult) const override {
        return _world->PickFish(sea, tolerance, minMult);
    }
    int32_t BestFish(int32_t minMult) const override { return _world->BestFish(minMult); }
    // A fish exists when the world finds a record for its id; InSea is a separate question, put to
    // the world itself.
    bool HasFish(int32_t id) const override { return _world->GetFish(id) != nullptr; }
    bool InSea(int32_t id) const override { return _world->InSea(id); }
    Vec2 FishPosition(int32_t id) const override { return _world->FishPosition(id); }
    std::vector<SeaStation> Stations() const override;
    std::optional<SeaStation> Mine() const override;
    void Layout(Kit::Rect field, Vec2 stage, bool rotated, Kit::Rect view) override {
        _world->Layout(field, stage, rotated, view);
    }
    void KeepLabelsOff(const std::vector<Kit::Rect>& areas) override { _world->KeepLabelsOff(areas); }

private:
    static SeaStation StationOf(const FishingWorld::Seat& seat);

    // Set once in the constructor and not deleted here, since the component belongs to the host
    // object. This adapter must not be used after the host is gone.
    FishingWorld* _world;
    // Kept from construction because every Begin passes it to Init again.
    FishingAudio* _audio;
    Kit::Subscription _won, _boss;
};

}  // namespace Games::Fishing
