#pragma once
// TextMesh: a text laid out as glyph quads in its object's plane (readable from -z, x to the
// right), in the default font unless set. One pixel of the font size is CharacterSize / 10 world
// units. Anchored at one of nine points and aligned per line; drawn with the font's material
// (not depth-tested, as labels float over the scene) or the depth-tested world-text material.

#include <memory>
#include <string>

#include "kit/gfx/Font.h"
#include "kit/gfx/Renderer.h"

namespace Kit::Gfx {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    TextMesh();
    explicit TextMesh(std::string text);

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size);
    TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);

    // The default (floating) and depth-tested world-text materials.
    static const std::shared_ptr<Material>& FontMaterial();
    static const std::shared_ptr<Material>& DepthTestedMaterial();

    // The laid-out mesh (local units).
    const Mesh& DrawnMesh();

    Bounds WorldBounds() const override;
    void Collect(const CameraContext& camera, std::vector<DrawItem>& out) override;

protected:
    void FoldOwnState(StateHash& hash) const override;

private:
    void Rebuild();

    std::string text_;
    int fontSize_ = 64;
    float characterSize_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    float lineSpacing_ = 1.0f;
    Color color_ = Color::White();
    std::shared_ptr<Font> font_;
    Mesh mesh_{"Text"};
    bool dirty_ = true;
    uint64_t fontVersion_ = 0;
    PropertyBlock atlasBlock_;
};

}  // namespace Kit::Gfx
