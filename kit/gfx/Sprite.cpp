/*
 * Describes a rectangle of a texture as a sprite and draws it as a flat mesh. Setters on
 * SpriteRenderer just mark what changed; Collect calls DrawnMesh, which rebuilds the mesh,
 * recolours it or leaves it alone. A Sprite can be shared, so it counts its geometry changes in a
 * version, and each renderer compares that with the version it last built from. Collect then
 * attaches the texture through a property block and names a batch texture. Rebuild works in static
 * buffers, so it must not run on two threads at once.
 */
#include "kit/gfx/Sprite.h"

#include <algorithm>
#include <stdexcept>

namespace Kit::Gfx {

// A pixelsPerUnit of zero or less becomes 100, which keeps later divisions by it valid.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    // Without a texture the rectangle is 1 by 1. It is worked out before the texture is moved from
    // below.
    const Rect rect{0, 0, texture ? static_cast<float>(texture->Width()) : 1.0f,
                    texture ? static_cast<float>(texture->Height()) : 1.0f};
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

void Sprite::SetGrid(int columns, int rows) {
    // At least one cell is needed to divide by. At the upper limit a grid has 257 x 257 = 66049
    // vertices, more than 16-bit indices can reach, which Rebuild handles by switching format.
    columns_ = std::clamp(columns, 1, 256);
    rows_ = std::clamp(rows, 1, 256);
    // Custom geometry takes precedence over the grid in Rebuild, so it has to go for the new grid
    // to show.
    customVertices_.clear();
    customTriangles_.clear();
    ++version_;
}

void Sprite::OverrideGeometry(std::vector<Vector2> pixelVertices, std::vector<uint16_t> triangles) {
    // All checks come before the first assignment, so a throw leaves the sprite as it was.
    // Vertices are in pixels from the rectangle's corner, and staying inside it also keeps them
    // within the bounds WorldBounds computes from the sprite's size.
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Sprite: triangle count is not a multiple of 3");
    for (const Vector2& v : pixelVertices)
        if (v.x < 0 || v.y < 0 || v.x > rect_.width || v.y > rect_.height)
            throw std::invalid_argument("Sprite: vertex outside the sprite's rectangle");
    for (uint16_t i : triangles)
        if (i >= pixelVertices.size()) throw std::invalid_argument("Sprite: index past the vertices");
    customVertices_ = std::move(pixelVertices);
    customTriangles_ = std::move(triangles);
    ++version_;
}

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

SpriteRenderer::SpriteRenderer(std::shared_ptr<Sprite> sprite) : SpriteRenderer() {
    SetSprite(std::move(sprite));
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    dirty_ = true;
}
void SpriteRenderer::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    // A tint leaves positions and indices alone, so it has a flag of its own and a cheaper path in
    // DrawnMesh.
    colorDirty_ = true;
}
void SpriteRenderer::SetFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    dirty_ = true;
}
void SpriteRenderer::SetFlipY(bool flip) {
    flipY_ = flip;
    dirty_ = true;
}
void SpriteRenderer::SetDrawMode(SpriteDrawMode mode) {
    // Until SetSize is called, the tiled area starts as large as the sprite, which gives one whole
    // tile.
    if (mode == SpriteDrawMode::Tiled && !sizeSet_ && sprite_) size_ = sprite_->Size();
    drawMode_ = mode;
    dirty_ = true;
}
void SpriteRenderer::SetSize(Vector2 size) {
    // A negative size becomes zero, and a tiled area of zero size yields no vertices.
    size_ = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    sizeSet_ = true;
    dirty_ = true;
}

// These values travel with the draw item and are not part of the mesh, so nothing needs
// rebuilding.
void SpriteRenderer::SetVertexData(Vector4 data0, Vector4 data1) {
    data0_ = data0;
    data1_ = data1;
}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
    // Created on first use and shared by the renderers that keep the default, so a change to it
    // shows on all of them.
    static const std::shared_ptr<Material> material = Material::Create(ShaderModel::Sprite, "Sprite");
    return material;
}

const std::shared_ptr<Material>& SpriteRenderer::AdditiveMaterial() {
    static const std::shared_ptr<Material> material =
        Material::Create(ShaderModel::SpriteAdditive, "Sprite Additive");
    return material;
}

void SpriteRenderer::Rebuild() {
    if (!mesh_) mesh_ = std::make_unique<Mesh>("Sprite");
    // The flags are cleared before the early return, so an absent sprite doesn't cause a rebuild
    // on each call.
    dirty_ = false;
    colorDirty_ = false;
    if (!sprite_) {
        mesh_->Clear();
        return;
    }
    spriteVersion_ = sprite_->Version();
    const Rect r = sprite_->TextureRect();
    const Vector2 size = sprite_->Size();
    const Vector2 pivot = sprite_->Pivot();
    const float tw = sprite_->GetTexture() ? static_cast<float>(sprite_->GetTexture()->Width()) : 1.0f;
    const float th = sprite_->GetTexture() ? static_cast<float>(sprite_->GetTexture()->Height()) : 1.0f;
    const float ppu = sprite_->PixelsPerUnit();
    // Built in buffers shared by every sprite and swapped with the mesh's own, so that sprites
    // changing frames (fish, coins) allocate nothing once warmed.
    static struct {
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uv;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
    } b;
    std::vector<Vector3>& positions = b.positions;
    std::vector<Vector2>& uv = b.uv;
    std::vector<uint32_t>& indices = b.indices;
    // After an earlier swap these buffers hold some mesh's former data; clearing drops that but
    // keeps the capacity.
    positions.clear(), uv.clear(), indices.clear();
    auto place = [&](float x, float y) {  // world units from the pivot, mirrored as asked
        positions.push_back({flipX_ ? -x : x, flipY_ ? -y : y, 0});
    };
    if (drawMode_ == SpriteDrawMode::Tiled) {
        // Whole tiles from the area's corner, the last ones cut (with their texture coordinates).
        const float x0 = -pivot.x * size_.x, y0 = -pivot.y * size_.y;
        // The small margin stops rounding error from adding a sliver of a tile at the end. With
        // tiles 1 wide and an area of 2.5, tiles start at 0, 1 and 2, and the last is 0.5 wide.
        for (float ty = 0; ty < size_.y - 1e-6f; ty += size.y) {
            for (float tx = 0; tx < size_.x - 1e-6f; tx += size.x) {
                const float w = std::min(size.x, size_.x - tx), h = std::min(size.y, size_.y - ty);
                const uint32_t b = static_cast<uint32_t>(positions.size());
                place(x0 + tx, y0 + ty);
                place(x0 + tx, y0 + ty + h);
                place(x0 + tx + w, y0 + ty + h);
                place(x0 + tx + w, y0 + ty);
                const float u0 = r.x / tw, v0 = r.y / th;
                // A cut tile shows the matching part of the texture: half the width ends at half
                // the rectangle.
                const float u1 = (r.x + r.width * (w / size.x)) / tw,
                            v1 = (r.y + r.height * (h / size.y)) / th;
                uv.insert(uv.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
                indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
                // Quads add four vertices each, so tiling stops at 60004 at most, within reach of
                // 16-bit indices. This leaves the inner loop, and the same test after it ends the
                // outer one.
                if (positions.size() > 60000) break;
            }
            if (positions.size() > 60000) break;
        }
    } else if (sprite_->HasCustomGeometry()) {
        for (const Vector2& v : sprite_->CustomVertices()) {
            // Pixels become world units, then shift so that the pivot lies at the origin. For a
            // sprite 2 units wide with pivot 0.5, the left edge lands at -1.
            place(v.x / ppu - pivot.x * size.x, v.y / ppu - pivot.y * size.y);
            uv.push_back({(r.x + v.x) / tw, (r.y + v.y) / th});
        }
        for (uint16_t i : sprite_->CustomTriangles()) indices.push_back(i);
    } else {
        const int cols = sprite_->GridColumns(), rows = sprite_->GridRows();
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= cols; ++i) {
                const float fx = static_cast<float>(i) / cols, fy = static_cast<float>(j) / rows;
                place((fx - pivot.x) * size.x, (fy - pivot.y) * size.y);
                uv.push_back({(r.x + fx * r.width) / tw, (r.y + fy * r.height) / th});
            }
        }
        // A row has one more vertex than it has cells: 2 columns need 3 vertices, so the next row
        // starts 3 further on.
        const uint32_t stride = static_cast<uint32_t>(cols + 1);
        for (uint32_t j = 0; j < static_cast<uint32_t>(rows); ++j)
            for (uint32_t i = 0; i < static_cast<uint32_t>(cols); ++i) {
                // Goes round the cell from its lower left as a, d, c, b, the same winding as the
                // tiled quads.
                const uint32_t a = j * stride + i, b = a + 1, c = a + stride + 1, d = a + stride;
                indices.insert(indices.end(), {a, d, c, a, c, b});
            }
    }
    const size_t n = positions.size();
    b.normals.assign(n, Vector3{0, 0, -1});
    b.colors.assign(n, color_);
    // Widening comes before the new indices go in and narrowing after the old ones are out, so the
    // mesh doesn't hold indices too large for its format.
    if (n > 65535) mesh_->SetIndexFormat(IndexFormat::UInt32);
    mesh_->SwapStreams(positions, b.normals, uv, b.colors, indices);
    if (n <= 65535 && mesh_->GetIndexFormat() != IndexFormat::UInt16)
        mesh_->SetIndexFormat(IndexFormat::UInt16);
}

const Mesh& SpriteRenderer::DrawnMesh() {
    // A full rebuild writes the colours as well, so the tint path is needed just when the geometry
    // is current.
    if (dirty_ || !mesh_ || (sprite_ && sprite_->Version() != spriteVersion_)) {
        Rebuild();
    } else if (colorDirty_) {
        mesh_->FillColors(color_);
        colorDirty_ = false;
    }
    return *mesh_;
}

Bounds SpriteRenderer::WorldBounds() const {
    Bounds local{};
    if (sprite_ && drawMode_ == SpriteDrawMode::Tiled) {
        const Vector2 pivot = sprite_->Pivot();
        // The centre's distance from the pivot: with pivot 0 and width 2 it is at 1, or at -1 when
        // flipped. A flip mirrors around the pivot, not around the sprite's middle.
        Vector2 c{(0.5f - pivot.x) * size_.x, (0.5f - pivot.y) * size_.y};
        if (flipX_) c.x = -c.x;
        if (flipY_) c.y = -c.y;
        local = {{c.x, c.y, 0}, {size_.x * 0.5f, size_.y * 0.5f, 0.001f}};
    } else if (sprite_) {
        const Vector2 size = sprite_->Size(), pivot = sprite_->Pivot();
        Vector2 c{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
        if (flipX_) c.x = -c.x;
        if (flipY_) c.y = -c.y;
        // The second part holds half sizes. The slight depth keeps the box from being completely
        // flat.
        local = {{c.x, c.y, 0}, {size.x * 0.5f, size.y * 0.5f, 0.001f}};
    }
    return local.Transformed(Transform().LocalToWorldMatrix());
}

void SpriteRenderer::Collect(const CameraContext&, std::vector<DrawItem>& out) {
    if (!sprite_ || SharedMaterials().empty()) return;
    // A fully transparent tint shows nothing with the sprite models: skip the fill.
    const ShaderModel model = SharedMaterials()[0] ? SharedMaterials()[0]->Model() : ShaderModel::Custom;
    // Other shader models may still draw something at zero alpha, so they are not skipped.
    if (color_.a <= 0 && (model == ShaderModel::Sprite || model == ShaderModel::SpriteAdditive)) return;
    const Mesh& mesh = DrawnMesh();
    // The sprite's texture reaches the material through the renderer's block unless the
    // renderer's own block names a base map.
    if (boundTexture_ != sprite_->GetTexture()) {
        boundTexture_ = sprite_->GetTexture();
        // The block is written again only when the sprite's texture differs from the one last
        // bound.
        textureBlock_.SetTexture("_BaseMap", boundTexture_);
    }
    DrawItem item = MakeItem(&mesh, 0, Transform().LocalToWorldMatrix());
    if (!item.material) return;
    // Keeps the renderer's own block, possibly null, before item.block may be pointed at the
    // texture block below.
    item.batchBlock = item.block;
    if (!item.block) {
        item.block = &textureBlock_;
        // A missing texture batches as plain white, since a null batch texture marks a sprite that
        // draws alone.
        item.batchTexture = boundTexture_ ? boundTexture_.get() : Texture::White().get();
    } else if (!item.block->HasTexture("_BaseMap")) {
        item.subBlock = &textureBlock_;  // looked up first; holds only the base map
        // The renderer's block has no base map of its own, so the sprite's texture decides the
        // batch.
        item.batchTexture = boundTexture_ ? boundTexture_.get() : Texture::White().get();
    } else {
        item.batchTexture = item.block->GetTexture("_BaseMap").get();
        if (!item.batchTexture) item.batchTexture = Texture::White().get();
    }
    // Sub-mesh blocks other than the texture's keep a sprite to a draw of its own.
    if (item.subBlock && item.subBlock != &textureBlock_) item.batchTexture = nullptr;
    item.data0 = data0_;
    item.data1 = data1_;
    out.push_back(item);
}

void SpriteRenderer::FoldOwnState(StateHash& hash) const {
    hash.Add(static_cast<const void*>(sprite_.get()));
    if (sprite_) {
        hash.Add(sprite_->Version());
        const Texture* texture = sprite_->GetTexture().get();
        // Folds the texture's id and version besides the sprite's, so new pixels in the same
        // texture count as a change.
        hash.Add(texture ? texture->Id() : 0);
        if (texture) hash.Add(texture->Version());
    }
    hash.Add(color_);
    hash.Add(flipX_);
    hash.Add(flipY_);
    hash.Add(static_cast<int>(drawMode_));
    hash.Add(size_.x), hash.Add(size_.y);
    // The data set by SetVertexData marks nothing dirty, so folding it here is what makes a change
    // to it cause a redraw.
    for (const Vector4& d : {data0_, data1_}) hash.Add(d.x), hash.Add(d.y), hash.Add(d.z), hash.Add(d.w);
}

}  // namespace Kit::Gfx
