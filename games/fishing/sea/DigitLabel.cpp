/*
 * Turns a short text into a row of sprite renderers under one scene object. The constructor lays
 * the glyphs left to right, then shifts them by half the total width; SetColor reaches them
 * through the stored pointers. Nothing is destroyed with the C++ object, so its owner must call
 * Destroy.
 */
#include "games/fishing/sea/DigitLabel.h"

#include "games/fishing/protocol/FishingAssets.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Sprite.h"

namespace Games::Fishing {

DigitLabel::DigitLabel(Kit::SceneObject* parent, const Glyphs* glyphs, std::string_view text, float height,
                       int order, Kit::Color tint) {
    Root = &Kit::SceneObject::Create("label", parent);
    const float h = height / 0.88f;
    std::vector<float> centres;
    float sum = 0;
    for (char ch : text) {
        if (!glyphs) break;
        // The place in Characters is also the glyph index, so both must keep one order.
        const size_t index = Characters.find(ch);
        if (index == std::string_view::npos || index >= glyphs->size() || !(*glyphs)[index]) continue;
        auto& c = Kit::SceneObject::Create("c", Root);
        c.Transform().SetLocalScale({h, h, 1});
        auto& r = c.AddComponent<Kit::Gfx::SpriteRenderer>((*glyphs)[index]);
        r.SetSortingOrder(order);
        r.SetColor(tint);
        auto material = FishingAssets::Alpha();
        r.SetSharedMaterial(material ? material : Kit::Gfx::SpriteRenderer::DefaultMaterial());
        chars_.push_back(&r);
        // At height 44, h is 50: a digit advances 28, a comma 14.
        const float k = ch == ',' || ch == '.' ? 0.28f : 0.56f;
        centres.push_back(sum + h * k * 0.5f);
        sum += h * k;
    }
    Width = sum;
    for (size_t i = 0; i < chars_.size(); ++i)
        chars_[i]->Owner().Transform().SetLocalPosition({centres[i] - Width / 2, 0, 0});
}

void DigitLabel::SetColor(Kit::Color colour) {
    for (auto* r : chars_) r->SetColor(colour);
}

void DigitLabel::Destroy() {
    if (Root) Root->Destroy();
    Root = nullptr;
    chars_.clear();
}

}  // namespace Games::Fishing
