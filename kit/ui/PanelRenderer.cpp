#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Image.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "kit/ui/UiRenderer.h"

// Index: the kept slices (each element's own draw, reused until what it shows changes) and kept
// branches (a settled element's whole draw with its descendants'); the batching list writer; pictures
// (stretch, cover, contain, nine-slice); boxes and borders; text with shadow and outline; an element's own
// draw; the walk; text-field caret and selection.

namespace Kit::UI {
namespace {

struct UvRect {
    float u0, v0, u1, v1;  // at the local rect's top-left and bottom-right corners
};

struct PaintCacheEntry {
    Kit::Weak<Element> owner;
    uint64_t version = 0;
    float resolution = 0;
    PaintMesh mesh;
};

// A rounded box's background or border mesh, kept while its shape and colour stay.
struct ShapeCacheEntry {
    Kit::Weak<Element> owner;
    float key[8] = {};
    uint32_t color = 0;
    PaintMesh mesh;
};

// What an element's own draw depends on besides its style, text and paint versions. Compared as
// bytes, so it is built zeroed (padding included) and holds no pointers that own.
struct SliceKey {
    Affine2 m;
    float opacity;
    RectF clip;
    float width, height;
    uint64_t style, paint, text, atlas;
    const Kit::Gfx::Texture* image;
    RectF source;
    ColorF tint;
    uint32_t clipped, hasSource, scaling;
};

// The texture facts a slice's UVs were computed from.
struct TextureFacts {
    int width = 0, height = 0;
    bool destroyed = false;
    bool operator==(const TextureFacts&) const = default;
};

// One element's own draw (box, picture, text, paint), in screen pixels, kept until its key changes.
struct Slice {
    Kit::Weak<Element> owner;
    enum Kind : uint8_t { Plain, Picture, Text } kind = Plain;
    bool valid = false;
    SliceKey key;
    UiDrawList list;
    std::vector<TextureFacts> facts;  // one per list.textures entry
    uint32_t base = 0;                // the vertex the list's indices count from
    int triangles = 0, glyphs = 0;
};

// Entries by element whose map nodes are reused: a gone element's node, with the storage its entry
// holds, serves the next new element, so elements that come and go (a celebration's pieces) cost no
// allocation once as many have gone as are shown at a time. Every entry keeps a weak owner, and a
// reused entry is one whose owner differs, as at an address a new element took over.
template <typename Entry>
class KeptByElement {
public:
    Entry& operator[](const Element* e) {
        if (auto it = live_.find(e); it != live_.end()) return it->second;
        if (spare_.empty() && !swept_) Sweep();
        if (spare_.empty()) return live_[e];
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = e;
        return live_.insert(std::move(node)).position->second;
    }
    // Moves the entries of gone elements to the spares (once a build at most; see NewBuild).
    void Sweep() {
        swept_ = true;
        for (auto it = live_.begin(); it != live_.end();) {
            if (!it->second.owner.Expired()) {
                ++it;
                continue;
            }
            auto next = std::next(it);
            if (spare_.size() < kMaxSpares)
                spare_.push_back(live_.extract(it));
            else
                live_.erase(it);
            it = next;
        }
    }
    void NewBuild() { swept_ = false; }
    void Clear() {
        live_.clear();
        spare_.clear();
        swept_ = false;
    }
    size_t Size() const { return live_.size(); }

private:
    // Beyond this, the storage of gone elements is given back (a screen of thousands that closed).
    static constexpr size_t kMaxSpares = 2048;
    using Map = std::unordered_map<const Element*, Entry>;
    Map live_;
    std::vector<typename Map::node_type> spare_;
    bool swept_ = false;
};

// What a branch's draw depends on besides what lies inside it (its draw version).
struct BranchKey {
    Affine2 m;  // the parent's
    float opacity;
    RectF clip;
    uint64_t version, atlas;
    uint32_t clipped;
};

// A branch's whole draw (the element and its descendants), kept while nothing in it or above it
// changes.
struct Branch {
    // Builds in a row that found the branch the same before it is written: a branch that changes
    // every frame (drawn twice a frame by some callers) or every few is drawn element by element.
    static constexpr int kSettled = 3;
    Kit::Weak<Element> owner;
    int unchanged = 0;  // builds in a row that found the key the same (0: none seen)
    bool written = false;
    BranchKey key;
    UiDrawList list;
    std::vector<TextureFacts> facts;
    uint32_t base = 0;
    int triangles = 0, glyphs = 0;
};

struct RendererCaches {
    std::map<std::string, std::shared_ptr<Kit::Gfx::Texture>> images;
    KeptByElement<Slice> slices;
    KeptByElement<Branch> branches;
    KeptByElement<PaintCacheEntry> paints;
    KeptByElement<ShapeCacheEntry> fills, rings;
    // Paints every rebuilt mesh, so that its path buffers are reused from frame to frame.
    Painter2D painter;
    int frames = 0;
};

RendererCaches& Caches() {
    static RendererCaches caches;
    return caches;
}

void ResetCaches() {
    Caches().images.clear();
    Caches().slices.Clear();
    Caches().branches.Clear();
    Caches().paints.Clear();
    Caches().fills.Clear();
    Caches().rings.Clear();
    Caches().painter = Painter2D();
}

// Runs `paint` on the shared painter into `mesh`, whose old storage the painter reuses.
template <typename Paint>
void Repaint(PaintMesh& mesh, Paint paint) {
    Painter2D& painter = Caches().painter;
    painter.Restart();
    std::swap(painter.Mesh(), mesh);
    painter.Clear();
    paint(painter);
    std::swap(painter.Mesh(), mesh);
}

// The cached mesh for a shape, rebuilt by `build` when the key or colour changed.
template <typename Build>
const PaintMesh& CachedShape(KeptByElement<ShapeCacheEntry>& cache, const Element& e,
                             std::initializer_list<float> key, uint32_t color, Build build) {
    ShapeCacheEntry& entry = cache[&e];
    bool same = entry.owner.Get() == &e && entry.color == color;
    size_t i = 0;
    for (float k : key) {
        same = same && entry.key[i] == k;
        entry.key[i++] = k;
    }
    if (!same) {
        entry.owner = const_cast<Element*>(&e);
        entry.color = color;
        Repaint(entry.mesh, build);
    }
    return entry.mesh;
}

KIT_STATIC_RESET(ResetCaches);

uint32_t Fade(uint32_t color, float opacity) {
    if (opacity >= 1) return color;
    const auto a =
        static_cast<uint32_t>(static_cast<float>(color >> 24) * std::clamp(opacity, 0.0f, 1.0f) + 0.5f);
    return (color & 0x00FFFFFFu) | (a << 24);
}

class Writer {
public:
    // `runs`: batches join only triangles of one texture, so that a cached slice can be joined
    // to what precedes it later exactly as a build from scratch would have joined it.
    Writer(UiDrawList& list, UiRenderStats* stats, bool runs = false)
        : list_(list), stats_(stats), runs_(runs) {}

    bool clipped = false;
    RectF clip;

    uint32_t Vertex(Vec2 p, float u, float v, uint32_t color, bool textured) {
        list_.vertices.push_back({p.x, p.y, u, v, color, textured ? 1.0f : 0.0f});
        return static_cast<uint32_t>(list_.vertices.size() - 1);
    }

    // Starts (or continues) a batch for triangles with this texture.
    void Begin(Kit::Gfx::Texture* texture) { BeginIn(texture, clipped, clip); }

    void BeginIn(Kit::Gfx::Texture* texture, bool isClipped, const RectF& rect) {
        BeginAt(texture, isClipped, rect, list_.indices.size());
    }

    // The same for triangles whose indices start at `at` in the list.
    void BeginAt(Kit::Gfx::Texture* texture, bool isClipped, const RectF& rect, size_t at) {
        auto& cmds = list_.commands;
        if (!cmds.empty()) {
            UiDrawCommand& last = cmds.back();
            const bool sameClip = last.clipped == isClipped && (!isClipped || last.clip == rect);
            const bool joins =
                runs_ ? last.texture == texture : !texture || !last.texture || last.texture == texture;
            if (last.kind == UiDrawCommand::Triangles && sameClip && joins &&
                last.firstIndex + last.indexCount == at) {
                if (texture) last.texture = texture;
                return;
            }
        }
        UiDrawCommand c;
        c.texture = texture;
        c.clipped = isClipped;
        c.clip = rect;
        c.firstIndex = static_cast<uint32_t>(at);
        cmds.push_back(c);
    }

    void Index(std::initializer_list<uint32_t> idx) {
        list_.indices.insert(list_.indices.end(), idx);
        list_.commands.back().indexCount += static_cast<uint32_t>(idx.size());
        if (stats_) stats_->triangles += static_cast<int>(idx.size() / 3);
    }

    void Quad(const Affine2& m, const RectF& r, uint32_t color, Kit::Gfx::Texture* texture = nullptr,
              UvRect uv = {0, 0, 1, 1}) {
        if (r.width <= 0 || r.height <= 0 || (color >> 24) == 0) return;
        Begin(texture);
        Grow(list_.vertices, 4);
        Grow(list_.indices, 6);
        const bool t = texture != nullptr;
        const uint32_t a = Vertex(m.Apply({r.x, r.y}), uv.u0, uv.v0, color, t);
        const uint32_t b = Vertex(m.Apply({r.XMax(), r.y}), uv.u1, uv.v0, color, t);
        const uint32_t c = Vertex(m.Apply({r.XMax(), r.YMax()}), uv.u1, uv.v1, color, t);
        const uint32_t d = Vertex(m.Apply({r.x, r.YMax()}), uv.u0, uv.v1, color, t);
        Index({a, b, c, a, c, d});
    }

    void Mesh(const Affine2& m, const PaintMesh& mesh, float opacity) {
        // A mesh's size is known: its list grows once for it, not a doubling at a time.
        Grow(list_.vertices, mesh.vertices.size());
        Grow(list_.indices, mesh.indices.size());
        const auto base = static_cast<uint32_t>(list_.vertices.size());
        for (const PaintVertex& v : mesh.vertices)
            Vertex(m.Apply(v.position), 0, 0, Fade(v.color, opacity), false);
        for (const PaintCommand& pc : mesh.commands) {
            if (pc.kind == PaintCommand::Triangles) {
                Begin(nullptr);
                for (uint32_t i = 0; i < pc.indexCount; ++i)
                    list_.indices.push_back(base + mesh.indices[pc.firstIndex + i]);
                list_.commands.back().indexCount += pc.indexCount;
                if (stats_) stats_->triangles += static_cast<int>(pc.indexCount / 3);
                continue;
            }
            for (int pass = 0; pass < 2; ++pass) {
                UiDrawCommand c;
                c.kind = pass == 0 ? UiDrawCommand::StencilWrite : UiDrawCommand::StencilCover;
                c.rule = pc.rule;
                c.clipped = clipped;
                c.clip = clip;
                c.firstIndex = static_cast<uint32_t>(list_.indices.size());
                const uint32_t first = pass == 0 ? pc.firstIndex : pc.coverFirstIndex;
                const uint32_t count = pass == 0 ? pc.indexCount : pc.coverCount;
                for (uint32_t i = 0; i < count; ++i) list_.indices.push_back(base + mesh.indices[first + i]);
                c.indexCount = count;
                list_.commands.push_back(c);
                if (stats_) stats_->triangles += static_cast<int>(count / 3);
            }
        }
    }

    void Keep(const std::shared_ptr<Kit::Gfx::Texture>& t) {
        if (t && (list_.textures.empty() || list_.textures.back() != t)) list_.textures.push_back(t);
    }

    // Appends a slice written in runs mode, joining its batches as they were first written. Its
    // indices are kept counted from where it was last appended (`sliceBase`), so that a slice that
    // lands where it did the frame before is copied as it is.
    void Append(UiDrawList& slice, uint32_t& sliceBase) {
        const auto base = static_cast<uint32_t>(list_.vertices.size());
        list_.vertices.insert(list_.vertices.end(), slice.vertices.begin(), slice.vertices.end());
        if (sliceBase != base) {
            const uint32_t delta = base - sliceBase;  // wraps for a lower base, as intended
            for (uint32_t& i : slice.indices) i += delta;
            sliceBase = base;
        }
        // A written list's commands cover its indices in order, one after another, so they are
        // copied at once.
        const size_t at = list_.indices.size();
        list_.indices.insert(list_.indices.end(), slice.indices.begin(), slice.indices.end());
        for (const UiDrawCommand& c : slice.commands) {
            if (c.kind == UiDrawCommand::Triangles) {
                BeginAt(c.texture, c.clipped, c.clip, at + c.firstIndex);
                list_.commands.back().indexCount += c.indexCount;
            } else {
                UiDrawCommand copy = c;
                copy.firstIndex = static_cast<uint32_t>(at + c.firstIndex);
                list_.commands.push_back(copy);
            }
        }
        for (const auto& t : slice.textures) Keep(t);
    }

private:
    template <typename T>
    static void Grow(std::vector<T>& list, size_t more) {
        if (list.capacity() < list.size() + more)
            list.reserve(std::max(list.size() + more, 2 * list.capacity()));
    }

    UiDrawList& list_;
    UiRenderStats* stats_;
    bool runs_;
};

// ---- pictures -------------------------------------------------------------------------------

// A picture's source rectangle in texture pixels (top-left origin) to UVs (v up).
UvRect Uv(const Kit::Gfx::Texture& t, const RectF& px) {
    const float w = static_cast<float>(t.Width()), h = static_cast<float>(t.Height());
    return {px.x / w, 1 - px.y / h, px.XMax() / w, 1 - px.YMax() / h};
}

void Picture(Writer& w, const Affine2& m, const RectF& box, const std::shared_ptr<Kit::Gfx::Texture>& tex,
             std::optional<RectF> source, ScaleMode mode, const ComputedStyle* slices, uint32_t color) {
    if (!tex || tex->Destroyed()) return;
    w.Keep(tex);
    const RectF src =
        source ? *source : RectF{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    if (src.width <= 0 || src.height <= 0) return;
    const bool nine = slices && (slices->sliceLeft > 0 || slices->sliceTop > 0 || slices->sliceRight > 0 ||
                                 slices->sliceBottom > 0);
    if (nine) {
        const float s = slices->sliceScale > 0 ? slices->sliceScale : 1;
        float l = slices->sliceLeft * s, t = slices->sliceTop * s, r = slices->sliceRight * s,
              b = slices->sliceBottom * s;
        // Borders wider than the box shrink evenly.
        if (l + r > box.width && l + r > 0) {
            const float k = box.width / (l + r);
            l *= k, r *= k;
        }
        if (t + b > box.height && t + b > 0) {
            const float k = box.height / (t + b);
            t *= k, b *= k;
        }
        const float xs[4] = {box.x, box.x + l, box.XMax() - r, box.XMax()};
        const float ys[4] = {box.y, box.y + t, box.YMax() - b, box.YMax()};
        const float sx[4] = {src.x, src.x + slices->sliceLeft, src.XMax() - slices->sliceRight, src.XMax()};
        const float sy[4] = {src.y, src.y + slices->sliceTop, src.YMax() - slices->sliceBottom, src.YMax()};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const RectF part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
                const RectF sp{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                if (sp.width > 0 && sp.height > 0) w.Quad(m, part, color, tex.get(), Uv(*tex, sp));
            }
        return;
    }
    RectF dst = box;
    RectF sp = src;
    const float boxAspect = box.height > 0 ? box.width / box.height : 1;
    const float srcAspect = src.width / src.height;
    if (mode == ScaleMode::ScaleToFit) {
        if (srcAspect > boxAspect) {
            const float h = box.width / srcAspect;
            dst = {box.x, box.y + (box.height - h) / 2, box.width, h};
        } else {
            const float wd = box.height * srcAspect;
            dst = {box.x + (box.width - wd) / 2, box.y, wd, box.height};
        }
    } else if (mode == ScaleMode::ScaleAndCrop) {
        if (srcAspect > boxAspect) {
            const float sw = src.height * boxAspect;
            sp = {src.x + (src.width - sw) / 2, src.y, sw, src.height};
        } else {
            const float sh = src.width / boxAspect;
            sp = {src.x, src.y + (src.height - sh) / 2, src.width, sh};
        }
    }
    w.Quad(m, dst, color, tex.get(), Uv(*tex, sp));
}

// ---- boxes ----------------------------------------------------------------------------------

void Box(Writer& w, const Affine2& m, const Element& e, float opacity, float unitsPerPixel) {
    const ComputedStyle& s = e.Resolved();
    const RectF box{0, 0, e.Layout().width, e.Layout().height};
    if (box.width <= 0 || box.height <= 0) return;
    const float ref = std::min(box.width, box.height);
    const float tl = s.borderTopLeftRadius.Resolve(box.width), tr = s.borderTopRightRadius.Resolve(box.width);
    const float br = s.borderBottomRightRadius.Resolve(box.width),
                bl = s.borderBottomLeftRadius.Resolve(box.width);
    const bool rounded = (tl > 0 || tr > 0 || br > 0 || bl > 0) && ref > 0;
    const float bwL = s.borderLeftWidth, bwT = s.borderTopWidth, bwR = s.borderRightWidth,
                bwB = s.borderBottomWidth;
    if (s.backgroundColor.a > 0) {
        const uint32_t color = Fade(PackRgba8(s.backgroundColor), opacity);
        if (rounded) {
            const PaintMesh& mesh =
                CachedShape(Caches().fills, e, {box.width, box.height, tl, tr, br, bl, unitsPerPixel}, color,
                            [&](Painter2D& p) {
                                p.SetResolution(unitsPerPixel);
                                p.fillColor = s.backgroundColor.WithAlpha(s.backgroundColor.a * opacity);
                                p.RoundedRect(box, tl, tr, br, bl);
                                p.Fill();
                            });
            w.Mesh(m, mesh, 1);
        } else {
            w.Quad(m, box, color);
        }
    }
    if (!s.backgroundImage.Empty()) {
        std::shared_ptr<Kit::Gfx::Texture> tex = s.backgroundImage.texture;
        if (!tex && !s.backgroundImage.path.empty()) tex = PanelRenderer::ImageFor(s.backgroundImage.path);
        ColorF tint = s.backgroundTint;
        tint.a *= opacity;
        Picture(w, m, box, tex, s.backgroundImage.spriteRect, s.backgroundScaleMode, &s, PackRgba8(tint));
    }
    const bool anyBorder = (bwL > 0 && s.borderLeftColor.a > 0) || (bwT > 0 && s.borderTopColor.a > 0) ||
                           (bwR > 0 && s.borderRightColor.a > 0) || (bwB > 0 && s.borderBottomColor.a > 0);
    if (!anyBorder) return;
    if (rounded) {
        // A ring along the middle of the border, in the top border's width and colour.
        const float bw = std::max({bwL, bwT, bwR, bwB});
        const ColorF c = s.borderTopColor.a > 0 ? s.borderTopColor : s.borderLeftColor;
        const PaintMesh& mesh = CachedShape(
            Caches().rings, e, {box.width, box.height, tl, tr, br, bl, unitsPerPixel, bw},
            Fade(PackRgba8(c), opacity), [&](Painter2D& p) {
                p.SetResolution(unitsPerPixel);
                p.strokeColor = c.WithAlpha(c.a * opacity);
                p.lineWidth = bw;
                p.lineJoin = LineJoin::Round;
                const float h = bw / 2;
                p.RoundedRect({h, h, box.width - bw, box.height - bw}, std::max(0.0f, tl - h),
                              std::max(0.0f, tr - h), std::max(0.0f, br - h), std::max(0.0f, bl - h));
                p.Stroke();
            });
        w.Mesh(m, mesh, 1);
        return;
    }
    w.Quad(m, {0, 0, box.width, bwT}, Fade(PackRgba8(s.borderTopColor), opacity));
    w.Quad(m, {0, box.height - bwB, box.width, bwB}, Fade(PackRgba8(s.borderBottomColor), opacity));
    w.Quad(m, {0, bwT, bwL, box.height - bwT - bwB}, Fade(PackRgba8(s.borderLeftColor), opacity));
    w.Quad(m, {box.width - bwR, bwT, bwR, box.height - bwT - bwB},
           Fade(PackRgba8(s.borderRightColor), opacity));
}

// ---- text -------------------------------------------------------------------------------------

void Glyphs(Writer& w, const Affine2& m, const TextLayoutResult& r, const TextElement& e, Vec2 origin,
            float pixelsPerUnit, Vec2 offset, uint32_t color, UiRenderStats* stats) {
    const auto atlas = TextEngine::AtlasTexture();
    const float px = std::max(1.0f, std::round(r.pixelSize * pixelsPerUnit));
    const float k = px / r.pixelSize;  // atlas pixels per local unit
    const float inv = 1.0f / static_cast<float>(TextEngine::AtlasSize());
    for (const TextLine& line : r.lines) {
        const float dx = e.LineOffset(line.width);
        for (size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const PlacedGlyph& g = r.glyphs[i];
            const AtlasGlyph a = TextEngine::Glyph(g.face, g.glyph, px);
            if (!a.valid || a.w == 0) continue;
            // Snap the pen to whole pixels for crisp text when not rotated.
            float gx = origin.x + dx + g.x + offset.x, gy = origin.y + g.y + offset.y;
            if (m.IsAxisAligned()) {
                const Vec2 sp = m.Apply({gx, gy});
                const Vec2 snapped{std::round(sp.x), std::round(sp.y)};
                const Vec2 back = m.Inverse().Apply(snapped);
                gx = back.x, gy = back.y;
            }
            const RectF q{gx + a.left / k, gy - a.top / k, static_cast<float>(a.w) / k,
                          static_cast<float>(a.h) / k};
            w.Quad(m, q, color, atlas.get(),
                   {static_cast<float>(a.x) * inv, static_cast<float>(a.y) * inv,
                    static_cast<float>(a.x + a.w) * inv, static_cast<float>(a.y + a.h) * inv});
            if (stats) ++stats->glyphs;
        }
    }
    w.Keep(atlas);
}

void Text(Writer& w, const Affine2& m, TextElement& e, float opacity, float pixelsPerUnit,
          UiRenderStats* stats) {
    const ComputedStyle& s = e.Resolved();
    if (e.DisplayText().empty()) return;
    const TextLayoutResult& r = e.LaidOut();
    const Vec2 origin = e.TextOrigin();
    if (s.textShadow.color.a > 0 &&
        (s.textShadow.offset.x != 0 || s.textShadow.offset.y != 0 || s.textShadow.blur > 0)) {
        // A blur is approximated by a few spread copies of fainter shadow.
        const float blur = s.textShadow.blur;
        if (blur <= 0.5f) {
            Glyphs(w, m, r, e, origin, pixelsPerUnit, s.textShadow.offset,
                   Fade(PackRgba8(s.textShadow.color), opacity), stats);
        } else {
            const float d = blur * 0.5f;
            const Vec2 spread[4] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}};
            for (const Vec2& o : spread)
                Glyphs(w, m, r, e, origin, pixelsPerUnit, s.textShadow.offset + o,
                       Fade(PackRgba8(s.textShadow.color), opacity * 0.35f), stats);
        }
    }
    if (s.textOutlineWidth > 0 && s.textOutlineColor.a > 0) {
        const float o = s.textOutlineWidth;
        const uint32_t c = Fade(PackRgba8(s.textOutlineColor), opacity);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4;
            Glyphs(w, m, r, e, origin, pixelsPerUnit, {std::cos(a) * o, std::sin(a) * o}, c, stats);
        }
    }
    Glyphs(w, m, r, e, origin, pixelsPerUnit, {0, 0}, Fade(PackRgba8(s.color), opacity), stats);
}

// ---- the walk ---------------------------------------------------------------------------------

TextureFacts FactsOf(const Kit::Gfx::Texture& t) { return {t.Width(), t.Height(), t.Destroyed()}; }

Slice::Kind KindOf(Element& e) {
    return dynamic_cast<TextElement*>(&e) ? Slice::Text
           : dynamic_cast<Image*>(&e)     ? Slice::Picture
                                          : Slice::Plain;
}

// An element's own draw: background, border, picture, text, paint.
void Own(Writer& w, Slice::Kind kind, Element& e, const Affine2& m, float opacity, float pixelsPerUnit,
         float unitsPerPixel, UiRenderStats* stats) {
    Box(w, m, e, opacity, unitsPerPixel);
    if (kind == Slice::Picture) {
        auto& img = static_cast<Image&>(e);
        ColorF tint = img.Tint();
        tint.a *= opacity;
        Picture(w, m, e.ContentRect(), img.Texture(), img.SourceRect(), img.Scaling(), nullptr,
                PackRgba8(tint));
    }
    if (kind == Slice::Text) Text(w, m, static_cast<TextElement&>(e), opacity, pixelsPerUnit, stats);
    if (e.HasPaint()) {
        auto& entry = Caches().paints[&e];
        if (entry.owner.Get() != &e || entry.version != e.RepaintVersion() ||
            std::fabs(entry.resolution - unitsPerPixel) > unitsPerPixel * 0.25f) {
            Repaint(entry.mesh, [&](Painter2D& painter) {
                painter.SetResolution(unitsPerPixel);
                e.Paint(painter);
            });
            entry.owner = &e;
            entry.version = e.RepaintVersion();
            entry.resolution = unitsPerPixel;
        }
        w.Mesh(m, entry.mesh, opacity);
    }
}

// Writes an element's own draw into its slice, in runs (see Writer).
void Fill(Slice& slice, Element& e, const Affine2& m, float opacity, float pixelsPerUnit, float unitsPerPixel,
          bool clipped, const RectF& clip) {
    slice.list.Clear();
    UiRenderStats counted;
    Writer w(slice.list, &counted, true);
    w.clipped = clipped;
    w.clip = clip;
    Own(w, slice.kind, e, m, opacity, pixelsPerUnit, unitsPerPixel, &counted);
    slice.base = 0;
    slice.facts.clear();
    for (const auto& t : slice.list.textures) slice.facts.push_back(FactsOf(*t));
    slice.triangles = counted.triangles;
    slice.glyphs = counted.glyphs;
}

struct Walk {
    Writer& w;
    float scale;  // screen pixels per panel unit
    UiRenderStats* stats;
    uint64_t atlasEpoch;
    bool keep;             // false: every element is written straight into the list, as it always was
    bool writing = false;  // into a branch's own list

    // The element's own draw: its kept slice when nothing it depends on changed, else a new one.
    void Kept(Element& e, const Affine2& m, float opacity, float pixelsPerUnit, float unitsPerPixel) {
        if (!keep) {
            Own(w, KindOf(e), e, m, opacity, pixelsPerUnit, unitsPerPixel, stats);
            return;
        }
        Slice& slice = Caches().slices[&e];
        if (slice.owner.Get() != &e) {
            slice.owner = &e;
            slice.valid = false;
            slice.kind = KindOf(e);
        }
        SliceKey key;
        std::memset(static_cast<void*>(&key), 0, sizeof key);
        key.m = m;
        key.opacity = opacity;
        key.clipped = w.clipped;
        if (w.clipped) key.clip = w.clip;
        key.width = e.Layout().width;
        key.height = e.Layout().height;
        key.style = e.StyleVersion();
        key.paint = e.HasPaint() ? e.RepaintVersion() : 0;
        if (slice.kind == Slice::Text) {
            auto& text = static_cast<TextElement&>(e);
            text.LaidOut();
            key.text = text.LayoutVersion();
            key.atlas = atlasEpoch;
        } else if (slice.kind == Slice::Picture) {
            const auto& img = static_cast<const Image&>(e);
            key.image = img.Texture().get();
            key.hasSource = img.SourceRect().has_value();
            if (img.SourceRect()) key.source = *img.SourceRect();
            key.tint = img.Tint();
            key.scaling = static_cast<uint32_t>(img.Scaling());
        }
        bool same = slice.valid && std::memcmp(&key, &slice.key, sizeof key) == 0;
        for (size_t i = 0; same && i < slice.facts.size(); ++i)
            same = FactsOf(*slice.list.textures[i]) == slice.facts[i];
        if (!same) {
            Fill(slice, e, m, opacity, pixelsPerUnit, unitsPerPixel, w.clipped, w.clip);
            slice.key = key;
            slice.valid = true;
        }
        w.Append(slice.list, slice.base);
        if (stats) {
            stats->triangles += slice.triangles;
            stats->glyphs += slice.glyphs;
        }
    }

    // A branch's kept draw, when it is current; else the branch is written afresh once it has
    // stayed the same for a few builds. False: the caller draws it element by element.
    bool KeptBranch(Element& e, const Affine2& parent, float parentOpacity) {
        Branch& b = Caches().branches[&e];
        if (b.owner.Get() != &e) {
            b.owner = &e;
            b.unchanged = 0;
            b.written = false;
        }
        BranchKey key;
        std::memset(static_cast<void*>(&key), 0, sizeof key);
        key.m = parent;
        key.opacity = parentOpacity;
        key.clipped = w.clipped;
        if (w.clipped) key.clip = w.clip;
        key.version = e.DrawVersion();
        key.atlas = atlasEpoch;
        if (b.unchanged > 0 && std::memcmp(&key, &b.key, sizeof key) == 0) {
            if (b.unchanged < Branch::kSettled) ++b.unchanged;
        } else {
            b.key = key;
            b.unchanged = 1;
            b.written = false;
        }
        for (size_t i = 0; b.written && i < b.facts.size(); ++i)
            b.written = FactsOf(*b.list.textures[i]) == b.facts[i];
        // Inside a branch being written, only branches already written are taken as they are:
        // one copy of each element's draw is kept, in the outermost settled branch.
        if (!b.written && (b.unchanged < Branch::kSettled || writing)) return false;
        if (!b.written) {
            // Written in runs, so that it joins what precedes it as its elements would have.
            b.list.Clear();
            UiRenderStats counted;
            Writer bw(b.list, nullptr, true);
            bw.clipped = w.clipped;
            bw.clip = w.clip;
            Walk inner{bw, scale, &counted, atlasEpoch, true, true};
            inner.DrawElements(e, parent, parentOpacity);
            b.base = 0;
            b.facts.clear();
            for (const auto& t : b.list.textures) b.facts.push_back(FactsOf(*t));
            b.triangles = counted.triangles;
            b.glyphs = counted.glyphs;
            b.written = true;
        }
        w.Append(b.list, b.base);
        if (stats) {
            stats->triangles += b.triangles;
            stats->glyphs += b.glyphs;
        }
        return true;
    }

    void Draw(Element& e, const Affine2& parent, float parentOpacity) {
        if (keep && !e.HierarchyChildren().empty() && KeptBranch(e, parent, parentOpacity)) return;
        DrawElements(e, parent, parentOpacity);
    }

    // The element's own draw, then its children's.
    void DrawElements(Element& e, const Affine2& parent, float parentOpacity) {
        const ComputedStyle& s = e.Resolved();
        if (s.display == Display::None) return;
        const float opacity = parentOpacity * s.opacity;
        if (opacity <= 0.001f) return;
        const Affine2 m = parent * e.LocalTransform();
        const float pixelsPerUnit = std::sqrt(std::fabs(m.Determinant()));
        const float unitsPerPixel = pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 1;
        const bool saveClipped = w.clipped;
        const RectF saveClip = w.clip;
        if (s.overflow == Overflow::Hidden) {
            const RectF bounds = m.MapRect({0, 0, e.Layout().width, e.Layout().height});
            w.clip = w.clipped ? w.clip.Intersection(bounds) : bounds;
            w.clipped = true;
        }
        if (w.clipped && (w.clip.width <= 0 || w.clip.height <= 0)) {
            w.clipped = saveClipped;
            w.clip = saveClip;
            return;
        }
        if (s.visibility == Visibility::Visible) Kept(e, m, opacity, pixelsPerUnit, unitsPerPixel);
        for (const auto& child : e.HierarchyChildren()) Draw(*child, m, opacity);
        w.clipped = saveClipped;
        w.clip = saveClip;
    }
};

}  // namespace

std::shared_ptr<Kit::Gfx::Texture> PanelRenderer::ImageFor(const std::string& path) {
    auto& images = Caches().images;
    if (auto it = images.find(path); it != images.end()) return it->second;
    auto tex = Kit::Gfx::Texture::Load(path);
    if (!tex) Kit::Log::Warning("UI: no picture '" + path + "'");
    images[path] = tex;
    return tex;
}

void PanelRenderer::Build(Panel& panel, UiDrawList& out, UiRenderStats* stats) {
    Write(panel, out, stats, true);
}

void PanelRenderer::BuildUncached(Panel& panel, UiDrawList& out, UiRenderStats* stats) {
    Write(panel, out, stats, false);
}

void PanelRenderer::Write(Panel& panel, UiDrawList& out, UiRenderStats* stats, bool keep) {
    Writer w(out, stats);
    const float scale = panel.Scale();
    Walk walk{w, scale, stats, TextEngine::AtlasEpoch(), keep};
    const Affine2 screen = Affine2::Scale(scale, scale);
    walk.Draw(panel.Root(), screen, 1.0f);
    // Carets and selections of focused fields, over everything of their panel.
    if (auto* field = dynamic_cast<TextField*>(panel.FocusedElement())) {
        Writer extras(out, stats);
        float opacity = 1;
        for (Element* e = field; e; e = e->HierarchyParent()) opacity *= e->Resolved().opacity;
        TextElement& part = field->TextPart();
        const ComputedStyle& s = part.Resolved();
        const RectF content = part.ContentRect();
        const TextLayoutResult& r = part.LaidOut();
        const Vec2 origin = part.TextOrigin();
        const float lineDx = part.LineOffset(r.lines.empty() ? 0 : r.lines[0].width);
        ColorF sel = s.color;
        sel.a = 0.3f * opacity;
        const Affine2 tm = screen * part.WorldTransform();
        for (RectF rect : field->SelectionRects()) {
            rect.x += origin.x + lineDx;
            rect.y += origin.y;
            extras.Quad(tm, rect, PackRgba8(sel));
        }
        if (field->CaretVisible()) {
            RectF caret = field->CaretRect();
            caret.x += origin.x + lineDx;
            caret.y += origin.y;
            if (r.lines.empty()) caret.y = content.y + (content.height - caret.height) / 2;
            extras.Quad(tm, caret, Fade(PackRgba8(s.color), opacity));
        }
    }
    RendererCaches& caches = Caches();
    if (++caches.frames % 600 == 0) {
        // Hand the shapes of elements that are gone to the spares.
        caches.slices.Sweep();
        caches.branches.Sweep();
        caches.paints.Sweep();
        caches.fills.Sweep();
        caches.rings.Sweep();
    }
    caches.slices.NewBuild();
    caches.branches.NewBuild();
    caches.paints.NewBuild();
    caches.fills.NewBuild();
    caches.rings.NewBuild();
    if (stats) ++stats->panels;
}

}  // namespace Kit::UI
