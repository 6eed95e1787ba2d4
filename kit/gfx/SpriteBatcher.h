#pragma once
// SpriteBatcher: joins the sprite draws of one camera's transparent list that share material,
// texture and property block into one draw of a mesh rewritten each frame: vertices in world
// space, each sprite's tint in its colours, its two vertex values in a_data0/a_data1 and its own
// x axis (scale included) in a_tangent. The order on screen is kept: a sprite joins an earlier
// batch of its kind only when nothing drawn between overlaps it, as seen by an orthographic
// camera; under a perspective camera only neighbours join. Meshes and buffers are kept across
// frames, so a warmed frame allocates nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/gfx/RenderTypes.h"

namespace Kit::Gfx {

class SpriteBatcher {
public:
    // Hands the kept meshes out again from the first (once per frame, before any pass).
    void BeginFrame() { usedMeshes_ = 0; }
    // Rewrites a sorted transparent list in place; without `join` every sprite stays a draw of
    // its own (custom-shaded ones still drawn from batch vertices).
    void Batch(const CameraView& view, std::vector<DrawItem>& items, bool join = true);

private:
    struct Area {
        float x0, y0, x1, y1;
        bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Entry {
        size_t head = 0, tail = 0;  // first and last member (items, linked through next_)
        int members = 0;
        int vertices = 0;
        bool batchable = false;
        Area area{};  // union of the members' areas
    };

    bool Overlaps(const Entry& entry, const Area& area, int& tests) const;
    Mesh& NextMesh();
    void Bake(const Entry& entry, const std::vector<DrawItem>& items, Mesh& mesh);

    std::vector<Entry> entries_;
    std::vector<Area> areas_;
    std::vector<size_t> next_;
    std::vector<DrawItem> out_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    size_t usedMeshes_ = 0;
    // Streams swapped in and out of the meshes.
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector4> tangents_, data0_, data1_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace Kit::Gfx
