#pragma once
// A race camera on a track of eight lanes, and a context whose runners stand where given.

#include <vector>

#include "games/racing/presentation/RaceCameraContext.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"

namespace Games::HorseRacing::Testing {

struct CameraFixture {
    TrackPath path{8, 680};
    Kit::SceneObject& object = Kit::SceneObject::Create("Main Camera");
    Kit::Gfx::Camera& camera = object.AddComponent<Kit::Gfx::Camera>();
    RaceCameraContext context{&camera, &path, 8};

    CameraFixture() { camera.SetAspect(16.0f / 9.0f); }

    // Every runner at its lane centre, at these distances (metres) and speeds.
    void Place(const std::vector<double>& distances, float speed = 0) { Place(context, distances, speed); }
    void Place(RaceCameraContext& into, const std::vector<double>& distances, float speed = 0) const {
        for (size_t lane = 0; lane < into.Horses.size(); ++lane) {
            const double d = distances[lane < distances.size() ? lane : distances.size() - 1];
            const PathSample sample = path.SampleHorse(static_cast<int32_t>(lane), d);
            into.Horses[lane] = {
                static_cast<int32_t>(lane) + 1, sample.Position, sample.Forward, d, speed, sample.S};
        }
    }
};

}  // namespace Games::HorseRacing::Testing
