// The cameras keep the race in the picture: through the pinned races, from the stalls to the end
// of the pull-up, the followed runner projects inside the view of each camera, no camera stands in
// the starting gate or looks at its runner through the gate's bars, and the pulled-up field stays
// out of the gate; the broadcast keeps the whole field large in the middle of the view, upright with
// the track, not the sky or bare track, filling the rest. On the null
// renderer, in a landscape and an upright screen's shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/MainRaceCameraMode.h"
#include "games/racing/venue/TrackFrame.h"
#include "tests/games/racing/presentation/RaceShowFixture.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::RaceShow;
using K = RaceCameraKind;
using Kit::Vector3;

// The starting gate in the frame of the start line (across, height, along): stalls from 3.5 behind
// the line to 0.3 past it, across the track and its outer posts, 2.2 high.
struct GateBox {
    TrackFrame frame;
    float halfWidth;
    static constexpr float Back = -3.6f, Front = 0.4f, Top = 2.25f;

    explicit GateBox(const TrackPath& path)
        : frame(path, path.StartS()), halfWidth(path.TrackWidth() / 2 + 0.2f) {}

    Vector3 Local(Vector3 p) const {
        const Vector3 d = p - frame.A;
        return {Vector3::Dot(d, frame.R), Vector3::Dot(d, frame.U), Vector3::Dot(d, frame.F)};
    }
    bool Inside(Vector3 world) const {
        const Vector3 l = Local(world);
        return std::abs(l.x) < halfWidth && l.y < Top && l.z > Back && l.z < Front;
    }
    // Whether the sight line from `eye` to the runner of `lane` at `target` passes through the gate's
    // posts, pads or bars: inside the gate but outside that runner's own stall, which is open only
    // from above.
    bool Blocks(Vector3 eye, Vector3 target, float laneOffset, float laneWidth, bool open) const {
        constexpr int Samples = 96;
        for (int i = 1; i < Samples; ++i) {
            const Vector3 p = eye + (target - eye) * (static_cast<float>(i) / Samples);
            if (!Inside(p)) continue;
            const Vector3 l = Local(p);
            // The stall is open at the top and, once its door has lifted, at the front.
            const bool ownStall =
                std::abs(l.x - laneOffset) < laneWidth / 2 - 0.12f && l.z > -3.4f && (open || l.z < 0.25f);
            if (!ownStall) return true;
        }
        return false;
    }
};

struct Race {
    uint64_t seed;
    int runners;
    int playerLane;
};

// An upright screen is filled across by the field; a wide one by a field strung out along the
// track only as far as the nearest runner allows.
struct Shape {
    const char* name;
    float aspect;
    float fill;
};

// Track between the foot of an upright view and the nearest runner, in track widths.
constexpr float MaxBareTrack = 1.1f;

std::string Moment(double t) { return "t=" + std::to_string(t); }

// The sight line through a point of the view, and where it meets the runners' ground if it does.
Vector3 Sight(const RaceShow& show, float x, float y) {
    const Vector3 eye = show.cameraObject.Transform().Position();
    return (show.camera.ViewportToWorldPoint({x, y, 10}) - eye).Normalized();
}
std::optional<Vector3> OnGround(const RaceShow& show, float x, float y, float ground) {
    const Vector3 eye = show.cameraObject.Transform().Position();
    const Vector3 d = Sight(show, x, y);
    if (d.y > -1e-3f) return std::nullopt;
    return eye + d * ((ground - eye.y) / d.y);
}

// The broadcast's view of the whole field: every runner's feet and head inside the view, the field
// filling at least `fill` of it one way or the other, its middle in the middle third. Upright, the
// thin strip of field leaves most of the tall picture to the track: its top looks down on the
// track, not out at the sky, and its foot shows little bare track behind the field.
// Empty when so; else what is wrong.
std::string BroadcastProblem(const RaceShow& show, float fill, bool upright) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, ground = 0;
    const auto& horses = show.context->Horses;
    for (const auto& horse : horses) {
        ground += horse.Position.y / static_cast<float>(horses.size());
        for (float up : {0.0f, 2.4f}) {
            const Vector3 v = show.camera.WorldToViewportPoint(horse.Position + Vector3{0, up, 0});
            if (v.z <= 0) return "a runner is behind the camera";
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
    }
    const std::string box = " (field from " + std::to_string(x0) + "," + std::to_string(y0) + " to " +
                            std::to_string(x1) + "," + std::to_string(y1) + ")";
    if (x0 < 0 || x1 > 1 || y0 < 0 || y1 > 1) return "a runner is out of the view" + box;
    if (std::max(x1 - x0, y1 - y0) < fill) return "the field is small in the view" + box;
    if ((y0 + y1) / 2 < 0.33f || (y0 + y1) / 2 > 0.67f) return "the field is off the middle" + box;
    if (!upright) return "";
    if (const float down = -Sight(show, 0.5f, 1).y; down < std::sin(15 * 0.01745329f))
        return "the top of the view looks out over the track (" + std::to_string(down) + " down)";
    const std::optional<Vector3> foot = OnGround(show, 0.5f, 0, ground);
    if (!foot) return "the foot of the view misses the ground";
    float bare = 1e9f;
    for (const auto& horse : horses) {
        const Vector3 d = horse.Position - *foot;
        bare = std::min(bare, std::sqrt(d.x * d.x + d.z * d.z));
    }
    if (bare > MaxBareTrack * show.path.TrackWidth())
        return "the lower part is bare track, " + std::to_string(bare) + " to the field" + box;
    return "";
}

TEST(RaceCameraFramingTest, EveryCameraKeepsTheFollowedRunnerInViewAndClearOfTheGate) {
    constexpr Race races[] = {{20240601, 8, 2}, {7, 10, 9}};
    constexpr Shape shapes[] = {{"landscape", 16.0f / 9.0f, 0.22f}, {"upright", 9.0f / 19.5f, 0.45f}};
    // The horses' cameras, and the dog race's lower, closer broadcast (games/dogracing DogCameraSet).
    struct Camera {
        K kind;
        std::shared_ptr<IRaceCameraMode> mode;
    };
    const Camera cameras[] = {{K::MainRace, nullptr},
                              {K::HorseFollow, nullptr},
                              {K::Finish, nullptr},
                              {K::MainRace, std::make_shared<MainRaceCameraMode>(25.0f, 5.0f, 0.28f)}};
    for (const Race& race : races)
        for (const Shape& shape : shapes)
            for (const Camera& camera : cameras) {
                const K kind = camera.kind;
                SCOPED_TRACE("seed " + std::to_string(race.seed) + " " + shape.name + " camera " +
                             std::to_string(static_cast<int>(kind)) + (camera.mode ? " (dogs)" : ""));
                Kit::SceneObject::DestroySceneObjects();
                RaceShow show(race.seed, race.runners, true, race.playerLane);
                show.camera.SetAspect(shape.aspect);
                const GateBox gate(show.path);
                show.rig.SetTransitionScale(0);
                if (camera.mode) show.rig.Register(camera.mode);
                ASSERT_TRUE(show.rig.SetMode(kind));
                const double end = show.playback.Duration() + show.playback.SettleDuration();
                int failures = 0;
                // Two seconds in the stalls, then the race and the pull-up at 30 frames a second;
                // every fifth of a second is looked at.
                int frame = 0;
                for (double t = -2; t <= end && failures < 3; t += 1 / 30.0, ++frame) {
                    show.Show(std::max(t, 0.0), 1 / 30.0f);
                    if (frame % 6 != 0) continue;
                    const Vector3 eye = show.cameraObject.Transform().Position();
                    // The finish camera's subject is the front of the race, then the winner; the others
                    // follow the runner.
                    const int front = show.context->WinnerHasCrossed() ? show.context->WinnerLane
                                                                       : show.context->LeaderIndex();
                    const int subject = kind == K::Finish ? front : race.playerLane;
                    const Vector3 runner =
                        show.context->Horses[static_cast<size_t>(subject)].Position + Vector3{0, 1.2f, 0};
                    const Vector3 v = show.camera.WorldToViewportPoint(runner);
                    const bool inView = v.z > 0 && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
                    EXPECT_TRUE(inView) << Moment(t) << ": the runner framed is at " << v.x << "," << v.y
                                        << " (depth " << v.z << ")";
                    EXPECT_FALSE(gate.Inside(eye)) << Moment(t) << ": the camera stands in the gate";
                    // The chase camera looks along its runner's lane: nothing of the gate may
                    // stand in that line. The others frame the field from wide and high.
                    const bool blocked =
                        kind == K::HorseFollow &&
                        gate.Blocks(eye, runner, show.path.LaneOffset(subject), show.path.LaneWidth(),
                                    t > StartingGateState::OpenSeconds);
                    EXPECT_FALSE(blocked)
                        << Moment(t) << ": the gate stands between the camera and the runner";
                    // Once the broadcast has settled on the moving field it keeps it whole and large.
                    const std::string broadcast = kind == K::MainRace && t >= 1
                                                      ? BroadcastProblem(show, shape.fill, shape.aspect < 1)
                                                      : "";
                    EXPECT_EQ(broadcast, "") << Moment(t);
                    if (!inView || gate.Inside(eye) || blocked || !broadcast.empty()) ++failures;
                }
            }
}

TEST(RaceCameraFramingTest, ThePulledUpFieldStaysOutOfTheGate) {
    for (const Race& race : {Race{20240601, 8, 2}, Race{7, 10, 9}}) {
        SCOPED_TRACE("seed " + std::to_string(race.seed));
        Kit::SceneObject::DestroySceneObjects();
        RaceShow show(race.seed, race.runners, true, race.playerLane);
        const GateBox gate(show.path);
        const double finish = show.playback.Duration();
        const double end = finish + show.playback.SettleDuration();
        show.Play(0, finish, 1 / 30.0f);
        for (double t = finish; t <= end; t += 1 / 30.0) {
            show.Show(t, 1 / 30.0f);
            for (int lane = 0; lane < race.runners; ++lane) {
                const Vector3 at =
                    show.context->Horses[static_cast<size_t>(lane)].Position + Vector3{0, 0.8f, 0};
                ASSERT_FALSE(gate.Inside(at)) << "runner " << lane + 1 << " at " << Moment(t);
            }
        }
    }
}

}  // namespace
