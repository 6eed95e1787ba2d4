/*
 * Directs the race by choosing a wanted shot each frame from phase, time, progress and recent
 * overtakes, then letting one of several camera modes drive the camera. A change of shot must pass
 * the hold rule, after which the new mode is entered and a cut blend starts. The active mode
 * writes the camera first, and the blend then reads that view as its target and overwrites it.
 * Enter must run before a new spell of Ticks, since it clears the shot, the overtake window and
 * any cut left running.
 */
#include "games/racing/presentation/CinematicCameraMode.h"

#include <limits>

#include "games/racing/presentation/CameraMath.h"

namespace Games::HorseRacing {

// The tests run in order of priority and the first match wins. At 0.5 progress an overtake gives
// Overtake, but at 0.7 it is ignored in favour of Final.
CinematicShot CinematicShotPlanner::Choose(RacePhase phase, double raceTime, double leaderProgress,
                                           bool winnerCrossed, double secondsSinceWinner,
                                           bool overtakeActive) {
    if (phase == RacePhase::Ready || phase == RacePhase::Countdown || raceTime < 3)
        return CinematicShot::Start;
    // Comes before the progress tests, so once the winner has crossed only time decides: Finish at
    // 2.4 s after, Winner from 2.5 s.
    if (winnerCrossed) return secondsSinceWinner >= 2.5 ? CinematicShot::Winner : CinematicShot::Finish;
    if (leaderProgress >= 0.88) return CinematicShot::Finish;
    if (leaderProgress >= 0.65) return CinematicShot::Final;
    if (overtakeActive) return CinematicShot::Overtake;
    return leaderProgress >= 0.3 ? CinematicShot::Middle : CinematicShot::Early;
}

// Early to Middle waits until the shot has lasted 4 s, while a wanted Winner cuts in at once.
bool CinematicShotPlanner::ShouldSwitch(CinematicShot current, CinematicShot wanted, float secondsInShot) {
    if (current == wanted) return false;
    return current == CinematicShot::Start || wanted == CinematicShot::Finish ||
           wanted == CinematicShot::Winner || secondsInShot >= MinHoldSeconds;
}

// The camera stands 15 units past the start, 4 to the right and 1.7 up, and looks back at a point
// 1.5 units behind the line.
CameraSnapshot CinematicCameraMode::StartView(const TrackPath& path) {
    Kit::Vector3 past, forward, behind, unused;
    path.Centerline(path.StartS() + 15, past, forward);
    path.Centerline(path.StartS() - 1.5f, behind, unused);
    const Kit::Vector3 position = past + TrackPath::Right(forward) * 4 + Kit::Vector3{0, 1.7f, 0};
    const Kit::Vector3 look = behind + Kit::Vector3{0, 1.1f, 0};
    return {position, CameraMath::LookRotation(position, look), StartFieldOfView};
}

void CinematicCameraMode::Enter(RaceCameraContext&) {
    has_ = false;
    // No race time is below negative infinity, so the overtake shot stays off until an event opens
    // its window.
    overtakeUntil_ = -std::numeric_limits<double>::infinity();
    inShot_ = 0;
    cut_.Cancel();
}

void CinematicCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path) return;
    // Read before the choice below, so an overtake counts in the frame it arrives. One at 20 s
    // keeps the window open until 23.5 s, and another in between extends it.
    for (const PresentationEvent& event : context.NewEvents)
        if (event.Type == PresentationEventType::MajorOvertake)
            overtakeUntil_ = context.RaceTime + CinematicShotPlanner::OvertakeShotSeconds;
    // The time since the winner means something only after the crossing, and Choose reads it only
    // then.
    const CinematicShot wanted = CinematicShotPlanner::Choose(
        context.Phase, context.RaceTime, context.LeaderProgress(), context.WinnerHasCrossed(),
        context.RaceTime - context.WinningTime, context.RaceTime < overtakeUntil_);
    inShot_ += deltaTime;
    if (!has_) {
        // The rig's own switch blend covers the first shot.
        has_ = true;
        inShot_ = 0;
        shot_ = wanted;
        EnterShot(wanted, context);
    } else if (CinematicShotPlanner::ShouldSwitch(shot_, wanted, inShot_)) {
        // From the view as it stood before this frame's shot ran, even mid-way through a cut.
        cut_.Start(CameraSnapshot::Of(*context.Camera), CutSeconds);
        // The hold restarts with each cut, so the new shot gets its own 4 s.
        inShot_ = 0;
        shot_ = wanted;
        ++shotChanges_;
        EnterShot(wanted, context);
    }
    // Must come before the blend, which takes the view just written here as its target. This way
    // the cut follows a moving shot and ends exactly on it.
    RunShot(context, deltaTime);
    if (cut_.Active()) cut_.Step(CameraSnapshot::Of(*context.Camera), deltaTime).ApplyTo(*context.Camera);
}

// Called once when a shot begins, before its first Tick. Start needs no entry because its view is
// worked out afresh from the path each frame.
void CinematicCameraMode::EnterShot(CinematicShot shot, RaceCameraContext& context) {
    switch (shot) {
        case CinematicShot::Start:
            break;
        case CinematicShot::Early:
            side_.Enter(context);
            break;
        case CinematicShot::Middle:
            trackside_.Enter(context);
            break;
        case CinematicShot::Overtake:
            // The chase stays on the runner who led at the cut.
            follow_.SetLaneOverride(context.RunnerCount() > 0 ? context.LeaderIndex() : 0);
            follow_.Enter(context);
            break;
        case CinematicShot::Final:
            headOn_.Enter(context);
            break;
        case CinematicShot::Finish:
            finish_.Enter(context);
            break;
        case CinematicShot::Winner:
            orbit_.Enter(context);
            break;
    }
}

// Runs only the current shot's mode; the others stay idle until EnterShot prepares them again.
void CinematicCameraMode::RunShot(RaceCameraContext& context, float deltaTime) {
    switch (shot_) {
        case CinematicShot::Start:
            StartView(*context.Path).ApplyTo(*context.Camera);
            break;
        case CinematicShot::Early:
            side_.Tick(context, deltaTime);
            break;
        case CinematicShot::Middle:
            trackside_.Tick(context, deltaTime);
            break;
        case CinematicShot::Overtake:
            follow_.Tick(context, deltaTime);
            break;
        case CinematicShot::Final:
            headOn_.Tick(context, deltaTime);
            break;
        case CinematicShot::Finish:
            finish_.Tick(context, deltaTime);
            break;
        case CinematicShot::Winner:
            orbit_.Tick(context, deltaTime);
            break;
    }
}

}  // namespace Games::HorseRacing
