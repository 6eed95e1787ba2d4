#pragma once
// Renderer: the base of everything drawn in the scene (meshes, skinned meshes, sprites, text,
// particles). It holds the materials (one per sub-mesh), per-renderer and per-sub-mesh property
// blocks (copied in, so blocks never leak between renderers), shadow flags, a culling layer and a
// sorting order. Enabled renderers on active objects are drawn by every camera whose culling mask
// has their layer.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/core/Component.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/RenderTypes.h"
#include "kit/gfx/StateHash.h"

namespace Kit::Gfx {

// What a renderer knows of the camera it is drawn for.
struct CameraContext {
    Vector3 position;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
};

class Renderer : public Component {
public:
    Renderer() = default;
    ~Renderer() override;

    // The first material (nullptr when none).
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
        materials_ = std::move(materials);
    }
    // This renderer's own copy of its first material (made on first call, then kept).
    std::shared_ptr<Material> InstanceMaterial();

    // Property blocks: subMesh -1 is the whole renderer. The block is copied.
    void SetPropertyBlock(const PropertyBlock& block, int subMesh = -1);
    // Copies the current block (or an empty one) into `out`.
    void GetPropertyBlock(PropertyBlock& out, int subMesh = -1) const;
    bool HasPropertyBlock(int subMesh = -1) const;
    void ClearPropertyBlocks();

    bool CastShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }
    // Culling layer, 0..31.
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // Transparent draws are ordered by this first (higher on top), then back to front.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Whether enabled and on an active object (what the cameras draw).
    bool Visible() const { return ActiveAndEnabled(); }

    // World-space bounds of what is drawn.
    virtual Bounds WorldBounds() const = 0;
    // Adds this renderer's draws for one camera (after culling).
    virtual void Collect(const CameraContext& camera, std::vector<DrawItem>& out) = 0;

    // Folds everything this renderer shows into `hash` (for the redraw rule): the transform,
    // materials, blocks, layer, order and shadow flags, then its own kind's state.
    void FoldState(StateHash& hash) const;

    // Every renderer currently enabled on an active object.
    static const std::vector<Renderer*>& All();
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Unregister();
    // Adds the state of this kind of renderer. A kind that does not tell is taken to change
    // every frame, so that nothing it draws ever stands still by mistake.
    virtual void FoldOwnState(StateHash& hash) const;
    // Fills the common fields of a draw of sub-mesh `subMesh`.
    DrawItem MakeItem(const Mesh* mesh, int subMesh, const Matrix4x4& model) const;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
    std::optional<PropertyBlock> block_;
    std::map<int, PropertyBlock> subBlocks_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    int layer_ = 0;
    int sortingOrder_ = 0;
    size_t registryIndex_ = SIZE_MAX;
};

// Draws a shared mesh with the object's transform.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    Bounds WorldBounds() const override;
    void Collect(const CameraContext& camera, std::vector<DrawItem>& out) override;

protected:
    void FoldOwnState(StateHash& hash) const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace Kit::Gfx
