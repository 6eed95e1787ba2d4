/*
 * Builds the night stadium at low and high quality, renders it from four viewpoints through a GL
 * backend and checks the captured pixels. One camera and one track path serve both passes, while
 * the world is built and destroyed once for each level. For each view the camera is moved, a frame
 * is rendered and then captured, so pixels and statistics belong to that view. The colour checks
 * are made from the stand only; the limit on draw calls holds for every view.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "games/dogracing/venue/DogNight.h"
#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/core/Image.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::PresentationLevel;
using Games::HorseRacing::PresentationQuality;
using Kit::Vector3;

struct View {
    const char* name;
    Vector3 position, target;
};

// Reads the pixel that a world point projects to. A point behind the camera can still get x and y
// within the frame, so z must be positive too. When the point is outside, the expectation fails
// and black is returned, which keeps the read within the image and lets the test go on.
std::array<int, 3> At(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    const bool inside = s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(frame.width) &&
                        s.y < static_cast<float>(frame.height) && s.z > 0;
    EXPECT_TRUE(inside) << "off the frame";
    if (!inside) return {0, 0, 0};
    const uint8_t* p = frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    return {p[0], p[1], p[2]};
}

int Brightness(std::array<int, 3> p) { return (p[0] + p[1] + p[2]) / 3; }

TEST(DogStadiumScreenshotTest, TheFloodlitStadiumAtNight) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 960, .height = 540}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    auto& cameraObject = Kit::SceneObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetFarClipPlane(1200);
    camera.SetFieldOfView(55);
    DogNight::Apply(&camera);

    const TrackPath path = DogTrackBuilder::CreatePath(390);
    const Vector3 boxes = path.PointAtS(path.StartS(), 0);
    const View views[] = {
        {"stand", {-22, 7, -52}, {40, 0, -37}},
        {"boxes", boxes + Vector3{-6, 3.2f, 5}, boxes + Vector3{0, 0.8f, 0}},
        {"above", {0, 190, -210}, {0, 0, 10}},
        {"turn", {60, 6, -20}, {100, 0, 10}},
    };
    for (PresentationLevel level : {PresentationLevel::Low, PresentationLevel::High}) {
        // The level is set before the build, so the geometry is made for the level its frames are
        // tagged with.
        PresentationQuality::Override(level);
        auto& world = Kit::SceneObject::Create("RaceWorld");
        DogTrackBuilder::Build(path, &DogNight::Theme(), world.Transform(), DogNight::LampMaterial());
        for (const View& view : views) {
            const std::string tag =
                std::string(view.name) + (level == PresentationLevel::Low ? "-low" : "-high");
            SCOPED_TRACE(tag);
            cameraObject.Transform().SetPosition(view.position);
            cameraObject.Transform().LookAt(view.target);
            Kit::Gfx::Graphics::RenderFrame();
            const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
            if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
                frame.WritePng(std::string(dir) + "/dog-stadium-" + tag + ".png");
            if (std::string(view.name) == "stand") {
                // Floodlit sand is bright and warm; the night sky above the city is dark.
                const auto sand = At(frame, camera, path.PointAtS(60, 0));
                EXPECT_GT(Brightness(sand), 90) << sand[0] << "," << sand[1] << "," << sand[2];
                EXPECT_GT(sand[0], sand[2]);
                // Rows count up from the bottom, as the screen points do, so row 536 of 540 lies
                // just under the top edge.
                const auto* top = frame.Pixel(frame.width / 2, frame.height - 4);
                EXPECT_LT((top[0] + top[1] + top[2]) / 3, 40);
            }
            EXPECT_LT(Kit::Gfx::Graphics::Stats().drawCalls, 150);
        }
        // Both passes share one scene, so the first stadium has to go at once or it would show in
        // the second pass's frames.
        Kit::SceneObject::DestroyImmediate(world);
    }
}

}  // namespace
