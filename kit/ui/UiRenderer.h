#pragma once
// UI rendering: every panel, in sort order, becomes a draw list of batched, clipped triangles in
// screen pixels (backgrounds, nine-slice pictures, borders, glyphs from the atlas, vector
// meshes), with opacity and transforms applied on the CPU. The GL backend draws the lists with
// the kit's one GL context at FrameStage::RenderUi; the null backend builds and counts them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Painter2D.h"

namespace Kit::Gfx {
class Texture;
}

namespace Kit::UI {

class Panel;
class Element;

struct UiVertex {
    float x, y;  // screen pixels, y down
    float u, v;
    uint32_t color;  // RGBA8, r in the low byte
    float textured;  // 0: colour only, 1: colour times the texture
};

struct UiDrawCommand {
    enum Kind : uint8_t { Triangles, StencilWrite, StencilCover } kind = Triangles;
    Kit::Gfx::Texture* texture = nullptr;  // null: colour only
    bool clipped = false;
    RectF clip;  // screen pixels, y down
    FillRule rule = FillRule::NonZero;
    uint32_t firstIndex = 0, indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Textures the list refers to, kept alive until it is drawn.
    std::vector<std::shared_ptr<Kit::Gfx::Texture>> textures;
    void Clear() { vertices.clear(), indices.clear(), commands.clear(), textures.clear(); }
};

struct UiRenderStats {
    int panels = 0;
    int drawCalls = 0;
    int triangles = 0;
    int glyphs = 0;
};

enum class UiBackendKind { Null, Gl };

class PanelRenderer {
public:
    // Appends the panel's picture to the list. Each element's own draw is kept and written again
    // only when something it shows changed (style, layout, text, picture, paint, transform, clip);
    // a branch where nothing changed for a few builds is kept whole and copied without a walk.
    static void Build(Panel& panel, UiDrawList& out, UiRenderStats* stats = nullptr);
    // The same picture written from scratch, keeping nothing (checks that the kept draws are current).
    static void BuildUncached(Panel& panel, UiDrawList& out, UiRenderStats* stats = nullptr);
    // The texture of a background picture path (loaded once; a missing one is remembered).
    static std::shared_ptr<Kit::Gfx::Texture> ImageFor(const std::string& path);

private:
    static void Write(Panel& panel, UiDrawList& out, UiRenderStats* stats, bool keep);
};

class UiRenderer {
public:
    // Picks the backend and hooks FrameStage::RenderUi. Gl needs an active GL context; without
    // one it falls back to the null backend.
    static void Start(UiBackendKind kind);
    static bool Started();
    static UiBackendKind Kind();
    // Updates and draws every panel now (the hook calls this).
    static void RenderFrame();
    static const UiRenderStats& Stats();
    static void Reset();
};

}  // namespace Kit::UI
