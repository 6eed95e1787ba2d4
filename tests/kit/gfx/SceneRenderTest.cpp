#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "kit/core/Redraw.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"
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
        if (n.z < -0.5f)
            colors.push_back(Color::Red());  // -z
        else if (n.z > 0.5f)
            colors.push_back(Color::Green());  // +z
        else if (n.x > 0.5f)
            colors.push_back(Color::Blue());  // +x
        else if (n.x < -0.5f)
            colors.push_back(Color::Yellow());  // -x
        else if (n.y > 0.5f)
            colors.push_back(Color::White());  // +y
        else
            colors.push_back(Color::Magenta());  // -y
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
        {{0, 4, 0.01f}, {255, 255, 255}}, {{0, -4, 0.01f}, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        Camera::Main()->Transform().SetPosition(c.camera);
        Camera::Main()->Transform().LookAt({0, 0, 0});
        Graphics::RenderFrame();
        const Image frame = Graphics::CaptureFrame();
        ASSERT_EQ(frame.width, 64);
        EXPECT_TRUE(Near(PixelAt(frame, 32, 32), c.expected))
            << "from " << c.camera.x << "," << c.camera.y << "," << c.camera.z << " got "
            << PixelAt(frame, 32, 32)[0] << "," << PixelAt(frame, 32, 32)[1] << ","
            << PixelAt(frame, 32, 32)[2];
        EXPECT_TRUE(Near(PixelAt(frame, 2, 2), {0, 0, 0}));  // the clear colour round the box
    }
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
}

// Warming readies what a cover hides: the loading overlay lies over the scene while it warms.
// A flat and a lit cube under an opaque cover, as a scene warms under the loading overlay.
void FlatAndLitUnderACover() {
    Testing::MakeCamera({0, 0, -4}, {0, 0, 0});
    SceneObject::Create("Flat").AddComponent<MeshRenderer>(ColouredCube(),
                                                           Material::Create(ShaderModel::Unlit));
    SceneObject& lit = SceneObject::Create("Lit");
    lit.Transform().SetPosition({1.5f, 0, 0});
    lit.AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Cube),
                                   Material::Create(ShaderModel::Lit));
    Graphics::SetCoveredQuery([] { return true; });
    Redraw::DecideFrame();
}

TEST(SceneRenderTest, WarmingUnderAnOpaqueCoverStillReadiesTheHiddenScene) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    FlatAndLitUnderACover();
    ASSERT_TRUE(Graphics::SceneCovered());
    // No time given: one state a call, the others left cold for the next ones.
    int cold = Graphics::WarmUp(0);
    EXPECT_GE(cold, 1);
    for (int call = 0; call < 8 && cold > 0; ++call) {
        const int left = Graphics::WarmUp(0);
        EXPECT_EQ(left, cold - 1);
        cold = left;
    }
    EXPECT_EQ(cold, 0);
    Graphics::SetCoveredQuery(nullptr);
}

// Making the scene's targets (and touching their memory) is a step of its own: even a call with
// time to spare stops after it, and the states follow in the next calls.
TEST(SceneRenderTest, WarmingMakesTheTargetsInACallOfTheirOwn) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    FlatAndLitUnderACover();
    const double plenty = 60'000;
    EXPECT_GE(Graphics::WarmUp(plenty), 2);  // both states still cold, the targets made
    int calls = 1, cold = 1;
    while (cold > 0 && calls < 4) cold = Graphics::WarmUp(plenty), ++calls;
    EXPECT_EQ(cold, 0);
    EXPECT_LE(calls, 3);  // at most the shadow map's own step before the states
    Graphics::SetCoveredQuery(nullptr);
}

TEST(SceneRenderTest, RenderScaleAndMultisamplingKeepTheFrameSizeAndPicture) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    Testing::MakeCamera({0, 0, -4}, {0, 0, 0});
    SceneObject::Create("Box").AddComponent<MeshRenderer>(ColouredCube(),
                                                          Material::Create(ShaderModel::Unlit));
    for (const auto& [scale, samples] : {std::pair{0.5f, 1}, std::pair{1.0f, 4}, std::pair{1.5f, 2}}) {
        RenderQuality::SetRenderScale(scale);
        RenderQuality::SetMsaaSamples(samples);
        Graphics::RenderFrame();
        const Image frame = Graphics::CaptureFrame();
        ASSERT_EQ(frame.width, 64);
        ASSERT_EQ(frame.height, 64);
        EXPECT_TRUE(Near(PixelAt(frame, 32, 32), {255, 0, 0})) << scale << " x" << samples;
        EXPECT_TRUE(Near(PixelAt(frame, 2, 2), {0, 0, 0}));
    }
}

TEST(SceneRenderTest, ThirtyTwoBitIndicesReachVerticesBeyondSixteenBits) {
    // 70,000 vertices, the only triangle in view made of the last three: a 16-bit index buffer
    // would wrap them onto vertices far outside the frame.
    std::vector<Vector3> positions(70000, Vector3{100, 100, 100});
    positions[69997] = {-1, -1, 0};
    positions[69998] = {0, 1, 0};
    positions[69999] = {1, -1, 0};
    auto mesh = Mesh::Create("Wide");
    mesh->SetIndexFormat(IndexFormat::UInt32);
    mesh->SetVertices(positions);
    mesh->SetColors(std::vector<Color>(70000, Color::Green()));
    mesh->SetTriangles({69997, 69998, 69999, 0, 1, 2});
    Testing::MakeCamera({0, 0, -4}, {0, 0, 0});
    SceneObject::Create("Wide").AddComponent<MeshRenderer>(mesh, Material::Create(ShaderModel::Unlit));

    Graphics::SetScreenSize(64, 64);
    Graphics::Start(BackendKind::Null);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().triangles, 2);
    EXPECT_EQ(Graphics::Stats().vertices, 70000);

    ASSERT_TRUE(Testing::StartGl(64, 64));
    Graphics::RenderFrame();
    const Image frame = Graphics::CaptureFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 32, 28), {0, 255, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 2, 62), {0, 0, 0}));
}

TEST(SceneRenderTest, TexturesUploadedInTheirFirstFrameLandOnTheirOwnUnits) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    Testing::MakeCamera({0, 0, -4}, {0, 0, 0});
    SceneObject::Create("Sun").AddComponent<Light>(LightType::Directional).SetIntensity(1.5f);
    // Both textures are new: the normal map's upload must not take the base map's unit.
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const std::vector<uint8_t> flat = {128, 128, 255, 255, 128, 128, 255, 255,
                                       128, 128, 255, 255, 128, 128, 255, 255};
    auto material = Material::Create(ShaderModel::Lit, "Bumped");
    material->SetFloat("_Smoothness", 0);
    material->SetBaseMap(Texture::FromPixels(2, 2, red));
    material->SetTexture("_BumpMap", Texture::FromPixels(2, 2, flat, {.linear = true}));
    SceneObject::Create("Quad").AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Quad),
                                                           material);
    Graphics::RenderFrame();
    const auto centre = PixelAt(Graphics::CaptureFrame(), 32, 32);
    EXPECT_GT(centre[0], centre[2] + 60) << centre[0] << "," << centre[1] << "," << centre[2];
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

namespace Kit::Gfx {
namespace {

TEST(CameraStackTest, OverlaysDrawAfterTheirBaseAndLayersCull) {
    Graphics::Start(BackendKind::Null);
    auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto material = Material::Create(ShaderModel::Unlit);
    SceneObject& world = SceneObject::Create("World");
    world.Transform().SetPosition({0, 0, 5});
    world.AddComponent<MeshRenderer>(mesh, material);
    SceneObject& fx = SceneObject::Create("Fx");
    fx.Transform().SetPosition({0, 0, 5});
    fx.AddComponent<MeshRenderer>(mesh, material).SetLayer(5);
    SceneObject& behind = SceneObject::Create("Behind");
    behind.Transform().SetPosition({0, 0, -5});  // outside the view: culled
    behind.AddComponent<MeshRenderer>(mesh, material);

    Camera& base = SceneObject::Create("Base").AddComponent<Camera>();
    base.SetCullingMask(~(1u << 5));
    Camera& overlay = SceneObject::Create("Overlay").AddComponent<Camera>();
    overlay.SetRenderType(CameraType::Overlay);
    overlay.SetCullingMask(1u << 5);
    overlay.SetDepth(-10);  // depth orders base cameras only; an overlay follows its base
    base.AddToStack(overlay);

    Graphics::RenderFrame();
    const auto& passes = Graphics::LastPasses();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_FALSE(passes[0].view.overlay);
    EXPECT_TRUE(passes[1].view.overlay);
    ASSERT_EQ(passes[0].opaque.size(), 1u);
    EXPECT_EQ(passes[0].opaque[0].model(0, 3), 0.0f);
    ASSERT_EQ(passes[1].opaque.size(), 1u);
    EXPECT_EQ(Graphics::Stats().cameras, 2);
    EXPECT_EQ(Graphics::Stats().drawCalls, 2);

    // An overlay that no base lists is not drawn.
    base.RemoveFromStack(overlay);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastPasses().size(), 1u);
}

TEST(RenderSettingsTest, CaptureAndRestorePutEveryValueBack) {
    const auto quality = RenderQuality::Capture();
    RenderQuality::SetRenderScale(0.5f);
    RenderQuality::SetMsaaSamples(3);
    RenderQuality::SetShadowDistance(-4);
    EXPECT_EQ(RenderQuality::MsaaSamples(), 2);
    EXPECT_EQ(RenderQuality::ShadowDistance(), 0.0f);
    RenderQuality::Restore(quality);
    EXPECT_EQ(RenderQuality::RenderScale(), 1.0f);
    EXPECT_EQ(RenderQuality::MsaaSamples(), quality.msaaSamples);
}

}  // namespace
}  // namespace Kit::Gfx
