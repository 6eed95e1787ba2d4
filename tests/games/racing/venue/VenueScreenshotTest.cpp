/*
 * Renders the built venue through OpenGL at the Low and High levels, from a seat in the stand and
 * from high above, and checks colours and draw calls in the four frames. Light, camera and shadow
 * distance are set up once and shared, so only the level and the view change between frames. For
 * each level the venue is built, drawn from both places and destroyed again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "games/racing/venue/CurvedTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/Image.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

struct View {
    const char* name;
    Vector3 position, target;
};

// A point outside the picture fails the test and returns black, which is neither sandy nor
// greenish. EXPECT does not stop the function, so the same condition is tested again before the
// pixel is read. Written as a negated range, it also rejects NaN.
std::array<int, 4> At(const Kit::Image& frame, const Kit::Gfx::Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(frame.width) &&
                s.y < static_cast<float>(frame.height))
        << "off the frame";
    if (!(s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(frame.width) &&
          s.y < static_cast<float>(frame.height)))
        return {0, 0, 0, 0};
    const uint8_t* p = frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    return {p[0], p[1], p[2], p[3]};
}

bool Greenish(std::array<int, 4> p) { return p[1] > p[0] + 10 && p[1] > p[2] + 10; }
// Red must lead blue clearly and not fall below green: (150, 125, 95) passes, a grey (120, 120,
// 120) does not.
bool Sandy(std::array<int, 4> p) { return p[0] > p[2] + 25 && p[0] >= p[1] && p[0] > 100; }

TEST(VenueScreenshotTest, TheBuiltVenueFromTheStandAndFromAbove) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.62f, 0.72f, 1}, {0.42f, 0.44f, 0.42f, 1},
                                                 {0.25f, 0.24f, 0.2f, 1});
    // The High distance is used for both levels, so the shadows do not differ between them for
    // that reason.
    Kit::Gfx::RenderQuality::SetShadowDistance(PresentationQuality::ShadowDistance(PresentationLevel::High));
    auto& sun = Kit::SceneObject::Create("Sun");
    // The light points down and toward negative z. The vector is normalised first because its
    // length is about 1.03.
    sun.Transform().SetRotation(Kit::Quaternion::LookRotation(Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
    auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
    light.SetIntensity(1.6f);
    light.SetColor({1, 0.96f, 0.88f, 1});
    light.SetShadows(Kit::Gfx::LightShadows::Soft);
    auto& cameraObject = Kit::SceneObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
    camera.SetFarClipPlane(1200);
    camera.SetFieldOfView(55);

    const TrackPath path(8, 680);
    const View views[] = {
        {"stand", {-8, 10.5f, -54}, {22, 0, -8}},
        {"above", {0, 175, -130}, {0, 0, 0}},
    };
    for (PresentationLevel level : {PresentationLevel::Low, PresentationLevel::High}) {
        // The level has to be set before the build, which reads it.
        PresentationQuality::Override(level);
        auto& world = Kit::SceneObject::Create("RaceWorld");
        const CurvedTrackInfo info = CurvedTrackBuilder::Build(path, nullptr, world.Transform());
        for (const View& view : views) {
            // Names the view and level in failure messages, since the same checks run four times.
            SCOPED_TRACE(std::string(view.name) + (level == PresentationLevel::Low ? " low" : " high"));
            cameraObject.Transform().SetPosition(view.position);
            cameraObject.Transform().LookAt(view.target);
            Kit::Gfx::Graphics::RenderFrame();
            const Kit::Image frame = Kit::Gfx::Graphics::CaptureFrame();
            // Drawing again with nothing changed must give the same bytes, so a picture does not
            // depend on the frame before it.
            Kit::Gfx::Graphics::RenderFrame();
            EXPECT_EQ(Kit::Gfx::Graphics::CaptureFrame().pixels, frame.pixels);
            // With the variable set, each pass writes its own file, such as venue-stand-low.png,
            // and the test result stays the same.
            if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
                frame.WritePng(std::string(dir) + "/venue-" + view.name +
                               (level == PresentationLevel::Low ? "-low" : "-high") + ".png");
            // Dirt on the home straight and into the first turn, green in the infield.
            for (float s : {58.0f, 66.0f, 85.0f}) {
                const auto p = At(frame, camera, path.PointAtS(s, 2.25f));
                EXPECT_TRUE(Sandy(p)) << s << ": " << p[0] << "," << p[1] << "," << p[2];
            }
            const auto infield = At(frame, camera, {10, 0, 5});
            EXPECT_TRUE(Greenish(infield)) << infield[0] << "," << infield[1] << "," << infield[2];
            // The statistics belong to the second of the two identical frames.
            EXPECT_LT(Kit::Gfx::Graphics::Stats().drawCalls, 150);
        }
        // Without this the Low venue would still be in the scene and be drawn together with the
        // High one.
        Kit::SceneObject::DestroyImmediate(world);
    }
}

}  // namespace
