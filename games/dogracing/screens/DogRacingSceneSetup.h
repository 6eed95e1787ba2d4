#pragma once
// Registers the dog racing scenes: the lobby, the night race with its presenter and HUD, and the
// results.

namespace Games::DogRacing {

class DogRacingSceneSetup {
public:
    static void Register();
};

}  // namespace Games::DogRacing
