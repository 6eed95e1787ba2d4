/*
 * Builds a complete race scene from a seed and moves it to any moment. The RaceShow constructor
 * simulates the race first, since the track length, lane plan and winner all come from that
 * result. Show then turns one playback time into gate, runner, dust and camera states, and Play
 * calls it repeatedly. Lanes count from 0 and index the runners, the frame's horses and the
 * context's horses alike, while horse numbers count from 1.
 */
#pragma once
// A seeded race shown on the venue with primitive runners: the lane plan, the runners' placement
// and gait, the hoof dust and the camera rig, put at any playback time in the order the race
// scene works each frame. Header-only so that the benchmarks can drive the same show.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RacePlayback.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/HoofDust.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::HorseRacing::Testing {

// Numbers run from 1 to count and stay unique, while names repeat after the tenth runner.
inline std::vector<HorseDefinition> ShowField(int count) {
    static const char* const names[] = {"Thunder", "Lightning", "Storm", "Blaze",  "Comet",
                                        "Shadow",  "Rocket",    "Flash", "Spirit", "Arrow"};
    std::vector<HorseDefinition> field;
    for (int i = 0; i < count; ++i) field.emplace_back(i + 1, names[i % 10]);
    return field;
}

// The members are initialised in the order declared here, whatever the constructor's list says.
// The result must stay above playback, path and plan, and playback above frame, because each is
// built from the earlier ones.
struct RaceShow {
    int runnerCount;
    std::shared_ptr<const HorseRaceResult> result;
    RacePlayback playback;
    PlaybackFrame frame;
    TrackPath path;
    LanePlan plan;
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    std::optional<CurvedTrackInfo> venue;
    std::vector<HorseVisualController> runners;
    HoofDust* dust = nullptr;
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    Kit::Gfx::Camera& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    RaceCameraRig& rig = cameraObject.AddComponent<RaceCameraRig>();
    RaceCameraContext* context = nullptr;

    // The player lane counts from 0 and must be below the count, as it indexes the field without a
    // check. Without the venue there are no track, gates or lights, which is enough for tests that
    // only look at positions.
    RaceShow(uint64_t seed, int count, bool withVenue, int playerLane = 0)
        : runnerCount(count),
          result(Simulated(seed, count, playerLane)),
          playback(result),
          frame(playback.CreateFrame()),
          path(count, result->Settings().TrackLength()),
          plan(LanePlan::Build(result.get(), &path)) {
        if (withVenue) {
            Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.62f, 0.72f, 1}, {0.42f, 0.44f, 0.42f, 1},
                                                         {0.25f, 0.24f, 0.2f, 1});
            auto& sun = Kit::SceneObject::Create("Sun");
            sun.Transform().SetRotation(
                Kit::Quaternion::LookRotation(Kit::Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
            auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
            light.SetIntensity(1.6f);
            light.SetColor({1, 0.96f, 0.88f, 1});
            light.SetShadows(Kit::Gfx::LightShadows::Soft);
            venue = CurvedTrackBuilder::Build(path, nullptr, world.Transform());
        }
        Kit::SceneObject& horses = Kit::SceneObject::Create("Horses", &world);
        auto& factory = horses.AddComponent<PlaceholderHorseFactory>();
        const auto field = ShowField(count);
        runners.reserve(field.size());
        for (int lane = 0; lane < count; ++lane) {
            // Colours are looked up by horse number, hence lane + 1.
            HorseVisual& visual = factory.Create(field[static_cast<size_t>(lane)], HorseColors::For(lane + 1),
                                                 lane == playerLane, horses.Transform(), nullptr);
            runners.emplace_back(&visual, lane);
        }
        dust = &HoofDust::Create(world, nullptr, count);

        camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
        camera.SetFarClipPlane(1200);
        camera.SetFieldOfView(55);
        // The context belongs to the rig and exists only from Setup on, so the race facts can only
        // be filled in after this call.
        context = &rig.Setup(path, count);
        context->PlayerLane = playerLane;
        context->FollowLane = playerLane;
        // The field is numbered by lane from 1, so the number less one is the lane.
        context->WinnerLane = result->Winner().Number() - 1;
        context->WinningTime = result->WinningTime();
        const auto& order = result->FinishOrder();
        // Close means the first two are less than 0.3 s apart, as with 40 and 40.2 s. The size is
        // tested first, so a race with a single finisher is not close and never reads a second
        // entry.
        context->CloseFinish = order.size() >= 2 && order[1].FinishTime - order[0].FinishTime < 0.3;
    }

    // Everything at playback time `time`, after a frame of `deltaTime` seconds.
    void Show(double time, float deltaTime) {
        // The frame is filled in place and reused from call to call, so everything below has to
        // read it after this line.
        playback.Evaluate(time, frame);
        // Time 0 itself still counts as Ready, and the exact end of the playback already counts as
        // Finished.
        const RacePhase phase =
            time <= 0 ? RacePhase::Ready
                      : (time >= playback.Duration() ? RacePhase::Finished : RacePhase::Running);
        if (venue && venue->Gates) venue->Gates->Apply(phase, time);
        for (int lane = 0; lane < runnerCount; ++lane) {
            HorseVisualController& runner = runners[static_cast<size_t>(lane)];
            const HorseFrame& horse = frame.Horses[static_cast<size_t>(lane)];
            // Apply has to come before the movement is read: the last position and rotation used
            // for the dust and the context are those it has just set.
            const PathSample sample = runner.Apply(path, horse, deltaTime, &plan, time);
            const HorseMovementController& movement = *runner.Visual().Movement();
            const Kit::Vector3 facing = movement.LastRotation() * Kit::Vector3::Forward();
            dust->Emit(lane, movement.LastPosition(), facing, static_cast<float>(horse.Speed),
                       horse.HasFinished, deltaTime);
            context->Horses[static_cast<size_t>(lane)] = {
                horse.Number,   movement.LastPosition(),         facing,
                horse.Distance, static_cast<float>(horse.Speed), sample.S};
        }
        // Runs once, after every lane has emitted, so that time does not advance once per runner.
        dust->Particles()->Simulate(deltaTime);
        context->Phase = phase;
        context->RaceTime = time;
        // The rig ticks only after the horses, phase and time are in the context. Any earlier and
        // the camera would follow the runners' places from the previous frame.
        rig.Tick(deltaTime);
        HideRiderInHisOwnView();
        const Kit::Quaternion facingCamera = cameraObject.Transform().Rotation();
        // This needs the rotation the rig has just given the camera, or the parts turned towards
        // it would lag a frame behind.
        for (HorseVisualController& runner : runners) runner.Visual().FaceCamera(facingCamera);
    }

    // Plays from `from` to `to` in steps of `step` seconds.
    void Play(double from, double to, float step) {
        // The end is shown separately so that it is hit exactly even when the span is no multiple
        // of the step: 0 to 0.1 by 0.04 shows 0, 0.04, 0.08 and 0.1. That last frame still passes
        // a full step as its duration.
        for (double t = from; t < to; t += step) Show(t, step);
        Show(to, step);
    }

private:
    // From the rider's eye the followed runner's own rider and number would fill the view.
    void HideRiderInHisOwnView() {
        const bool riding = rig.ActiveKind() == RaceCameraKind::Jockey;
        for (HorseVisualController& runner : runners) {
            // Clamping keeps an out-of-range follow lane on a real runner. Every runner is set on
            // each frame, hidden or shown, so the parts come back once the view or the followed
            // lane changes.
            const bool hide = riding && runner.Lane() == CameraMath::ClampLane(*context, context->FollowLane);
            for (const char* part : {"Jockey", "Number"})
                if (Kit::SceneObject* object = runner.Visual().Owner().FindDescendant(part))
                    object->SetActive(!hide);
        }
    }

    // Static because the constructor calls it while the members are still being initialised. It
    // builds the same field as the constructor does for the visuals, so the simulated horses and
    // the shown ones match by lane.
    static std::shared_ptr<const HorseRaceResult> Simulated(uint64_t seed, int count, int playerLane) {
        const auto field = ShowField(count);
        const RaceConfiguration configuration("show", field, field[static_cast<size_t>(playerLane)], 0,
                                              std::nullopt, "horse-racing");
        return std::make_shared<HorseRaceResult>(HorseRaceSimulator::Simulate(configuration, RaceSeed(seed)));
    }
};

}  // namespace Games::HorseRacing::Testing
