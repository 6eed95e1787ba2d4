/*
 * Connects a table session to the sea scene. The constructor puts a FishingWorld on the host,
 * Begin restarts it with a camera and the session's config, and seats leave as SeaStation copies.
 */
#include "games/fishing/screen/SeaOfWorld.h"

#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"

namespace Games::Fishing {

SeaOfWorld::SeaOfWorld(Kit::SceneObject& host, FishingAudio* audio)
    : _world(&host.AddComponent<FishingWorld>()), _audio(audio) {}

void SeaOfWorld::Begin(const ConfigDto& cfg, std::function<double()> serverMs) {
    // The scene's main camera, or else any camera.
    Kit::Gfx::Camera* camera = nullptr;
    if (Kit::SceneObject* main = Kit::SceneObject::Find("Main Camera"))
        camera = main->GetComponent<Kit::Gfx::Camera>();
    if (!camera) camera = Kit::SceneObject::FindFirstComponent<Kit::Gfx::Camera>();
    // Clearing comes first, so Init starts without the previous session's sea.
    _world->Clear();
    _world->Init(cfg, camera, _audio, std::move(serverMs));
}

// Both handles live in members, so a second call replaces those of the first.
void SeaOfWorld::SubscribeWins(std::function<void(int64_t, const CaughtDto&, Vec2)> won,
                               std::function<void(const FishTypeDto&)> boss) {
    _won = _world->Won.Subscribe(std::move(won));
    _boss = _world->BossArrived.Subscribe(std::move(boss));
}

// Copies the fields, so callers hold no pointer into the world's seats.
SeaStation SeaOfWorld::StationOf(const FishingWorld::Seat& seat) {
    SeaStation s;
    s.index = seat.Index;
    s.cannon = seat.Cannon;
    s.visualCannon = seat.VisualCannon;
    s.angle = seat.Angle;
    s.player = seat.Player;
    s.taken = seat.Taken;
    s.name = seat.Name;
    return s;
}

std::vector<SeaStation> SeaOfWorld::Stations() const {
    std::vector<SeaStation> out;
    for (const auto& seat : _world->Seats()) out.push_back(StationOf(*seat));
    return out;
}

std::optional<SeaStation> SeaOfWorld::Mine() const {
    // No own seat gives an empty result, which the screen treats as not seated.
    if (const FishingWorld::Seat* mine = _world->MySeat()) return StationOf(*mine);
    return std::nullopt;
}

}  // namespace Games::Fishing
