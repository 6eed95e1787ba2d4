#pragma once
// How the race screen and the race sound see a running race show without knowing which game
// built it. Everything is set while the presenter is built and never changes; an empty part (no
// camera, no grandstand, no round) is a part of the show that is absent.

#include <span>

namespace Games::HorseRacing {

class RaceDirector;
class RaceCameraRig;
class RacePresentationEvents;
class RaceAudioManager;
class CrowdController;
class HorseVisualController;

class IRacePresenter {
public:
    virtual ~IRacePresenter() = default;

    virtual RaceDirector* Director() const = 0;
    virtual RaceCameraRig* CameraRig() const = 0;
    virtual RacePresentationEvents* Events() const = 0;
    virtual RaceAudioManager* Audio() const = 0;
    virtual CrowdController* Crowd() const = 0;
    // One per runner; index = lane = the runner's place in the configuration's field.
    virtual std::span<const HorseVisualController> Controllers() const = 0;
};

}  // namespace Games::HorseRacing
