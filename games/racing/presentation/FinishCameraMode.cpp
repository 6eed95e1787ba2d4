/*
 * Runs the broadcast camera every frame and, as the leader nears the line, blends its result into
 * a fixed view past the finish. FinishShot supplies stateless geometry and weights;
 * FinishCameraMode keeps the smoothed weight and look lean between frames. Enter comes before the
 * first Tick of a stay, so that both start from current values instead of those of an earlier
 * visit.
 */
#include "games/racing/presentation/FinishCameraMode.h"

#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/CameraTransition.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

// Stands 14 units past the line, half the track width plus 6 scaled units to the left of the
// running direction. With a width of 20 and a scale of 1 that is 16 units from the centre line.
Kit::Vector3 FinishShot::Vantage(const TrackPath& path) {
    const float scale = ShotScale::Of(path);
    Kit::Vector3 centre, forward;
    path.Centerline(path.FinishS() + 14, centre, forward);
    return centre - TrackPath::Right(forward) * (6 * scale + path.TrackWidth() / 2) +
           Kit::Vector3{0, 2.3f * scale, 0};
}

Kit::Vector3 FinishShot::FinishPoint(const TrackPath& path) {
    Kit::Vector3 centre, forward;
    path.Centerline(path.FinishS(), centre, forward);
    return centre + Kit::Vector3{0, 1.2f, 0};
}

// The ramp is linear: a progress of 0.84 gives 0.06 / 0.12, or 0.5.
float FinishShot::ApproachWeight(double leaderProgress) {
    return Kit::Mathf::Clamp01(static_cast<float>((leaderProgress - 0.78) / 0.12));
}

Kit::Vector3 FinishShot::LookTarget(bool winnerCrossed, bool closeFinish, Kit::Vector3 finishPoint,
                                    Kit::Vector3 leaderPosition, Kit::Vector3 winnerPosition,
                                    double leaderProgress, double secondsSinceWinner, float reach) {
    const Kit::Vector3 up{0, 1, 0};
    // A close finish delays the turn to the winner, so the view stays near the line while the next
    // runners cross.
    if (winnerCrossed && !(closeFinish && secondsSinceWinner < CloseFinishHold)) return winnerPosition + up;
    // The lean starts at 85 % of the race: at 0.925 the look has moved half of reach towards the
    // line.
    const float w = reach * Kit::Mathf::Clamp01(static_cast<float>((leaderProgress - 0.85) / 0.15));
    return Kit::Vector3::LerpUnclamped(leaderPosition + up, finishPoint, w);
}

// A 16:9 view gives 0.45 and an upright 9:16 view about 0.14; wider views gain nothing more.
float FinishShot::Reach(float aspect) {
    return 0.6f * Kit::Mathf::Clamp(aspect / (16.0f / 9.0f), 0.15f, 1.0f) * 0.75f;
}

void FinishCameraMode::Enter(RaceCameraContext& context) {
    has_ = false;
    main_.Enter(context);
}

void FinishCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    main_.Tick(context, deltaTime);
    const CameraSnapshot broadcast = CameraSnapshot::Of(*context.Camera);

    const Kit::Vector3 leader = context.Horses[static_cast<size_t>(context.LeaderIndex())].Position;
    const bool winnerKnown = context.WinnerLane >= 0 && context.WinnerLane < context.RunnerCount();
    // The leader stands in while the winner's lane is out of range, so the index stays valid.
    const Kit::Vector3 winner =
        winnerKnown ? context.Horses[static_cast<size_t>(context.WinnerLane)].Position : leader;
    const double progress = context.LeaderProgress();
    const Kit::Vector3 look = FinishShot::LookTarget(context.WinnerHasCrossed(), context.CloseFinish,
                                                     FinishShot::FinishPoint(*context.Path), leader, winner,
                                                     progress, context.RaceTime - context.WinningTime,
                                                     FinishShot::Reach(context.Camera->Aspect()));
    const float weight = FinishShot::ApproachWeight(progress);
    // Only the lean away from the leader is smoothed: the leader himself is tracked at once, so a
    // runner passing close by the vantage never outruns the view.
    const Kit::Vector3 lean = look - leader;
    // After Enter or a very long frame the values are taken over at once instead of being
    // smoothed.
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        weight_ = weight;
        look_ = lean;
        has_ = true;
    } else {
        weight_ = CameraMath::SmoothDamp(weight_, weight, weightVelocity_, 0.7f, deltaTime);
        look_ = CameraMath::SmoothDamp(look_, lean, lookVelocity_, 0.35f, deltaTime);
    }
    const Kit::Vector3 vantage = FinishShot::Vantage(*context.Path);
    const CameraSnapshot finish{vantage, CameraMath::LookRotation(vantage, leader + look_), FieldOfView};
    // The aim below shifts three times as fast as the position, so from a blend of one third it is
    // fully on the finish view's subject.
    const float blend = CameraTransition::Ease(Kit::Mathf::Clamp01(weight_));
    lastPose_ = CameraSnapshot::Lerp(broadcast, finish, blend);
    // Halfway between the two the turned-between rotations aim at neither subject: the blended
    // camera looks at the blend of what each looks at.
    if (blend > 0 && blend < 1)
        lastPose_.Rotation = CameraMath::LookRotation(
            lastPose_.Position, Kit::Vector3::LerpUnclamped(main_.LastPose().Focus, leader + look_,
                                                            Kit::Mathf::Clamp01(3 * blend)));
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing
