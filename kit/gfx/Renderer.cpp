/*
 * Keeps the list of enabled renderers and turns each one's mesh, materials and property blocks
 * into draws. OnEnable and OnDisable maintain the list that All() exposes. For a camera, Collect
 * asks MakeItem for one draw per sub-mesh, and the draw borrows pointers to the renderer's own
 * data. FoldState runs over the same data to produce a hash that changes when the picture might,
 * with FoldOwnState adding what a subclass knows.
 */
#include "kit/gfx/Renderer.h"

#include <stdexcept>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/CustomShader.h"

namespace Kit::Gfx {
namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> all;
    return all;
}

// The id tells textures apart and the version catches edits to the same one; no texture counts as
// 0.
void FoldTexture(StateHash& hash, const Texture* texture) {
    hash.Add(texture ? texture->Id() : 0);
    if (texture) hash.Add(texture->Version());
}

// A block is copied in whole, so its own edit count says nothing: fold what it holds.
void FoldBlock(StateHash& hash, const MaterialProperties& block) {
    for (const auto& [name, value] : block.Floats())
        hash.Add(std::hash<std::string>{}(name)), hash.Add(value);
    for (const auto& [name, v] : block.Vectors())
        hash.Add(std::hash<std::string>{}(name)), hash.Add(v.x), hash.Add(v.y), hash.Add(v.z), hash.Add(v.w);
    for (const auto& [name, texture] : block.Textures())
        hash.Add(std::hash<std::string>{}(name)), FoldTexture(hash, texture.get());
}

// Folds textures separately, since a texture can be edited while the material still points to it.
// With a time-reading shader the hash stands still only while scaled time does.
void FoldMaterial(StateHash& hash, const Material* m) {
    if (!m) return hash.Add(uint64_t{0});
    hash.Add(m->Id());
    hash.Add(m->Version());
    hash.Add(static_cast<int>(m->Model()));
    hash.Add(static_cast<int>(m->Blend()));
    hash.Add(m->DepthTest());
    hash.Add(m->DoubleSided());
    hash.Add(m->Queue());
    for (const auto& entry : m->Textures()) FoldTexture(hash, entry.second.get());
    // A shader that reads the time draws something new every frame.
    if (m->Shader() && m->Shader()->UsesTime()) hash.Add(static_cast<float>(Time::ScaledTime()));
}

}  // namespace

void Renderer::FoldState(StateHash& hash) const {
    hash.Add(static_cast<const void*>(this));
    hash.Add(Transform().Version());
    hash.Add(layer_);
    hash.Add(sortingOrder_);
    hash.Add(castShadows_);
    hash.Add(receiveShadows_);
    hash.Add(static_cast<uint64_t>(materials_.size()));
    for (const auto& m : materials_) FoldMaterial(hash, m.get());
    if (block_) FoldBlock(hash, *block_);
    for (const auto& [subMesh, block] : subBlocks_) hash.Add(subMesh), FoldBlock(hash, block);
    FoldOwnState(hash);
}

// The frame count makes the hash differ every frame. An override that can name its state must not
// call this one, or its renderer would never count as unchanged.
void Renderer::FoldOwnState(StateHash& hash) const { hash.Add(static_cast<uint64_t>(Time::FrameCount())); }

void MeshRenderer::FoldOwnState(StateHash& hash) const {
    hash.Add(static_cast<const void*>(mesh_.get()));
    if (mesh_) hash.Add(mesh_->Version());
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    // The new material is shared again, so the next InstanceMaterial call has to clone it.
    instanced_ = false;
}

std::shared_ptr<Material> Renderer::InstanceMaterial() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // Without the flag each call would clone the clone and add another suffix to its name. The
    // copy replaces slot 0, so SharedMaterial returns it from then on.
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

// This is the live list: enabling or disabling a renderer during a loop over it changes its size
// and order.
const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::OnEnable() {
    auto& all = Registry();
    registryIndex_ = all.size();
    all.push_back(this);
}

Renderer::~Renderer() { Unregister(); }

// Leaves each renderer's registryIndex_ stale, which the check in Unregister tolerates.
void Renderer::Reset() { Registry().clear(); }

KIT_STATIC_RESET(Renderer::Reset);

void Renderer::OnDisable() { Unregister(); }

void Renderer::Unregister() {
    auto& all = Registry();
    // Range and identity are both checked, so a second call, or one after Reset, removes nothing.
    // Removing A from [A, B, C] moves C to index 0 and leaves [C, B].
    if (registryIndex_ < all.size() && all[registryIndex_] == this) {
        // Swap-remove: order does not matter, sorting happens per camera.
        all[registryIndex_] = all.back();
        all[registryIndex_]->registryIndex_ = registryIndex_;
        all.pop_back();
    }
    registryIndex_ = SIZE_MAX;
}

// The item points into materials_, block_ and subBlocks_, so it is valid only until those change
// or the renderer goes.
DrawItem Renderer::MakeItem(const Mesh* mesh, int subMesh, const Matrix4x4& model) const {
    DrawItem item;
    item.mesh = mesh;
    item.subMesh = subMesh;
    // Sub-meshes beyond the material list use the last material: with two materials, sub-mesh 3
    // takes slot 1.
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

// The camera is ignored because the draws are the same for every view. Sub-meshes whose material
// is null are left out, and surplus materials go unused.
void MeshRenderer::Collect(const CameraContext&, std::vector<DrawItem>& out) {
    if (!mesh_ || SharedMaterials().empty()) return;
    const Matrix4x4& model = Transform().LocalToWorldMatrix();
    for (int s = 0; s < mesh_->SubMeshCount(); ++s) {
        DrawItem item = MakeItem(mesh_.get(), s, model);
        if (item.material) out.push_back(item);
    }
}

}  // namespace Kit::Gfx
