// Culling and sorting 5,000 objects for one camera (null renderer: only the CPU side).
#include <benchmark/benchmark.h>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"

namespace {

using namespace Kit;
using namespace Kit::Gfx;

void BM_Cull5000(benchmark::State& state) {
    StaticResets::RunAll();
    Graphics::Start(BackendKind::Null);
    SceneObject& cam = SceneObject::Create("Camera");
    cam.Transform().SetPosition({0, 5, -60});
    cam.Transform().LookAt({0, 0, 0});
    cam.AddComponent<Camera>().SetFarClipPlane(400);
    auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto material = Material::Create(ShaderModel::Lit);
    // A 100 x 50 field around the camera: about a third in view.
    for (int i = 0; i < 5000; ++i) {
        SceneObject& o = SceneObject::Create("Box");
        o.Transform().SetPosition(
            {static_cast<float>(i % 100) * 3.0f - 150.0f, 0, static_cast<float>(i / 100) * 3.0f - 75.0f});
        o.AddComponent<MeshRenderer>(mesh, material);
    }
    for (auto _ : state) Graphics::RenderFrame();
    state.counters["visible"] = static_cast<double>(Graphics::LastPasses()[0].opaque.size());
    StaticResets::RunAll();
}
BENCHMARK(BM_Cull5000)->Unit(benchmark::kMicrosecond);

}  // namespace
