/*
 * Stores what picture to show and reports its natural size to the layout. Texture and source
 * rectangle feed Measure, so changing them dirties layout as well as paint; scale mode and tint
 * leave the size alone and ask for a repaint.
 */
#include "kit/ui/Image.h"

#include "kit/gfx/Texture.h"

namespace Kit::UI {

Image::Image() { AddClass("kit-image"); }

void Image::SetTexture(std::shared_ptr<Kit::Gfx::Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    MarkLayoutDirty();
    MarkDirtyRepaint();
}

void Image::SetSourceRect(std::optional<RectF> rect) {
    sourceRect_ = rect;
    MarkLayoutDirty();
    MarkDirtyRepaint();
}

void Image::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    MarkDirtyRepaint();
}

void Image::SetTint(ColorF tint) {
    tint_ = tint;
    MarkDirtyRepaint();
}

Vec2 Image::Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) {
    if (!texture_) return {};
    const float w = sourceRect_ ? sourceRect_->width : static_cast<float>(texture_->Width());
    const float h = sourceRect_ ? sourceRect_->height : static_cast<float>(texture_->Height());
    Vec2 size{w, h};
    // Keep the picture's aspect when one side is given.
    if (widthMode == MeasureMode::Exactly && w > 0) size = {width, width * h / w};
    // An exact width wins when both sides are exact. A 200 x 100 picture measures 50 x 25 at width
    // 50, and 100 x 50 when just the height is fixed at 50.
    if (heightMode == MeasureMode::Exactly && h > 0 && widthMode != MeasureMode::Exactly)
        size = {height * w / h, height};
    return size;
}

}  // namespace Kit::UI
