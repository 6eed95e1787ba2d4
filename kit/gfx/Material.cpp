/*
 * Builds materials from a shading model, in code or from a JSON resource, and derives blend mode,
 * queue, face culling and depth test from that model. The constructor and SetModel both run
 * ApplyModelDefaults, which overwrites such state, so individual choices must come after it. Load
 * keeps to that order: it creates the material, fills in the named properties, then applies the
 * state overrides. Changing the blend also moves the queue, so a hand-picked queue has to be set
 * last.
 */
#include "kit/gfx/Material.h"

#include <array>
#include <nlohmann/json.hpp>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"

namespace Kit::Gfx {
namespace {
// Counts up from 1, so a destroyed material's number is not handed to a later one.
uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Material::Material(ShaderModel model, std::string name)
    : name_(std::move(name)), model_(model), id_(NextId()) {
    ApplyModelDefaults();
}

std::shared_ptr<Material> Material::Create(std::shared_ptr<CustomShader> shader, std::string name,
                                           BlendMode blend) {
    auto material = std::make_shared<Material>(ShaderModel::Custom, std::move(name));
    material->shader_ = std::move(shader);
    // Must follow construction: the Custom defaults leave blend and queue alone, so this call is
    // what moves an alpha material to the Transparent queue.
    material->SetBlend(blend);
    return material;
}

// Replaces any queue set earlier, even when the blend mode stays the same.
void Material::SetBlend(BlendMode blend) {
    blend_ = blend;
    queue_ = blend == BlendMode::Opaque ? RenderQueue::Geometry : RenderQueue::Transparent;
}

// Textures and the custom shader are shared with the source, not duplicated; the property maps are
// separate, so later Set calls on one don't show in the other.
std::shared_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = std::move(name);
    // The copy constructor copied the source's id too; without a fresh one, sorting by id could
    // not tell the two apart.
    copy->id_ = NextId();
    return copy;
}

// The match is exact and case-sensitive: "lit" gives nullopt.
std::optional<ShaderModel> Material::ModelNamed(std::string_view name) {
    static const std::array<std::pair<std::string_view, ShaderModel>, 12> names = {{
        {"Custom", ShaderModel::Custom},
        {"Lit", ShaderModel::Lit},
        {"Unlit", ShaderModel::Unlit},
        {"UnlitTransparent", ShaderModel::UnlitTransparent},
        {"Additive", ShaderModel::Additive},
        {"Billboard", ShaderModel::Billboard},
        {"WorldText", ShaderModel::WorldText},
        {"Sky", ShaderModel::Sky},
        {"Sprite", ShaderModel::Sprite},
        {"SpriteAdditive", ShaderModel::SpriteAdditive},
        {"Particles", ShaderModel::Particles},
        {"ParticlesAdditive", ShaderModel::ParticlesAdditive},
    }};
    for (const auto& [n, model] : names)
        if (n == name) return model;
    return std::nullopt;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    const auto text = Resources::LoadText(path);
    if (!text) return nullptr;
    const std::string where = "Material: " + std::string(path) + ": ";
    // The false argument turns off parse exceptions: malformed text yields a discarded value,
    // which then fails the is_object check below.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning(where + "not a JSON object");
        return nullptr;
    }
    const std::string modelName = doc.value("model", std::string("Lit"));
    const auto model = ModelNamed(modelName);
    if (!model) {
        Log::Warning(where + "unknown model " + modelName);
        return nullptr;
    }
    std::shared_ptr<Material> material;
    if (*model == ShaderModel::Custom) {
        const std::string shaderPath = doc.value("shader", std::string());
        auto shader = CustomShader::Load(shaderPath);
        if (!shader) {
            Log::Warning(where + "missing shader " + shaderPath);
            return nullptr;
        }
        // Any name other than "Opaque" or "Additive", misspelt ones included, ends up as Alpha.
        const std::string blend = doc.value("blend", std::string("Alpha"));
        material = Create(std::move(shader), doc.value("name", std::string(path)),
                          blend == "Opaque"     ? BlendMode::Opaque
                          : blend == "Additive" ? BlendMode::Additive
                                                : BlendMode::Alpha);
    } else {
        material = Create(*model, doc.value("name", std::string(path)));
    }
    // Reads up to four components, keeping the fallback for each one that is absent or not a
    // number. A colour given as [1, 0.5] becomes (1, 0.5, 0, 1), since colours fall back to alpha
    // 1 and vectors to all zeros.
    auto numbers = [](const nlohmann::json& v, Vector4 fallback) {
        std::array<float, 4> out{fallback.x, fallback.y, fallback.z, fallback.w};
        if (v.is_array())
            for (size_t i = 0; i < v.size() && i < 4; ++i)
                if (v[i].is_number()) out[i] = v[i].get<float>();
        return Vector4{out[0], out[1], out[2], out[3]};
    };
    if (auto it = doc.find("colors"); it != doc.end() && it->is_object())
        for (const auto& [name, v] : it->items()) material->SetVector(name, numbers(v, {0, 0, 0, 1}));
    if (auto it = doc.find("vectors"); it != doc.end() && it->is_object())
        for (const auto& [name, v] : it->items()) material->SetVector(name, numbers(v, {0, 0, 0, 0}));
    if (auto it = doc.find("floats"); it != doc.end() && it->is_object())
        for (const auto& [name, v] : it->items())
            if (v.is_number()) material->SetFloat(name, v.get<float>());
    if (auto it = doc.find("textures"); it != doc.end() && it->is_object())
        for (const auto& [name, v] : it->items()) {
            if (!v.is_string()) continue;
            // Normal maps hold directions, not colours.
            const bool data = name == "_BumpMap" || name == "_DetailNormalMap";
            auto texture = Texture::Load(
                v.get<std::string>(),
                {.mipmaps = true, .linear = data, .filter = FilterMode::Trilinear, .wrap = WrapMode::Repeat});
            // Unlike a missing shader, a missing texture does not fail the load: the property
            // stays unset and the material is still returned.
            if (texture)
                material->SetTexture(name, std::move(texture));
            else
                Log::Warning(where + "missing texture " + v.get<std::string>());
        }
    // Has to precede the queue override, because SetTransparent writes the queue: with
    // "transparent": true and "queue": 2500 the material ends at 2500, while the reverse order
    // would leave 3000. A false value changes nothing.
    if (doc.value("transparent", false)) material->SetTransparent(true);
    if (auto it = doc.find("queue"); it != doc.end() && it->is_number_integer())
        material->SetQueue(it->get<int>());
    if (auto it = doc.find("doubleSided"); it != doc.end() && it->is_boolean())
        material->SetDoubleSided(it->get<bool>());
    if (auto it = doc.find("depthTest"); it != doc.end() && it->is_boolean())
        material->SetDepthTest(it->get<bool>());
    return material;
}

// Drops earlier blend, queue, culling and depth choices but keeps the named properties and the
// shader. Switching to Custom is the exception: blend and queue carry over from the previous
// model.
void Material::SetModel(ShaderModel model) {
    model_ = model;
    ApplyModelDefaults();
}

void Material::SetTransparent(bool transparent) {
    // The other models take their blend from ApplyModelDefaults or SetBlend, so the call does
    // nothing for them.
    if (model_ != ShaderModel::Lit && model_ != ShaderModel::Unlit) return;
    blend_ = transparent ? BlendMode::Alpha : BlendMode::Opaque;
    queue_ = transparent ? RenderQueue::Transparent : RenderQueue::Geometry;
}

void Material::ApplyModelDefaults() {
    doubleSided_ = false;
    depthTest_ = true;
    switch (model_) {
        case ShaderModel::Lit:
        case ShaderModel::Unlit:
        case ShaderModel::Billboard:
            blend_ = BlendMode::Opaque;
            // Billboards stay opaque and write depth, but at 2450 they sort after plain geometry
            // (2000) and before transparents (3000).
            queue_ = model_ == ShaderModel::Billboard ? RenderQueue::AlphaTest : RenderQueue::Geometry;
            if (model_ == ShaderModel::Billboard) {
                doubleSided_ = true;
                // Fills in the cutoff only when unset, so a value chosen before SetModel survives.
                // The test is on the optional, not the number, so a stored 0 counts as set.
                if (!GetFloat("_Cutoff")) SetFloat("_Cutoff", 0.5f);
            }
            break;
        case ShaderModel::UnlitTransparent:
        case ShaderModel::WorldText:
        case ShaderModel::Sprite:
        case ShaderModel::Particles:
            blend_ = BlendMode::Alpha;
            queue_ = RenderQueue::Transparent;
            // Text, sprites and particles show both faces; UnlitTransparent alone in this group
            // culls back faces.
            doubleSided_ = model_ != ShaderModel::UnlitTransparent;
            break;
        case ShaderModel::Additive:
        case ShaderModel::SpriteAdditive:
        case ShaderModel::ParticlesAdditive:
            blend_ = BlendMode::Additive;
            queue_ = RenderQueue::Transparent;
            doubleSided_ = true;
            break;
        case ShaderModel::Sky:
            blend_ = BlendMode::Opaque;
            queue_ = RenderQueue::Background;
            break;
        // Blend and queue are left as they are: Opaque and Geometry on a new material, from the
        // member initialisers.
        case ShaderModel::Custom:
            doubleSided_ = true;
            break;
    }
}

}  // namespace Kit::Gfx
