/*
 * Simulates a whole race in the constructor, builds runners, an optional venue and a camera rig
 * around the finished result, then replays it at whatever time a caller asks for. Show evaluates
 * the playback into one reused frame, applies it to the runners, copies their new poses into the
 * rig's context and ticks the rig last. Play repeats Show in fixed steps. The result, path and
 * lane plan are made once and shared by these calls, and a lane index means the same runner in
 * every per-lane list.
 */
#pragma once
// A seeded race of runners from any visual factory (the procedural horses by default), optionally
// on the built venue, followed by the camera rig: the race scene's per-frame order for runners and
// cameras. Header-only so that the benchmarks drive the same scene.

#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::HorseRacing::Testing {

// Members are initialised in the order declared here, whatever the constructor's list says. The
// playback needs the result, the frame needs the playback, and the plan needs both the result and
// the path, so moving a field can make one read another that is not yet built.
struct RiggedRaceScene {
    int runnerCount;
    std::shared_ptr<const HorseRaceResult> result;
    RacePlayback playback;
    PlaybackFrame frame;
    TrackPath path;
    LanePlan plan;
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    Kit::SceneObject& horses = Kit::SceneObject::Create("Horses", &world);
    std::vector<HorseVisualController> runners;
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    Kit::Gfx::Camera& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    RaceCameraRig& rig = cameraObject.AddComponent<RaceCameraRig>();
    // Null until the constructor has called rig.Setup. Show writes through it without a check.
    RaceCameraContext* context = nullptr;

    // factory none: a procedural factory on the runners' object.
    RiggedRaceScene(uint64_t seed, int count, bool withVenue, int playerLane = 0,
                    HorseVisualFactory* factory = nullptr)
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
            CurvedTrackBuilder::Build(path, nullptr, world.Transform());
        }
        // A missing factory is replaced by a component on the horses object, so it lives as long
        // as that object; a factory passed in stays the caller's.
        if (!factory) factory = &horses.AddComponent<ProceduralHorseFactory>();
        runners.reserve(static_cast<size_t>(count));
        for (int lane = 0; lane < count; ++lane) {
            // Copied, not bound to a reference: Field returns a temporary list that is gone at the
            // end of this statement.
            const HorseDefinition horse = Field(count)[static_cast<size_t>(lane)];
            HorseVisual& visual = factory->Create(horse, HorseColors::For(horse.Number()), lane == playerLane,
                                                  horses.Transform(), nullptr);
            runners.emplace_back(&visual, lane);
        }
        camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
        camera.SetFarClipPlane(1200);
        camera.SetFieldOfView(55);
        // Setup hands back the context that the lines below fill, so it has to run before them.
        context = &rig.Setup(path, count);
        context->PlayerLane = playerLane;
        context->FollowLane = playerLane;
        // Horse numbers start at 1 and lanes at 0: a win for number 6 gives lane 5.
        context->WinnerLane = result->Winner().Number() - 1;
        context->WinningTime = result->WinningTime();
        for (int lane = 0; lane < count; ++lane) {
            context->CameraRoots[static_cast<size_t>(lane)] =
                runners[static_cast<size_t>(lane)].Visual().CameraRoot();
            context->HeadAnchors[static_cast<size_t>(lane)] =
                runners[static_cast<size_t>(lane)].Visual().HeadCamera();
        }
    }

    // Everything at playback time `time`, after a frame of `deltaTime` seconds.
    void Show(double time, float deltaTime) {
        playback.Evaluate(time, frame);
        for (int lane = 0; lane < runnerCount; ++lane) {
            HorseVisualController& runner = runners[static_cast<size_t>(lane)];
            const HorseFrame& horse = frame.Horses[static_cast<size_t>(lane)];
            // Apply moves the runner first; the position and rotation read from its movement below
            // are then those of this step, not of the previous one.
            const PathSample sample = runner.Apply(path, horse, deltaTime, &plan, time);
            const HorseMovementController& movement = *runner.Visual().Movement();
            const Kit::Vector3 facing = movement.LastRotation() * Kit::Vector3::Forward();
            context->Horses[static_cast<size_t>(lane)] = {
                horse.Number,   movement.LastPosition(),         facing,
                horse.Distance, static_cast<float>(horse.Speed), sample.S};
        }
        // Both ends are inclusive: time 0 is still Ready, and a time equal to the duration is
        // already Finished.
        context->Phase = time <= 0 ? RacePhase::Ready
                                   : (time >= playback.Duration() ? RacePhase::Finished : RacePhase::Running);
        context->RaceTime = time;
        // Ticked last, so that the cameras work from the poses, phase and time just written.
        rig.Tick(deltaTime);
    }

    // The end is shown exactly, even when the steps do not meet it: 0 to 1.2 by 0.5 shows 0, 0.5,
    // 1 and then 1.2, the last still with a delta of 0.5. The step must be positive, or the loop
    // does not end.
    void Play(double from, double to, float step) {
        for (double t = from; t < to; t += step) Show(t, step);
        Show(to, step);
    }

    // Numbers run from 1, and names repeat after ten: horse 11 is "Thunder" again.
    static std::vector<HorseDefinition> Field(int count) {
        static const char* const names[] = {"Thunder", "Lightning", "Storm", "Blaze",  "Comet",
                                            "Shadow",  "Rocket",    "Flash", "Spirit", "Arrow"};
        std::vector<HorseDefinition> field;
        for (int i = 0; i < count; ++i) field.emplace_back(i + 1, names[i % 10]);
        return field;
    }

    // Static because it runs in the initialiser list, before most members exist. The player's lane
    // must be within 0 to count - 1, since it indexes the field directly.
    static std::shared_ptr<const HorseRaceResult> Simulated(uint64_t seed, int count, int playerLane) {
        const auto field = Field(count);
        const RaceConfiguration configuration("rigged", field, field[static_cast<size_t>(playerLane)], 0,
                                              std::nullopt, "horse-racing");
        return std::make_shared<HorseRaceResult>(HorseRaceSimulator::Simulate(configuration, RaceSeed(seed)));
    }
};

}  // namespace Games::HorseRacing::Testing
