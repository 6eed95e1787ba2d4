#include "kit/gfx/Renderer.h"

#include <stdexcept>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"

namespace Kit::Gfx {
namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}

}  // namespace

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    instanced_ = false;
}

std::shared_ptr<Material> Renderer::InstanceMaterial() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    if (!instanced_) {
        materials_[0] = materials_[0]->Clone(materials_[0]->Name() + " (Instance)");
        instanced_ = true;
    }
    return materials_[0];
}

void Renderer::SetPropertyBlock(const PropertyBlock& block, int subMesh) {
    if (subMesh < 0)
        block_ = block;
    else
        subBlocks_[subMesh] = block;
}

void Renderer::GetPropertyBlock(PropertyBlock& out, int subMesh) const {
    if (subMesh < 0) {
        out = block_ ? *block_ : PropertyBlock{};
        return;
    }
    auto it = subBlocks_.find(subMesh);
    out = it == subBlocks_.end() ? PropertyBlock{} : it->second;
}

bool Renderer::HasPropertyBlock(int subMesh) const {
    if (subMesh < 0) return block_.has_value() && !block_->Empty();
    auto it = subBlocks_.find(subMesh);
    return it != subBlocks_.end() && !it->second.Empty();
}

void Renderer::ClearPropertyBlocks() {
    block_.reset();
    subBlocks_.clear();
}

void Renderer::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::invalid_argument("Renderer: layer must be 0 to 31");
    layer_ = layer;
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::OnEnable() {
    auto& all = Registry();
    registryIndex_ = all.size();
    all.push_back(this);
}

Renderer::~Renderer() { Unregister(); }

void Renderer::Reset() { Registry().clear(); }

KIT_STATIC_RESET(Renderer::Reset);

void Renderer::OnDisable() { Unregister(); }

void Renderer::Unregister() {
    auto& all = Registry();
    if (registryIndex_ < all.size() && all[registryIndex_] == this) {
        // Swap-remove: order does not matter, sorting happens per camera.
        all[registryIndex_] = all.back();
        all[registryIndex_]->registryIndex_ = registryIndex_;
        all.pop_back();
    }
    registryIndex_ = SIZE_MAX;
}

DrawItem Renderer::MakeItem(const Mesh* mesh, int subMesh, const Matrix4x4& model) const {
    DrawItem item;
    item.mesh = mesh;
    item.subMesh = subMesh;
    const size_t slot =
        std::min(static_cast<size_t>(subMesh), materials_.empty() ? 0 : materials_.size() - 1);
    item.material = materials_.empty() ? nullptr : materials_[slot].get();
    item.block = block_ && !block_->Empty() ? &*block_ : nullptr;
    auto it = subBlocks_.find(subMesh);
    item.subBlock = it != subBlocks_.end() && !it->second.Empty() ? &it->second : nullptr;
    item.model = model;
    item.castShadows = castShadows_;
    item.receiveShadows = receiveShadows_;
    item.sortingOrder = sortingOrder_;
    return item;
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) SetSharedMaterial(std::move(material));
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh_) return {Transform().Position(), {}};
    return mesh_->GetBounds().Transformed(Transform().LocalToWorldMatrix());
}

void MeshRenderer::Collect(const CameraContext&, std::vector<DrawItem>& out) {
    if (!mesh_ || SharedMaterials().empty()) return;
    const Matrix4x4& model = Transform().LocalToWorldMatrix();
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        DrawItem item = MakeItem(mesh_.get(), s, model);
        if (item.material) out.push_back(item);
    }
}

}  // namespace Kit::Gfx
