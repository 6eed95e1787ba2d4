#pragma once
// DigitLabel: a line of glyphs from the 14-glyph digit sheet ("0123456789x+,."), centred on its
// root; characters without a glyph are skipped and take no room.

#include <memory>
#include <string_view>
#include <vector>

#include "kit/math/Color.h"

namespace Kit {
class SceneObject;
}
namespace Kit::Gfx {
class Sprite;
class SpriteRenderer;
}  // namespace Kit::Gfx

namespace Games::Fishing {

class DigitLabel {
public:
    static constexpr std::string_view Characters = "0123456789x+,.";
    using Glyphs = std::vector<std::shared_ptr<Kit::Gfx::Sprite>>;

    // Builds the label under parent; glyphs may be null or empty (an empty label).
    DigitLabel(Kit::SceneObject* parent, const Glyphs* glyphs, std::string_view text, float height, int order,
               Kit::Color tint);
    void SetColor(Kit::Color colour);
    // Destroys the root and its glyphs, once.
    void Destroy();

    Kit::SceneObject* Root = nullptr;
    float Width = 0;
    const std::vector<Kit::Gfx::SpriteRenderer*>& Chars() const { return chars_; }

private:
    std::vector<Kit::Gfx::SpriteRenderer*> chars_;
};

}  // namespace Games::Fishing
