/*
 * Runs one simulated race as a posed 3D scene that a test or benchmark moves to any playback time.
 * The constructor simulates the race, derives the playback, track path and lane plan from its
 * result, then has a visual factory make ten runners. Show poses all of them for one moment and
 * places the camera from their average position. Play calls Show step by step, so that state fed
 * by frame time builds up as in a running game. The ground and the race data come from static
 * helpers that need no scene, so another test can borrow them.
 */
#pragma once
// A seeded ten-dog race of runners from any visual factory (the procedural greyhounds by default)
// on a sand ground under a sun, with a camera that keeps beside the pack: the race scene's
// per-frame order for runners. Header-only so that the benchmarks drive the same scene.

#include <memory>
#include <vector>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRoster.h"
#include "games/dogracing/presentation/DogVisualFactory.h"
#include "games/dogracing/venue/DogTextures.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::DogRacing::Testing {

// Members are initialised in the order they are declared, and the order matters: playback, path
// and plan read result, frame comes from playback, plan also takes the address of path, and dogs
// is parented to world. Moving a declaration above one it depends on would read an object that is
// not built yet.
struct DogRaceScene {
    std::shared_ptr<const HorseRacing::HorseRaceResult> result;
    HorseRacing::RacePlayback playback;
    HorseRacing::PlaybackFrame frame;
    HorseRacing::TrackPath path;
    HorseRacing::LanePlan plan;
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    Kit::SceneObject& dogs = Kit::SceneObject::Create("Dogs", &world);
    std::vector<HorseRacing::HorseVisualController> runners;
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    Kit::Gfx::Camera& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();

    // factory none: procedural greyhounds; withGround: the sand and the sun.
    DogRaceScene(uint64_t roundSeed, bool withGround, int playerLane = 0,
                 HorseRacing::HorseVisualFactory* factory = nullptr)
        : result(Simulated(roundSeed, playerLane)),
          playback(result),
          frame(playback.CreateFrame()),
          path(10, result->Settings().TrackLength()),
          plan(HorseRacing::LanePlan::Build(result.get(), &path, HorseRacing::LanePlan::Style::Dogs())) {
        if (withGround) AddGround(world);
        // The default factory is a component on the dogs object, while a factory passed in is used
        // as it is and nothing is added.
        if (!factory) factory = &dogs.AddComponent<DogVisualFactory>();
        const auto field = Field();
        runners.reserve(field.size());
        for (int lane = 0; lane < 10; ++lane) {
            const auto& dog = field[static_cast<size_t>(lane)];
            HorseRacing::HorseVisual& visual =
                factory->Create(dog, HorseRacing::HorseColors::For(dog.Number()), lane == playerLane,
                                dogs.Transform(), nullptr);
            // Runners are added in lane order, so an index into runners is also the lane. Show
            // relies on this when it pairs runners[lane] with frame.Horses[lane].
            runners.emplace_back(&visual, lane);
        }
        camera.SetFieldOfView(42);
        camera.SetFarClipPlane(600);
    }

    // Everything at playback time `time`, after a frame of `deltaTime` seconds; the camera looks
    // at the pack from outside the track.
    void Show(double time, float deltaTime) {
        Kit::ComponentLoop::RunUpdate();  // the frame loop's order: updates, this work, late updates
        // The same frame object is refilled at each call, so its contents hold only until the next
        // Show.
        playback.Evaluate(time, frame);
        Kit::Vector3 centre, forward;
        for (int lane = 0; lane < 10; ++lane) {
            const auto sample = runners[static_cast<size_t>(lane)].Apply(
                path, frame.Horses[static_cast<size_t>(lane)], deltaTime, &plan, time);
            centre = centre + sample.Position;
            forward = forward + sample.Forward;
        }
        // The position is a true mean over the ten dogs. The summed forward vectors need only a
        // direction, so they are normalised instead of divided, which also gives a sensible
        // heading while the pack is spread round a bend.
        centre = centre / 10.0f;
        forward = forward.Normalized();
        const Kit::Vector3 outward = HorseRacing::TrackPath::Right(forward);
        // The offsets are 13 units sideways, 7 ahead and 4.5 up, about 14.8 units away over the
        // ground. Aiming at 0.6 above the centre then tilts the view down by roughly 15 degrees.
        cameraObject.Transform().SetPosition(centre + outward * 13 + forward * 7 + Kit::Vector3{0, 4.5f, 0});
        cameraObject.Transform().LookAt(centre + Kit::Vector3{0, 0.6f, 0});
        Kit::ComponentLoop::RunLateUpdate();
    }

    // The step must be greater than zero or the loop does not end. The closing Show lands exactly
    // on the end time whatever the additions leave: from 0 to 1 by 0.4 shows 0, 0.4, 0.8 and then
    // 1.
    void Play(double from, double to, float step) {
        for (double t = from; t < to; t += step) Show(t, step);
        Show(to, step);
    }

    static void AddGround(Kit::SceneObject& world) {
        // Ambient light belongs to the global render settings, not to the world object passed in,
        // so it also applies outside that object.
        Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.6f, 0.7f, 1}, {0.45f, 0.45f, 0.43f, 1},
                                                     {0.3f, 0.28f, 0.24f, 1});
        auto& sun = Kit::SceneObject::Create("Sun", &world);
        // The negative y makes the light fall downward, about 50 degrees below the horizontal.
        sun.Transform().SetRotation(
            Kit::Quaternion::LookRotation(Kit::Vector3{0.4f, -0.75f, 0.5f}.Normalized()));
        auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
        light.SetIntensity(1.5f);
        light.SetColor({1, 0.96f, 0.9f, 1});
        light.SetShadows(Kit::Gfx::LightShadows::Soft);
        auto& ground = Kit::SceneObject::Create("Sand", &world);
        ground.Transform().SetLocalScale({60, 1, 60});  // 600 units square
        auto& renderer = ground.AddComponent<Kit::Gfx::MeshRenderer>(
            Kit::Gfx::Mesh::CreatePrimitive(Kit::Gfx::PrimitiveType::Plane));
        renderer.SetReceiveShadows(true);
        renderer.SetCastShadows(false);
        HorseRacing::RaceVisualUtil::Tint(renderer, {0.93f, 0.86f, 0.74f, 1}, nullptr,
                                          HorseRacing::SurfaceKind::Dirt);
        HorseRacing::RaceVisualUtil::SetTexture(renderer, DogTextures::Sand(),
                                                {120, 120});  // a tile every 5 units
    }

    // The built-in ten dogs.
    static std::vector<HorseRacing::HorseDefinition> Field() {
        std::vector<HorseRacing::HorseDefinition> dogs;
        // Numbers start at 1 while lanes start at 0, so the dog in lane 2 wears number 3.
        for (size_t i = 0; i < DogRoster::DefaultNames.size(); ++i)
            dogs.emplace_back(static_cast<int32_t>(i) + 1, std::string(DogRoster::DefaultNames[i]));
        return dogs;
    }

    // This runs first in the constructor's initialiser list, before any member exists, so it is
    // static and builds its own field. playerLane indexes that field unchecked and must lie
    // between 0 and 9.
    static std::shared_ptr<const HorseRacing::HorseRaceResult> Simulated(uint64_t roundSeed, int playerLane) {
        const auto field = Field();
        const HorseRacing::RaceConfiguration configuration(std::string("dogs"), field,
                                                           field[static_cast<size_t>(playerLane)], 10,
                                                           std::nullopt, std::string("dog-racing"));
        return std::make_shared<HorseRacing::HorseRaceResult>(
            DogRaceSimulator::Simulate(configuration, HorseRacing::RaceSeed(roundSeed)));
    }
};

}  // namespace Games::DogRacing::Testing
