#pragma once
// What the scene renderer hands a render backend: per camera a view with its lighting, and a
// sorted list of draws. Backends (GL, null) only execute; culling and sorting happen before.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"
#include "kit/math/Color.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Rect.h"

namespace Kit::Gfx {

class CubeMap;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    // Overrides looked up first in `subBlock`, then `block`, then the material.
    const PropertyBlock* subBlock = nullptr;
    const PropertyBlock* block = nullptr;
    Matrix4x4 model = Matrix4x4::Identity();
    // Skin palette (bone world matrix times bind pose), world space: `model` is then identity.
    const std::vector<Matrix4x4>* bones = nullptr;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;
    float depth = 0.0f;  // distance along the camera's forward axis
    Bounds bounds;       // the renderer's world bounds
    // A sprite that may share one draw with its neighbours (see SpriteBatcher): the texture it
    // shows, the renderer's own block (beyond the texture) and its two per-vertex values.
    const Texture* batchTexture = nullptr;
    const PropertyBlock* batchBlock = nullptr;
    Vector4 data0{}, data1{};
    // An instanced draw: `instanceCount` copies from `instanceFirst` in its pass's instances (see
    // DrawInstancer); 0 draws once with `model`.
    uint32_t instanceFirst = 0;
    uint32_t instanceCount = 0;
};

// One copy of an instanced draw: where it stands, the colours its blocks gave it (sRGB) and, for
// a skinned mesh, its own skin palette.
struct InstanceData {
    Matrix4x4 model;
    Color baseColor;
    Color emission;
    const std::vector<Matrix4x4>* bones = nullptr;
};

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

struct LightingSetup {
    Vector3 sunDirection{0.3f, 1.0f, -0.4f};  // towards the light
    Color sunColor{0, 0, 0, 1};               // colour times intensity, linear
    bool sunShadows = false;
    float shadowStrength = 1.0f;
    Matrix4x4 shadowViewProj = Matrix4x4::Identity();
    int shadowResolution = 2048;
    struct Point {
        Vector3 position;
        float range = 10.0f;
        Color color;
    };
    std::vector<Point> points;  // up to four are used
    Color ambientSky{0.2f, 0.2f, 0.2f, 1};
    Color ambientEquator{0.2f, 0.2f, 0.2f, 1};
    Color ambientGround{0.1f, 0.1f, 0.1f, 1};
    int fogMode = 0;  // 0 off, 1 linear, 2 exp, 3 exp2
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    const CubeMap* reflection = nullptr;
    float reflectionIntensity = 1.0f;
    const Material* sky = nullptr;  // null: a procedural default sky
};

struct PostSettings {
    bool enabled = false;
    int toneMapping = 0;        // 0 none, 1 neutral, 2 ACES
    float postExposure = 0.0f;  // stops
    float contrast = 0.0f;      // -100..100
    float saturation = 0.0f;    // -100..100
    Color colorFilter = Color::White();
    bool bloom = false;
    float bloomThreshold = 0.9f;
    float bloomIntensity = 0.0f;
    float bloomScatter = 0.7f;
    Color bloomTint = Color::White();
};

struct CameraView {
    Matrix4x4 view = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    Vector3 position;
    Vector3 right{1, 0, 0};
    Vector3 forward{0, 0, 1};
    Rect viewport{0, 0, 1, 1};  // normalised
    ClearMode clear = ClearMode::SolidColor;
    Color background{0.19f, 0.3f, 0.47f, 1};
    bool overlay = false;  // stacked on the previous base camera: keeps its colour, clears depth
    bool postProcess = false;
    bool groupTies = false;  // transparent ties grouped by material and texture (Camera::GroupTies)
};

struct RenderStats {
    int drawCalls = 0;
    int64_t vertices = 0;
    int64_t triangles = 0;
    int stateChanges = 0;  // program, material, texture or blend changes between draws
    int shadowDraws = 0;
    int cameras = 0;
};

struct FrameSetup {
    int width = 0;  // output size in pixels
    int height = 0;
    float renderScale = 1.0f;
    int msaa = 1;
    LightingSetup lighting;
    PostSettings post;
};

// One camera's work for the frame.
struct CameraPass {
    CameraView view;
    std::vector<DrawItem> opaque;       // front to back, grouped by material
    std::vector<DrawItem> transparent;  // by sorting order, then back to front
    std::vector<DrawItem> shadowCasters;
    std::vector<InstanceData> instances;  // of the instanced draws in the three lists
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws every pass of the frame into the frame buffer the UI then draws over.
    virtual void RenderFrame(const FrameSetup& frame, const std::vector<CameraPass>& passes) = 0;
    virtual const RenderStats& Stats() const = 0;
    virtual bool IsGl() const = 0;
    // Draws each shader state of the passes that was never drawn yet once, out of sight, so that
    // the driver prepares it now; stops once `budgetMs` have passed (after at least one). The
    // states left for a later call; 0 when all were ready. Nothing to prepare without a GPU.
    virtual int WarmUp(const FrameSetup& /*frame*/, const std::vector<CameraPass>& /*passes*/,
                       double /*budgetMs*/) {
        return 0;
    }
};

}  // namespace Kit::Gfx

namespace Kit::Gfx {

// Adds one draw to the counts; a change of material or property block from the previous draw
// counts as a state change (program, textures and uniforms are bound again).
inline void CountDraw(RenderStats& stats, const DrawItem& item, const DrawItem* previous) {
    ++stats.drawCalls;
    if (item.mesh) {
        const int64_t copies = item.instanceCount > 0 ? item.instanceCount : 1;
        stats.vertices += item.mesh->VertexCount() * copies;
        if (item.subMesh < item.mesh->SubMeshCount())
            stats.triangles += static_cast<int64_t>(item.mesh->Triangles(item.subMesh).size() / 3) * copies;
    }
    if (!previous || previous->material != item.material || previous->block != item.block ||
        previous->subBlock != item.subBlock)
        ++stats.stateChanges;
}

// Counts without drawing: the backend for tests and machines without GL.
class NullBackend final : public RenderBackend {
public:
    void RenderFrame(const FrameSetup& frame, const std::vector<CameraPass>& passes) override {
        stats_ = {};
        for (const CameraPass& pass : passes) {
            ++stats_.cameras;
            const DrawItem* previous = nullptr;
            if (frame.lighting.sunShadows && !pass.view.overlay)
                stats_.shadowDraws += static_cast<int>(pass.shadowCasters.size());
            for (const auto* list : {&pass.opaque, &pass.transparent})
                for (const DrawItem& item : *list) {
                    CountDraw(stats_, item, previous);
                    previous = &item;
                }
        }
    }
    const RenderStats& Stats() const override { return stats_; }
    bool IsGl() const override { return false; }

private:
    RenderStats stats_;
};

}  // namespace Kit::Gfx
