#pragma once
// How the race screen and the race sound see a running race show without knowing which game
// built it. Everything is set while the presenter is built and never changes; an empty part (no
// camera, no grandstand, no round) is a part of the show that is absent. A show built over frames
// is not Ready until its last part is made, and a held show stands at its first frame.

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
    virtual bool Ready() const { return true; }
    // 0 to 1 through the build; 1 once Ready.
    virtual float BuildProgress() const { return 1; }
    // While held the race clock does not run (the show waits under a cover).
    virtual void SetHeld(bool) {}
};

}  // namespace Games::HorseRacing
