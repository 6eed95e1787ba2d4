/*
 * Turns a shared mesh, its bones and its blend-shape weights into draw items. Collect first asks
 * ShapedMesh for the mesh with blend shapes applied, then SkinMatrices for one matrix per bind
 * pose, and hands out pointers to both. Those results live in this object and are overwritten by
 * later calls, so the items must be used before the mesh, weights or palette change.
 * BakeWorldPositions follows the same two steps but finishes the skinning on the CPU.
 */
#include "kit/gfx/SkinnedMeshRenderer.h"

#include <algorithm>

#include "kit/core/SceneObject.h"

namespace Kit::Gfx {

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    SetSharedMesh(std::move(mesh));
    if (material) SetSharedMaterial(std::move(material));
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // The new mesh may have other shapes, so old weights are dropped and start again at zero. This
    // also keeps the array as long as the shape count, which ShapedMesh relies on when it indexes
    // by shape.
    shapeWeights_.assign(mesh_ ? static_cast<size_t>(mesh_->BlendShapeCount()) : 0, 0.0f);
    // The cache check compares version numbers, not meshes, and two meshes may have the same
    // version.
    shaped_.reset();
    // This replaces bounds set earlier with SetLocalBounds, so set custom bounds after the mesh. A
    // null mesh leaves the old ones.
    if (mesh_) localBounds_ = mesh_->GetBounds();
}

void SkinnedMeshRenderer::SetBones(const std::vector<Kit::Transform*>& bones) {
    bones_.clear();
    // Null entries are kept, because a bone's position in the list has to match its bind pose.
    for (Kit::Transform* t : bones) bones_.emplace_back(t ? &t->Owner() : nullptr);
}

std::vector<Kit::Transform*> SkinnedMeshRenderer::Bones() const {
    std::vector<Kit::Transform*> out;
    for (const auto& b : bones_) out.push_back(b ? &b->Transform() : nullptr);
    return out;
}

Kit::Transform* SkinnedMeshRenderer::RootBone() const {
    return rootBone_ ? &rootBone_->Transform() : nullptr;
}
void SkinnedMeshRenderer::SetRootBone(Kit::Transform* root) {
    rootBone_ = Weak<SceneObject>(root ? &root->Owner() : nullptr);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= shapeWeights_.size()) return 0.0f;
    return shapeWeights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || static_cast<size_t>(index) >= shapeWeights_.size()) return;
    shapeWeights_[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::SkinMatrices() {
    // The bind poses set the palette's size, not the bone list: extra bones are ignored and
    // missing ones use the renderer's matrix.
    const size_t n = mesh_ ? mesh_->BindPoses().size() : 0;
    palette_.resize(n);
    const Matrix4x4& self = Transform().LocalToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
        // A missing bone stays at the renderer's own pose.
        const Matrix4x4& world =
            i < bones_.size() && bones_[i] ? bones_[i]->Transform().LocalToWorldMatrix() : self;
        // Reading right to left, the bind pose takes a vertex from mesh space to bone space, then
        // the bone's matrix takes it to the world.
        palette_[i] = world * mesh_->BindPoses()[i];
    }
    return palette_;
}

const Mesh* SkinnedMeshRenderer::ShapedMesh() {
    if (!mesh_) return nullptr;
    const bool anyWeight =
        std::any_of(shapeWeights_.begin(), shapeWeights_.end(), [](float w) { return w > 0.0f; });
    // With all weights at zero the shared mesh itself is used, with no copy made.
    if (!anyWeight) return mesh_.get();
    // The copy is rebuilt when a weight or the source mesh has changed; moving bones leave it
    // valid.
    if (shaped_ && shapedWeights_ == shapeWeights_ && shapedVersion_ == mesh_->Version())
        return shaped_.get();
    if (!shaped_) shaped_ = std::make_unique<Mesh>(mesh_->Name() + " (Shaped)");
    std::vector<Vector3> positions = mesh_->Vertices();
    std::vector<Vector3> normals = mesh_->Normals();
    for (int s = 0; s < mesh_->BlendShapeCount(); ++s) {
        // Weights run to 100, so 25 adds a quarter of the shape's offsets. Several shapes add up,
        // each measured from the unshaped mesh.
        const float w = shapeWeights_[static_cast<size_t>(s)] / 100.0f;
        if (w <= 0.0f) continue;
        const BlendShape& shape = mesh_->GetBlendShape(s);
        for (size_t i = 0; i < positions.size(); ++i) positions[i] += shape.deltaPositions[i] * w;
        if (shape.deltaNormals.size() == normals.size())
            for (size_t i = 0; i < normals.size(); ++i) normals[i] += shape.deltaNormals[i] * w;
    }
    // Adding offsets changes the length of the normals.
    for (auto& n : normals) n = n.Normalized();
    shaped_->SetVertices(std::move(positions));
    shaped_->SetNormals(std::move(normals));
    shaped_->SetTangents(mesh_->Tangents());
    shaped_->SetUv(mesh_->Uv());
    shaped_->SetColors(mesh_->Colors());
    shaped_->SetBoneWeights(mesh_->BoneWeights());
    shaped_->SetBindPoses(mesh_->BindPoses());
    shaped_->SetIndexFormat(mesh_->GetIndexFormat());
    shaped_->SetSubMeshCount(mesh_->SubMeshCount());
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) shaped_->SetTriangles(mesh_->Triangles(s), s, false);
    shapedWeights_ = shapeWeights_;
    shapedVersion_ = mesh_->Version();
    return shaped_.get();
}

std::vector<Vector3> SkinnedMeshRenderer::BakeWorldPositions() {
    std::vector<Vector3> out;
    const Mesh* mesh = ShapedMesh();
    if (!mesh) return out;
    const auto& palette = SkinMatrices();
    const auto& weights = mesh->BoneWeights();
    const Matrix4x4& self = Transform().LocalToWorldMatrix();
    out.reserve(mesh->Vertices().size());
    for (size_t i = 0; i < mesh->Vertices().size(); ++i) {
        const Vector3 p = mesh->Vertices()[i];
        // Vertices without weights, or a mesh without bind poses, follow the renderer's own
        // transform.
        if (i >= weights.size() || palette.empty()) {
            out.push_back(self.MultiplyPoint3x4(p));
            continue;
        }
        Vector3 sum;
        for (int k = 0; k < 4; ++k) {
            const float w = weights[i].weight[k];
            if (w == 0.0f) continue;
            // Keeps a bone index beyond the palette from reading outside it.
            const size_t bone =
                static_cast<size_t>(std::clamp(weights[i].bone[k], 0, static_cast<int>(palette.size()) - 1));
            sum += palette[bone].MultiplyPoint3x4(p) * w;
        }
        out.push_back(sum);
    }
    return out;
}

// Takes the local bounds as set, so a pose that reaches beyond them is not covered.
Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Kit::Transform* root = RootBone();
    const Matrix4x4& m = root ? root->LocalToWorldMatrix() : Transform().LocalToWorldMatrix();
    return localBounds_.Transformed(m);
}

void SkinnedMeshRenderer::Collect(const CameraContext&, std::vector<DrawItem>& out) {
    const Mesh* mesh = ShapedMesh();
    if (!mesh || SharedMaterials().empty()) return;
    const bool skinned = !mesh->BindPoses().empty() && !mesh->BoneWeights().empty();
    const std::vector<Matrix4x4>* palette = skinned ? &SkinMatrices() : nullptr;
    // The palette already leads to world space; applying the object's matrix as well would move
    // the mesh twice.
    const Matrix4x4 model = skinned ? Matrix4x4::Identity() : Transform().LocalToWorldMatrix();
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        DrawItem item = MakeItem(mesh, s, model);
        item.bones = palette;
        if (item.material) out.push_back(item);
    }
}

void SkinnedMeshRenderer::FoldOwnState(StateHash& hash) const {
    hash.Add(static_cast<const void*>(mesh_.get()));
    if (mesh_) hash.Add(mesh_->Version());
    // Bones move without this object's transform: each one's own counts.
    for (const auto& bone : bones_) {
        const SceneObject* b = bone.Get();
        // A missing bone adds 0 rather than being skipped, so each entry keeps its place in the
        // sequence.
        hash.Add(b ? b->Transform().Version() : 0);
    }
    if (const SceneObject* root = rootBone_.Get()) hash.Add(root->Transform().Version());
    for (float w : shapeWeights_) hash.Add(w);
}

}  // namespace Kit::Gfx
