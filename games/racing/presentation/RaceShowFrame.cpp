/*
 * Carries one frame of the show from the clock to the camera. Advance moves the director and
 * returns the step that Show needs, so it runs first; Describe fills the camera context's lanes
 * and anchors at set-up. Show writes the runners' poses and the new events into that same context
 * before the rig ticks, so the camera works from this frame's field.
 */
#include "games/racing/presentation/RaceShowFrame.h"

#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/HoofDust.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/presentation/RaceCameraContext.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/presentation/RacePresentationEvents.h"

namespace Games::HorseRacing {

float RaceShowFrame::Advance(RaceClock& clock, RaceDirector& director, const CurvedTrackInfo* track) {
    const float dt =
        LiveRace::Active() ? clock.AdvanceTo(director, LiveRace::Elapsed()) : clock.Advance(director);
    // After the clock, so the gates get this frame's phase and time.
    if (track && track->Gates) track->Gates->Apply(director.Phase(), director.Lifecycle().PlaybackTime());
    return dt;
}

void RaceShowFrame::Show(const RaceShowParts& show, float dt) {
    RaceDirector& director = show.director;
    const PlaybackFrame& frame = director.Frame();
    RaceCameraContext* context = show.rig ? show.rig->Context() : nullptr;
    // Controllers, the frame's horses and the context's arrays share one index, the lane, so the
    // controllers must stand in lane order and not outnumber the horses.
    for (size_t i = 0; i < show.controllers.size(); ++i) {
        const HorseFrame& h = frame.Horses[i];
        const PathSample sample = show.controllers[i].Apply(show.path, h, dt, &show.lanes, frame.Time);
        // The dust's step is scaled to playback: 0.02 s at speed 2 is passed as 0.04.
        if (show.dust)
            show.dust->Emit(static_cast<int32_t>(i), sample.Position, sample.Forward,
                            static_cast<float>(h.Speed), h.HasFinished,
                            static_cast<float>(director.PlaybackSpeed()) * dt);
        if (context)
            context->Horses[i] = HorseWorldPose{
                h.Number, sample.Position, sample.Forward, h.Distance, static_cast<float>(h.Speed), sample.S};
    }
    const double raceTime = director.Lifecycle().PlaybackTime();
    if (show.crowd) show.crowd->Tick(raceTime, dt);
    if (!context) return;
    context->Phase = director.Phase();
    context->RaceTime = raceTime;
    // A zero step, such as the one that ends the build, neither clears nor raises events.
    if (dt > 0) {
        show.events.BeginFrame();
        show.events.UpdateCountdown(director.CountdownText());
        // RaceStarted sits at time 0, which a playback time of 0 already reaches; the phase test
        // holds it back until the race runs.
        if (context->Phase == RacePhase::Running || context->Phase == RacePhase::Finished)
            show.events.Update(raceTime);
    }
    context->NewEvents = show.events.JustRaised();
    show.gestures.Poll();
    show.rig->Tick(dt);
    // Read after the tick, so the visuals turn to where the camera is now.
    const Kit::Quaternion cameraRotation = show.rig->Transform().Rotation();
    for (auto& controller : show.controllers) controller.Visual().FaceCamera(cameraRotation);
}

void RaceShowFrame::Describe(RaceCameraContext& context, const RaceDirector& director,
                             std::vector<HorseVisualController>& controllers, GestureCameraInput& gestures) {
    const HorseRaceResult& result = director.Result();
    context.PlayerLane = director.LaneOf(director.PlayerHorse().Number());
    context.FollowLane = context.PlayerLane;
    context.WinnerLane = director.LaneOf(result.Winner().Number());
    context.WinningTime = result.WinningTime();
    context.CloseFinish = RacePresentationEvents::IsCloseFinish(result);
    context.Input = &gestures;
    for (size_t i = 0; i < controllers.size(); ++i) {
        HorseVisual& visual = controllers[i].Visual();
        context.CameraRoots[i] = visual.CameraRoot();
        context.HeadAnchors[i] = visual.HeadCamera();
    }
}

}  // namespace Games::HorseRacing
