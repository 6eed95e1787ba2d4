#pragma once
// Image: an element that shows a texture (or a rectangle of one) scaled into its content box.

#include <memory>
#include <optional>

#include "kit/ui/Element.h"

namespace Kit::UI {

class Image : public Element {
public:
    Image();
    std::string_view TypeName() const override { return "Image"; }

    const std::shared_ptr<Kit::Gfx::Texture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Kit::Gfx::Texture> texture);
    // A rectangle of the texture in pixels (top-left origin); none: the whole texture.
    const std::optional<RectF>& SourceRect() const { return sourceRect_; }
    void SetSourceRect(std::optional<RectF> rect);
    ScaleMode Scaling() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    const ColorF& Tint() const { return tint_; }
    void SetTint(ColorF tint);

    bool HasMeasure() const override { return texture_ != nullptr; }
    Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) override;

private:
    std::shared_ptr<Kit::Gfx::Texture> texture_;
    std::optional<RectF> sourceRect_;
    ScaleMode scaleMode_ = ScaleMode::ScaleToFit;
    ColorF tint_ = ColorF::White();
};

}  // namespace Kit::UI
