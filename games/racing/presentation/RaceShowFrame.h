#pragma once
// The per-frame show that the horse and dog presenters share: the race clock (or a held live
// round's server time) and the starting gates, then every runner along its lane with its dust,
// the crowd, the show events and the camera; and the camera's view of the field at set-up.

#include <vector>

#include "games/racing/engine/RaceClock.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/presentation/GestureCameraInput.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class CrowdController;
class HoofDust;
class RaceCameraContext;
class RaceCameraRig;
class RacePresentationEvents;

// What one frame of the show moves; dust, crowd and rig may be none.
struct RaceShowParts {
    RaceDirector& director;
    const TrackPath& path;
    const LanePlan& lanes;
    std::vector<HorseVisualController>& controllers;
    HoofDust* dust;
    CrowdController* crowd;
    RacePresentationEvents& events;
    RaceCameraRig* rig;
    GestureCameraInput& gestures;
};

class RaceShowFrame {
public:
    // Moves the director on by this frame, following a held live round's elapsed server time,
    // and opens the track's gates; returns the frame step.
    static float Advance(RaceClock& clock, RaceDirector& director, const CurvedTrackInfo* track);
    // Places every runner for the frame step dt and ticks dust, crowd, events and camera.
    // Without a rig nothing reacts to show events, so the timeline stands still.
    static void Show(const RaceShowParts& show, float dt);
    // The camera's view of the field: the player's, followed and winning lanes, the finish, the
    // input and each runner's camera anchors.
    static void Describe(RaceCameraContext& context, const RaceDirector& director,
                         std::vector<HorseVisualController>& controllers, GestureCameraInput& gestures);
};

}  // namespace Games::HorseRacing
