#pragma once
// MaterialProperties: named floats, vectors (colours are vectors) and textures, as materials and
// property blocks hold them. Well-known names: "_BaseColor", "_BaseMap", "_BaseMap_ST" (tiling xy,
// offset zw), "_Smoothness", "_Metallic", "_BumpMap", "_BumpScale", "_DetailAlbedoMap",
// "_DetailNormalMap", "_DetailAlbedoMapScale", "_DetailNormalMapScale", "_DetailAlbedoMap_ST",
// "_EmissionColor", "_EmissionMap", "_Cutoff".

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector4.h"

namespace Kit::Gfx {

class MaterialProperties {
public:
    void SetFloat(const std::string& name, float value) {
        floats_[name] = value;
        ++version_;
    }
    void SetVector(const std::string& name, Vector4 value) {
        vectors_[name] = value;
        ++version_;
    }
    void SetColor(const std::string& name, Color value) {
        SetVector(name, {value.r, value.g, value.b, value.a});
    }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
        textures_[name] = std::move(texture);
        ++version_;
    }
    // Tiling and offset of a texture property, kept in name + "_ST".
    void SetTextureScale(const std::string& name, Vector2 scale) {
        Vector4 st = GetVector(name + "_ST").value_or(Vector4{1, 1, 0, 0});
        SetVector(name + "_ST", {scale.x, scale.y, st.z, st.w});
    }
    void SetTextureOffset(const std::string& name, Vector2 offset) {
        Vector4 st = GetVector(name + "_ST").value_or(Vector4{1, 1, 0, 0});
        SetVector(name + "_ST", {st.x, st.y, offset.x, offset.y});
    }

    std::optional<float> GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
    }
    std::optional<Vector4> GetVector(const std::string& name) const {
        auto it = vectors_.find(name);
        return it == vectors_.end() ? std::nullopt : std::optional<Vector4>(it->second);
    }
    std::optional<Color> GetColor(const std::string& name) const {
        auto v = GetVector(name);
        return v ? std::optional<Color>(Color{v->x, v->y, v->z, v->w}) : std::nullopt;
    }
    // nullptr when unset (or set to none).
    std::shared_ptr<Texture> GetTexture(const std::string& name) const {
        auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : it->second;
    }
    bool HasTexture(const std::string& name) const { return textures_.contains(name); }
    bool HasProperty(const std::string& name) const {
        return floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
    }

    bool Empty() const { return floats_.empty() && vectors_.empty() && textures_.empty(); }
    void Clear() {
        floats_.clear();
        vectors_.clear();
        textures_.clear();
        ++version_;
    }
    uint64_t Version() const { return version_; }

    const std::unordered_map<std::string, float>& Floats() const { return floats_; }
    const std::unordered_map<std::string, Vector4>& Vectors() const { return vectors_; }
    const std::unordered_map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures_; }

private:
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, Vector4> vectors_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    uint64_t version_ = 1;
};

// Per-renderer (or per-sub-mesh) overrides of a material's properties; unset names fall through.
class PropertyBlock : public MaterialProperties {};

}  // namespace Kit::Gfx
