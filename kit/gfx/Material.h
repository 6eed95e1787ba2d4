#pragma once
// Material: a built-in shading model plus named properties (see MaterialProperties).
// Models: Lit (base colour, HDR allowed, base map with tiling/offset, smoothness, metallic, normal
// map with strength, detail albedo and normal, emission colour and map, optional alpha blending
// drawn after opaques without depth writes), Unlit, UnlitTransparent, Additive, Billboard
// (corner offsets in the vertex normal), WorldText (depth-tested glyphs), Sky, Sprite (and
// SpriteAdditive), Particles (vertex-coloured, blended or additive).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/gfx/CustomShader.h"
#include "kit/gfx/MaterialProperties.h"

namespace Kit::Gfx {

enum class ShaderModel {
    Lit,
    Unlit,
    UnlitTransparent,
    Additive,
    Billboard,
    WorldText,
    Sky,
    Sprite,
    SpriteAdditive,
    Particles,
    ParticlesAdditive,
    Custom
};
enum class BlendMode { Opaque, Alpha, Additive };

// Draw order buckets: lower queues draw first.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Material : public MaterialProperties, public Trackable {
public:
    explicit Material(ShaderModel model = ShaderModel::Lit, std::string name = {});
    static std::shared_ptr<Material> Create(ShaderModel model = ShaderModel::Lit, std::string name = {}) {
        return std::make_shared<Material>(model, std::move(name));
    }
    // A material drawn by its own shader (see CustomShader), alpha-blended unless told otherwise.
    static std::shared_ptr<Material> Create(std::shared_ptr<CustomShader> shader, std::string name = {},
                                            BlendMode blend = BlendMode::Alpha);
    // A packaged material (JSON by resource path): {"model": "Lit", "colors": {"_BaseColor": [r, g,
    // b, a]}, "floats": {...}, "vectors": {...}, "textures": {"_BaseMap": "path"}, "transparent":
    // false, "queue": 2000, "doubleSided": false, "depthTest": true}; a custom one names its
    // shader, {"model": "Custom", "shader": "Fishing/Shaders/Sea", "blend": "Alpha"}. nullptr when missing or
    // unreadable (a warning says why).
    static std::shared_ptr<Material> Load(std::string_view path);
    // The model named as in packaged materials ("Lit", "Unlit", "Sky", ...).
    static std::optional<ShaderModel> ModelNamed(std::string_view name);

    // A copy of every property under a new name.
    std::shared_ptr<Material> Clone(std::string name) const;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ShaderModel Model() const { return model_; }
    void SetModel(ShaderModel model);

    // Lit materials: alpha blending after opaques, without depth writes.
    bool Transparent() const { return blend_ != BlendMode::Opaque; }
    void SetTransparent(bool transparent);
    BlendMode Blend() const { return blend_; }
    // Any blend mode; the queue follows (opaque: geometry, else transparent).
    void SetBlend(BlendMode blend);
    const std::shared_ptr<CustomShader>& Shader() const { return shader_; }
    bool DepthWrite() const { return blend_ == BlendMode::Opaque; }
    bool DepthTest() const { return depthTest_; }
    void SetDepthTest(bool test) { depthTest_ = test; }
    // Both faces drawn (sprites, particles, text) or back faces culled.
    bool DoubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool twoSided) { doubleSided_ = twoSided; }
    int Queue() const { return queue_; }
    void SetQueue(int queue) { queue_ = queue; }

    // Shorthands for the well-known properties.
    Color BaseColor() const { return GetColor("_BaseColor").value_or(Color::White()); }
    void SetBaseColor(Color color) { SetColor("_BaseColor", color); }
    std::shared_ptr<Texture> BaseMap() const { return GetTexture("_BaseMap"); }
    void SetBaseMap(std::shared_ptr<Texture> texture) { SetTexture("_BaseMap", std::move(texture)); }

    // A unique number per material (renderers sort by it to save state changes).
    uint64_t Id() const { return id_; }

private:
    void ApplyModelDefaults();

    std::string name_;
    ShaderModel model_;
    BlendMode blend_ = BlendMode::Opaque;
    bool depthTest_ = true;
    bool doubleSided_ = false;
    int queue_ = RenderQueue::Geometry;
    std::shared_ptr<CustomShader> shader_;
    uint64_t id_;
};

}  // namespace Kit::Gfx
