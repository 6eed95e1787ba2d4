#pragma once
// SkinnedMeshRenderer: a mesh deformed by bones (scene transforms) with up to four weights per
// vertex, skinned on the GPU, plus blend shapes (weights 0 to 100, applied on the CPU before
// skinning). Culling uses fixed local bounds around the root bone.

#include <memory>
#include <vector>

#include "kit/core/SceneObject.h"
#include "kit/gfx/Renderer.h"

namespace Kit::Gfx {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // One transform per bind pose, in the mesh's bone order.
    void SetBones(const std::vector<Kit::Transform*>& bones);
    std::vector<Kit::Transform*> Bones() const;
    Kit::Transform* RootBone() const;
    void SetRootBone(Kit::Transform* root);
    // Bounds relative to the root bone (or this object without one); set, not computed per frame.
    const Bounds& LocalBounds() const { return localBounds_; }
    void SetLocalBounds(const Bounds& bounds) { localBounds_ = bounds; }

    // 0..100; -1 index or out of range is ignored.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // Bone world matrix times bind pose, per bone (what the GPU skins with).
    const std::vector<Matrix4x4>& SkinMatrices();
    // Skins the mesh on the CPU into world positions (tests, picking).
    std::vector<Vector3> BakeWorldPositions();

    Bounds WorldBounds() const override;
    void Collect(const CameraContext& camera, std::vector<DrawItem>& out) override;

protected:
    void FoldOwnState(StateHash& hash) const override;

private:
    const Mesh* ShapedMesh();

    std::shared_ptr<Mesh> mesh_;
    std::vector<Weak<SceneObject>> bones_;
    Weak<SceneObject> rootBone_;
    Bounds localBounds_{{0, 0, 0}, {1, 1, 1}};
    std::vector<float> shapeWeights_;
    std::vector<Matrix4x4> palette_;
    std::unique_ptr<Mesh> shaped_;  // the mesh with blend shapes applied
    std::vector<float> shapedWeights_;
    uint64_t shapedVersion_ = 0;
};

}  // namespace Kit::Gfx
