// CPU time to build and submit one frame of 300 draws holding 200,000 vertices, with the GL
// renderer on the offscreen context (llvmpipe here) and with the null renderer.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/Renderer.h"

namespace {

using namespace Kit;
using namespace Kit::Gfx;

// A grid mesh of about `vertices` vertices.
std::shared_ptr<Mesh> Grid(int vertices) {
    // Rounds up to a full square, so the mesh never has fewer vertices than asked for: 667 has a
    // root of about 25.8, which gives side 26 and 676 vertices.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(vertices))));
    auto mesh = Mesh::Create("grid");
    std::vector<Vector3> p, n;
    std::vector<uint32_t> idx;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            p.push_back({x / static_cast<float>(side) - 0.5f, 0, z / static_cast<float>(side) - 0.5f});
            n.push_back({0, 1, 0});
        }
    // The last row and column start no cell: side 26 gives 25 x 25 cells of two triangles, 3,750
    // indices.
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(z * side + x);
            // Both triangles run in the same direction round the cell, so that their faces agree
            // with the upward normals. The two middle corners are shared along the diagonal.
            idx.insert(idx.end(), {a, a + static_cast<uint32_t>(side), a + 1, a + 1,
                                   a + static_cast<uint32_t>(side), a + static_cast<uint32_t>(side) + 1});
        }
    mesh->SetVertices(p);
    mesh->SetNormals(n);
    mesh->SetTriangles(idx);
    return mesh;
}

void BuildScene() {
    SceneObject& cam = SceneObject::Create("Camera");
    cam.Transform().SetPosition({0, 12, -22});
    cam.Transform().LookAt({0, 0, 0});
    cam.AddComponent<Camera>();
    SceneObject& sun = SceneObject::Create("Sun");
    sun.Transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>().SetShadows(LightShadows::Soft);
    auto mesh = Grid(667);  // 26 x 26: 300 copies hold 202,800 vertices
    std::vector<std::shared_ptr<Material>> materials;
    for (int m = 0; m < 12; ++m) {
        auto mat = Material::Create(ShaderModel::Lit, "m" + std::to_string(m));
        mat->SetBaseColor({0.2f + 0.05f * m, 0.5f, 0.7f});
        materials.push_back(mat);
    }
    for (int i = 0; i < 300; ++i) {
        SceneObject& o = SceneObject::Create("Object");
        // Twenty columns from x = -10 to 9 and fifteen rows from z = -7 to 7, roughly centred on
        // the point the camera looks at.
        o.Transform().SetPosition({static_cast<float>(i % 20) - 10.0f, 0, static_cast<float>(i / 20) - 7.0f});
        // The grid is built lying flat; this stands it upright.
        o.Transform().SetEulerAngles({-90, 0, 0});
        // Materials go round in turn, 25 objects each, so objects created one after another never
        // share one, while the mesh is the same for all.
        o.AddComponent<MeshRenderer>(mesh, materials[static_cast<size_t>(i) % materials.size()]);
    }
}

void BM_SubmitFrameGl(benchmark::State& state) {
    StaticResets::RunAll();
    // The GL renderer needs a current context, so this comes before Graphics::Start; a machine
    // that can't give one reports the case as skipped.
    if (!GlContext::Create({.width = 1280, .height = 720})) {
        state.SkipWithError("no GL context");
        return;
    }
    Graphics::Start(BackendKind::Gl);
    BuildScene();
    // One untimed frame takes the first-use work, such as uploading the mesh, and glFinish waits
    // until it is done, so that none of it runs into the first timed frame.
    Graphics::RenderFrame();
    glFinish();
    for (auto _ : state) {
        Graphics::RenderFrame();
        // Waiting here, off the clock, also keeps a backlog of earlier frames from holding up the
        // next submission.
        state.PauseTiming();
        glFinish();  // the GPU's (llvmpipe's) work is not the submission's
        state.ResumeTiming();
    }
    // Read after the loop, so these are the last frame's figures and not sums over the run.
    state.counters["draws"] = Graphics::Stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(Graphics::Stats().vertices);
    StaticResets::RunAll();
}
// Measured by wall clock, so time the calling thread spends waiting inside RenderFrame counts too.
BENCHMARK(BM_SubmitFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene without a GL context. There is no warm-up frame, so the first frame's extra work
// is within the timing.
void BM_SubmitFrameNull(benchmark::State& state) {
    StaticResets::RunAll();
    Graphics::Start(BackendKind::Null);
    BuildScene();
    for (auto _ : state) Graphics::RenderFrame();
    state.counters["draws"] = Graphics::Stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(Graphics::Stats().vertices);
    StaticResets::RunAll();
}
BENCHMARK(BM_SubmitFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
