/*
 * Turns a string into a flat mesh with one textured quad per visible glyph and offers it as a
 * draw. Setters only mark the mesh stale; DrawnMesh rebuilds it on the next request, or when the
 * font's version has moved on since the last layout. Rebuild first lays the lines out in pixels,
 * since anchor and alignment need the finished line widths, then shifts and scales the quads into
 * local units. Collect attaches the font's atlas in a way that lets the sprite batcher merge
 * labels.
 */
#include "kit/gfx/TextMesh.h"

#include <algorithm>
#include <functional>

#include "kit/text/Utf8.h"

namespace Kit::Gfx {

TextMesh::TextMesh() {
    SetSharedMaterial(FontMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

TextMesh::TextMesh(std::string text) : TextMesh() { SetText(std::move(text)); }

// Setting the same text every frame costs no rebuild; the other setters mark the mesh stale even
// for an equal value.
void TextMesh::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}
void TextMesh::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 4, 256);
    dirty_ = true;
}
void TextMesh::SetCharacterSize(float size) {
    characterSize_ = size;
    dirty_ = true;
}
void TextMesh::SetAnchor(TextAnchor anchor) {
    anchor_ = anchor;
    dirty_ = true;
}
void TextMesh::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    dirty_ = true;
}
void TextMesh::SetLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    dirty_ = true;
}
void TextMesh::SetColor(Color color) {
    color_ = color;
    dirty_ = true;
}
void TextMesh::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    dirty_ = true;
}

const std::shared_ptr<Material>& TextMesh::FontMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create(ShaderModel::WorldText, "Font Material");
        m->SetDepthTest(false);
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& TextMesh::DepthTestedMaterial() {
    static const std::shared_ptr<Material> material = Material::Create(ShaderModel::WorldText, "World text");
    return material;
}

void TextMesh::Rebuild() {
    dirty_ = false;
    mesh_.Clear();
    if (!font_) font_ = Font::Default();
    if (!font_ || text_.empty()) return;
    const int px = fontSize_;
    const float unit = characterSize_ * 0.1f;  // world units per pixel
    const float lineHeight = font_->LineHeight(px) * lineSpacing_;
    const float ascender = font_->Ascender(px);
    // Divides both u and v, so the layout relies on a square atlas whose width holds while glyphs
    // load.
    const float atlas = static_cast<float>(font_->Atlas()->Width());

    // Lay out every line first (glyph loads may restart the atlas; then lay out again).
    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        int line;
    };
    std::vector<Quad> quads;
    std::vector<float> widths;
    for (int attempt = 0; attempt < 2; ++attempt) {
        quads.clear();
        widths.assign(1, 0.0f);
        const uint64_t startVersion = font_->Version();
        // Puts the top of the first line at y 0, so the block reaches down to -blockHeight.
        float penX = 0, penY = -ascender;
        int line = 0;
        char32_t previous = 0;
        size_t pos = 0;
        while (pos < text_.size()) {
            const char32_t cp = Text::DecodeNext(text_, pos);
            // Clearing `previous` stops kerning across the break. A trailing newline still adds a
            // line of width 0, which counts in the block's height.
            if (cp == U'\n') {
                widths[static_cast<size_t>(line)] = penX;
                widths.push_back(0.0f);
                ++line;
                penX = 0;
                penY -= lineHeight;
                previous = 0;
                continue;
            }
            if (previous) penX += font_->Kerning(previous, cp, px);
            const Glyph& g = font_->GetGlyph(cp, px);
            if (g.width > 0 && g.height > 0) {
                // With the pen at 10, bearingX 1 and width 8 span 11 to 19; bearingY 14 and height
                // 16 reach from 14 above the baseline to 2 below.
                const float x0 = penX + g.bearingX, y1 = penY + g.bearingY;
                quads.push_back({x0, y1 - static_cast<float>(g.height), x0 + static_cast<float>(g.width), y1,
                                 static_cast<float>(g.x) / atlas, static_cast<float>(g.y) / atlas,
                                 static_cast<float>(g.x + g.width) / atlas,
                                 static_cast<float>(g.y + g.height) / atlas, line});
            }
            penX += g.advance;
            previous = cp;
        }
        widths[static_cast<size_t>(line)] = penX;
        // A version change during the pass means texture coordinates taken earlier in it may be
        // out of date; the second pass is the last.
        if (font_->Version() == startVersion) break;
    }
    fontVersion_ = font_->Version();

    const float blockWidth = *std::max_element(widths.begin(), widths.end());
    const float blockHeight = lineHeight * static_cast<float>(widths.size());
    const int a = static_cast<int>(anchor_);
    // Relies on anchors numbered left to right, row by row from the top: 5 gives ax 1 and ay 0.5.
    // For 4, a 40 x 20 block moves by -20 and 10, which centres it on the origin.
    const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;  // 0 left/upper, 0.5 centre, 1 right/lower
    const float offsetX = -ax * blockWidth;
    const float offsetY = ay * blockHeight;

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;
    for (const Quad& q : quads) {
        const float lineWidth = widths[static_cast<size_t>(q.line)];
        float alignX = 0;
        if (alignment_ == TextAlignment::Center) alignX = (blockWidth - lineWidth) * 0.5f;
        if (alignment_ == TextAlignment::Right) alignX = blockWidth - lineWidth;
        const float dx = offsetX + alignX, dy = offsetY;
        const uint32_t b = static_cast<uint32_t>(positions.size());
        positions.push_back({(q.x0 + dx) * unit, (q.y0 + dy) * unit, 0});
        positions.push_back({(q.x0 + dx) * unit, (q.y1 + dy) * unit, 0});
        positions.push_back({(q.x1 + dx) * unit, (q.y1 + dy) * unit, 0});
        positions.push_back({(q.x1 + dx) * unit, (q.y0 + dy) * unit, 0});
        uv.push_back({q.u0, q.v0});
        uv.push_back({q.u0, q.v1});
        uv.push_back({q.u1, q.v1});
        uv.push_back({q.u1, q.v0});
        for (int k = 0; k < 4; ++k) normals.push_back({0, 0, -1});
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // Counted before the vector is moved away, as the colours and index format need it afterwards.
    const size_t n = positions.size();
    mesh_.SetVertices(std::move(positions));
    mesh_.SetNormals(std::move(normals));
    mesh_.SetUv(std::move(uv));
    mesh_.SetColors(std::vector<Color>(n, color_));
    // 16383 quads make 65532 vertices and fit 16 bits; one more needs 32, and such a label is too
    // large for the batcher.
    mesh_.SetIndexFormat(n > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh_.SetTriangles(std::move(indices));
}

const Mesh& TextMesh::DrawnMesh() {
    if (dirty_ || (font_ && font_->Version() != fontVersion_)) Rebuild();
    return mesh_;
}

Bounds TextMesh::WorldBounds() const {
    Bounds local = mesh_.GetBounds();
    // A const method can't rebuild, so a stale mesh gets a rough half size: font size 20,
    // character size 1 and 5 bytes of text give 20 * 0.1 * 5 + 1 = 11 in x. Multi-byte characters
    // widen it.
    if (dirty_)
        local.extents = {characterSize_ * fontSize_ * 0.1f * static_cast<float>(text_.size()) + 1.0f,
                         characterSize_ * fontSize_ * 0.2f + 1.0f, 0.01f};
    return local.Transformed(Transform().LocalToWorldMatrix());
}

void TextMesh::Collect(const CameraContext&, std::vector<DrawItem>& out) {
    const Mesh& mesh = DrawnMesh();
    if (mesh.VertexCount() == 0 || !font_ || SharedMaterials().empty()) return;
    if (atlasBlock_.GetTexture("_BaseMap") != font_->Atlas())
        atlasBlock_.SetTexture("_BaseMap", font_->Atlas());
    DrawItem item = MakeItem(&mesh, 0, Transform().LocalToWorldMatrix());
    if (!item.material) return;
    // Labels drawn from the font's atlas join the sprite batches of their material (labels of a
    // block that brings a texture of its own are drawn alone).
    item.batchBlock = item.block;
    item.batchTexture = font_->Atlas().get();
    if (!item.block) {
        item.block = &atlasBlock_;
    } else if (!item.block->HasTexture("_BaseMap")) {
        item.subBlock = &atlasBlock_;
    } else {
        item.batchTexture = nullptr;
    }
    // The batcher doesn't compare sub blocks, and a merged draw would apply the first label's to
    // all, so a label with a foreign one is drawn alone.
    if (item.subBlock && item.subBlock != &atlasBlock_) item.batchTexture = nullptr;
    out.push_back(item);
}

// A new field that changes the picture has to be folded here too, because a frame with an
// unchanged hash need not be drawn. The font's version covers an atlas change under the same text.
void TextMesh::FoldOwnState(StateHash& hash) const {
    hash.Add(static_cast<uint64_t>(std::hash<std::string>{}(text_)));
    hash.Add(fontSize_);
    hash.Add(characterSize_);
    hash.Add(static_cast<int>(anchor_));
    hash.Add(static_cast<int>(alignment_));
    hash.Add(lineSpacing_);
    hash.Add(color_);
    hash.Add(static_cast<const void*>(font_.get()));
    if (font_) hash.Add(font_->Version());
}

}  // namespace Kit::Gfx
