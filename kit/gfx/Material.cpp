#include "kit/gfx/Material.h"

namespace Kit::Gfx {
namespace {
uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Material::Material(ShaderModel model, std::string name) : name_(std::move(name)), model_(model), id_(NextId()) {
    ApplyModelDefaults();
}

std::shared_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = std::move(name);
    copy->id_ = NextId();
    return copy;
}

void Material::SetModel(ShaderModel model) {
    model_ = model;
    ApplyModelDefaults();
}

void Material::SetTransparent(bool transparent) {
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
            queue_ = model_ == ShaderModel::Billboard ? RenderQueue::AlphaTest : RenderQueue::Geometry;
            if (model_ == ShaderModel::Billboard) {
                doubleSided_ = true;
                if (!GetFloat("_Cutoff")) SetFloat("_Cutoff", 0.5f);
            }
            break;
        case ShaderModel::UnlitTransparent:
        case ShaderModel::WorldText:
        case ShaderModel::Sprite:
        case ShaderModel::Particles:
            blend_ = BlendMode::Alpha;
            queue_ = RenderQueue::Transparent;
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
    }
}

}  // namespace Kit::Gfx
