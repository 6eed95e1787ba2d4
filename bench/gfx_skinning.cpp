// Skinning 10 characters of 40 bones and 6,000 vertices each: the bone palettes the GPU skins
// with (per frame), and the CPU bake of every vertex for comparison.
#include <benchmark/benchmark.h>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace {

using namespace Kit;
using namespace Kit::Gfx;

constexpr int kBones = 40;
constexpr int kVertices = 6000;

// All ten characters share one mesh, but each gets its own material and its own bones. `bones`
// receives one chain per character, root bone first, so that the caller can pose them; the
// returned renderers are in the same order.
std::vector<SkinnedMeshRenderer*> MakeCharacters(std::vector<std::vector<SceneObject*>>& bones) {
    auto mesh = Mesh::Create("body");
    std::vector<Vector3> p(kVertices);
    std::vector<BoneWeight> w(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        // Height runs from 0 to just under 2 in step with the vertex index, the length that 40
        // bones spaced 0.05 apart cover, so each vertex lies beside the bone it follows most.
        p[static_cast<size_t>(i)] = {static_cast<float>(i % 7) * 0.1f,
                                     static_cast<float>(i) / kVertices * 2.0f, 0};
        auto& bw = w[static_cast<size_t>(i)];
        // Gives every bone 150 vertices in a row: vertex 149 gets bone 0, vertex 150 bone 1 and
        // vertex 5999 bone 39.
        const int b = i * kBones / kVertices;
        // Neighbours are clamped at the ends of the chain, so a bone can appear twice: at bone 0
        // the indices are 0, 1, 0 and its share is 0.6 + 0.15. The weights sum to 1 and the fourth
        // slot carries none.
        bw.bone = {b, std::min(b + 1, kBones - 1), std::max(b - 1, 0), 0};
        bw.weight = {0.6f, 0.25f, 0.15f, 0};
    }
    std::vector<uint32_t> idx;
    for (uint32_t i = 0; i + 2 < kVertices; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
    mesh->SetVertices(p);
    mesh->SetBoneWeights(w);
    mesh->SetTriangles(idx);
    std::vector<Matrix4x4> bind(kBones);
    // The inverse of the bone's rest position: 39 steps of 0.05 put the last bone at 1.95, and its
    // bind pose moves by -1.95. The spacing here and in the chain below must change together.
    for (int b = 0; b < kBones; ++b) bind[static_cast<size_t>(b)] = Matrix4x4::Translate({0, -0.05f * b, 0});
    mesh->SetBindPoses(bind);
    std::vector<SkinnedMeshRenderer*> out;
    for (int c = 0; c < 10; ++c) {
        SceneObject& root = SceneObject::Create("Character");
        std::vector<SceneObject*> chain;
        SceneObject* parent = &root;
        std::vector<Kit::Transform*> transforms;
        for (int b = 0; b < kBones; ++b) {
            SceneObject& bone = SceneObject::Create("Bone", parent);
            bone.Transform().SetLocalPosition({0, b == 0 ? 0.0f : 0.05f, 0});
            chain.push_back(&bone);
            transforms.push_back(&bone.Transform());
            parent = &bone;
        }
        auto& r = root.AddComponent<SkinnedMeshRenderer>(mesh, Material::Create());
        // The order must match the bind poses and the indices in the bone weights, which refer to
        // bones by position in this list.
        r.SetBones(transforms);
        out.push_back(&r);
        bones.push_back(chain);
    }
    return out;
}

void BM_SkinPalettes10(benchmark::State& state) {
    StaticResets::RunAll();
    std::vector<std::vector<SceneObject*>> bones;
    auto characters = MakeCharacters(bones);
    float angle = 0;
    for (auto _ : state) {
        // Each bone turns relative to its parent, so the turns add up along the chain. Setting
        // these 400 rotations is inside the timed loop and is part of the reported figure.
        angle += 1.0f;
        // A new pose every frame, as animation gives.
        for (auto& chain : bones)
            for (SceneObject* b : chain)
                b->Transform().SetLocalRotation(Quaternion::Euler(0, 0, angle * 0.01f));
        for (auto* c : characters) benchmark::DoNotOptimize(c->SkinMatrices().data());
    }
    StaticResets::RunAll();
}
BENCHMARK(BM_SkinPalettes10)->Unit(benchmark::kMicrosecond);

void BM_SkinOnCpu10(benchmark::State& state) {
    StaticResets::RunAll();
    std::vector<std::vector<SceneObject*>> bones;
    auto characters = MakeCharacters(bones);
    // No bone moves here, so the time is that of the bake alone, with the characters in their rest
    // pose.
    for (auto _ : state)
        for (auto* c : characters) benchmark::DoNotOptimize(c->BakeWorldPositions().data());
    StaticResets::RunAll();
}
BENCHMARK(BM_SkinOnCpu10)->Unit(benchmark::kMicrosecond);

}  // namespace
