#pragma once
// Sprite: a rectangle of a texture (in pixels, origin bottom-left) with a pivot (0..1 of the
// rectangle) cut at a number of pixels per world unit (100 by default). Its geometry is a quad
// unless replaced by a grid (for sprites bent or faded per vertex).
//
// SpriteRenderer: draws a sprite in its object's plane (facing -z), tinted (the tint may exceed
// 1), optionally mirrored, ordered with the other transparent draws by its sorting order.

#include <memory>
#include <vector>

#include "kit/gfx/Renderer.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Rect.h"

namespace Kit::Gfx {

class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    Rect TextureRect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

    // Replaces the quad by columns x rows cells (vertices (columns+1) * (rows+1), row by row from
    // the bottom); 1 x 1 is the plain quad again.
    void SetGrid(int columns, int rows);
    int GridColumns() const { return columns_; }
    int GridRows() const { return rows_; }
    // Replaces the geometry by custom vertices in pixels from the rectangle's bottom-left corner
    // (each inside the rectangle) and 16-bit triangle indices. Throws std::invalid_argument for a
    // vertex outside the rectangle, an index past the vertices or a count not a multiple of 3.
    void OverrideGeometry(std::vector<Vector2> pixelVertices, std::vector<uint16_t> triangles);
    bool HasCustomGeometry() const { return !customVertices_.empty(); }
    const std::vector<Vector2>& CustomVertices() const { return customVertices_; }
    const std::vector<uint16_t>& CustomTriangles() const { return customTriangles_; }
    uint64_t Version() const { return version_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    int columns_ = 1, rows_ = 1;
    std::vector<Vector2> customVertices_;
    std::vector<uint16_t> customTriangles_;
    uint64_t version_ = 1;
};

// Simple: the sprite at its own size. Tiled: the sprite repeated over Size() (world units) from
// the pivot, whole tiles plus a cut last one on each axis.
enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite);

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip);
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip);
    SpriteDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode);
    // The tiled area in world units (defaults to the sprite's size when first tiled).
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);

    // Two values every vertex of this sprite carries to a custom shader (a_data0, a_data1), so
    // that sprites differing only in them still share one draw (a property block each would not).
    Vector4 VertexData0() const { return data0_; }
    Vector4 VertexData1() const { return data1_; }
    void SetVertexData(Vector4 data0, Vector4 data1 = {});

    // The shared default material for sprites (alpha blended) and for additive sprites.
    static const std::shared_ptr<Material>& DefaultMaterial();
    static const std::shared_ptr<Material>& AdditiveMaterial();

    // The mesh drawn (local units), rebuilt after a change; tests and grids edit its colours.
    const Mesh& DrawnMesh();

    Bounds WorldBounds() const override;
    void Collect(const CameraContext& camera, std::vector<DrawItem>& out) override;

protected:
    void FoldOwnState(StateHash& hash) const override;

private:
    void Rebuild();

    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_{1, 1};
    bool sizeSet_ = false;
    std::unique_ptr<Mesh> mesh_;
    bool dirty_ = true;
    bool colorDirty_ = false;  // only the tint changed: refilled in place
    uint64_t spriteVersion_ = 0;
    std::shared_ptr<Texture> boundTexture_;
    PropertyBlock textureBlock_;
    Vector4 data0_{}, data1_{};
};

}  // namespace Kit::Gfx
