#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "kit/gfx/Renderer.h"

namespace Kit::Gfx {
namespace {

using Testing::Near;
using Testing::PixelAt;

// A unit cube whose six faces carry six vertex colours, drawn unlit: what shows at the centre
// tells which face the camera sees.
std::shared_ptr<Mesh> ColouredCube() {
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::vector<Color> colors;
    for (const Vector3& n : cube->Normals()) {
        if (n.z < -0.5f) colors.push_back(Color::Red());          // -z
        else if (n.z > 0.5f) colors.push_back(Color::Green());    // +z
        else if (n.x > 0.5f) colors.push_back(Color::Blue());     // +x
        else if (n.x < -0.5f) colors.push_back(Color::Yellow());  // -x
        else if (n.y > 0.5f) colors.push_back(Color::White());    // +y
        else colors.push_back(Color::Magenta());                  // -y
    }
    cube->SetColors(colors);
    return cube;
}

TEST(SceneRenderTest, BoxSeenFromOutsideShowsItsNearFaces) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    Testing::MakeCamera({0, 0, -4}, {0, 0, 0});
    SceneObject& box = SceneObject::Create("Box");
    box.AddComponent<MeshRenderer>(ColouredCube(), Material::Create(ShaderModel::Unlit, "Unlit"));

    struct Case {
        Vector3 camera;
        std::array<int, 3> expected;
    };
    const Case cases[] = {
        {{0, 0, -4}, {255, 0, 0}},    // looking along +z at the -z face
        {{0, 0, 4}, {0, 255, 0}},     // from +z
        {{4, 0, 0}, {0, 0, 255}},     // from +x
        {{-4, 0, 0}, {255, 235, 4}},  // from -x
        {{0, 4, 0.01f}, {255, 255, 255}},
        {{0, -4, 0.01f}, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        Camera::Main()->Transform().SetPosition(c.camera);
        Camera::Main()->Transform().LookAt({0, 0, 0});
        Graphics::RenderFrame();
        const Image frame = Graphics::CaptureFrame();
        ASSERT_EQ(frame.width, 64);
        EXPECT_TRUE(Near(PixelAt(frame, 32, 32), c.expected))
            << "from " << c.camera.x << "," << c.camera.y << "," << c.camera.z << " got " << PixelAt(frame, 32, 32)[0]
            << "," << PixelAt(frame, 32, 32)[1] << "," << PixelAt(frame, 32, 32)[2];
        EXPECT_TRUE(Near(PixelAt(frame, 2, 2), {0, 0, 0}));  // the clear colour round the box
    }
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
}

TEST(SceneRenderTest, ScreenPositionsPutTheWorldOriginAtTheCentre) {
    Graphics::SetScreenSize(200, 100);
    Camera& camera = Testing::MakeCamera({0, 0, -10}, {0, 0, 0});
    const Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 100.0f, 1e-3);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4);
    // x right and y up on screen match the world when looking along +z.
    const Vector3 rightUp = camera.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(rightUp.x, 100.0f);
    EXPECT_GT(rightUp.y, 50.0f);
    const Vector3 back = camera.ScreenToWorldPoint(rightUp);
    EXPECT_NEAR(back.x, 1.0f, 1e-3);
    EXPECT_NEAR(back.y, 1.0f, 1e-3);
    EXPECT_NEAR(back.z, 0.0f, 1e-3);
}

}  // namespace
}  // namespace Kit::Gfx
