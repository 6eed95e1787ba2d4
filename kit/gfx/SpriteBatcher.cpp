/*
 * Groups a sorted draw list in one walk and writes the result in a second. The first walk puts
 * each draw on the end of an earlier entry or in a new one; an entry is a chain of item indices
 * through next_, so nothing is copied while grouping. The second walk passes lone draws through or
 * has Bake flatten a chain into one world-space mesh. Entries, areas and links last for one call,
 * while meshes stay handed out until BeginFrame, so several lists of a frame can be batched
 * without overwriting each other.
 */
#include "kit/gfx/SpriteBatcher.h"

#include <algorithm>
#include <cmath>

namespace Kit::Gfx {
namespace {

constexpr int kMaxVertices = 65535;  // 16-bit indices
constexpr int kLookBack = 32;        // entries searched for an earlier batch of the same kind
constexpr int kMaxTests = 192;       // overlap tests per sprite before it starts a batch of its own

bool SameBlock(const PropertyBlock* a, const PropertyBlock* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->Floats() == b->Floats() && a->Vectors() == b->Vectors() && a->Textures() == b->Textures();
}

// Refusing meshes above kMaxVertices here means the first member of a batch fits 16-bit indices;
// later members are checked against the running total. A null batchTexture opts a draw out.
bool Batchable(const DrawItem& d) {
    return d.batchTexture && d.material && d.material->Transparent() && d.mesh && d.mesh->VertexCount() > 0 &&
           d.subMesh == 0 && !(d.bones && !d.bones->empty()) && d.mesh->VertexCount() <= kMaxVertices;
}

// Looks at batchBlock, not block: two plain labels of one font each point block at their own atlas
// block, yet both have a null batchBlock and so match.
bool SameKind(const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.batchTexture == b.batchTexture &&
           SameBlock(a.batchBlock, b.batchBlock);
}

}  // namespace

// Tests the union first and walks the members only on a hit, since a union can cover gaps that no
// member fills. The caller's `tests` adds up over all entries searched for one sprite.
bool SpriteBatcher::Overlaps(const Entry& entry, const Area& area, int& tests) const {
    if (!entry.batchable) return true;  // other draws are never passed
    ++tests;
    if (!entry.area.Overlaps(area)) return false;
    for (size_t i = entry.head;; i = next_[i]) {
        ++tests;
        if (areas_[i].Overlaps(area)) return true;
        if (i == entry.tail) return false;
    }
}

void SpriteBatcher::Batch(const CameraView& view, std::vector<DrawItem>& items, bool join) {
    const size_t n = items.size();
    // A single draw with a built-in shader needs no change; a single custom one goes on, because
    // its shader reads baked vertices.
    if (n < 2 && (n == 0 || items[0].material->Model() != ShaderModel::Custom)) return;
    // Orthographic: what overlaps on screen is what overlaps across the view's right and up axes.
    const bool orthographic = view.projection(3, 3) == 1.0f && view.projection(3, 2) == 0.0f;
    const Vector3 right{view.view(0, 0), view.view(0, 1), view.view(0, 2)};
    const Vector3 up{view.view(1, 0), view.view(1, 1), view.view(1, 2)};
    entries_.clear();
    areas_.resize(n);
    next_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& d = items[i];
        next_[i] = i;
        const bool batchable = Batchable(d);
        if (batchable) {
            const Bounds& b = d.bounds;
            const float cx = Vector3::Dot(b.center, right), cy = Vector3::Dot(b.center, up);
            // Half size of the world box along the right axis: right (0.6, 0, 0.8) and extents (1,
            // 2, 0.5) give 0.6 + 0 + 0.4 = 1.
            float ex = std::fabs(right.x) * b.extents.x + std::fabs(right.y) * b.extents.y +
                       std::fabs(right.z) * b.extents.z;
            float ey =
                std::fabs(up.x) * b.extents.x + std::fabs(up.y) * b.extents.y + std::fabs(up.z) * b.extents.z;
            // Custom shaders may move vertices past the sprite's rectangle (a swimming body).
            const float pad = d.material->Model() == ShaderModel::Custom ? 0.3f : 0.02f;
            // The constant keeps a zero-sized sprite's area from being empty under the strict
            // comparisons of Area::Overlaps.
            const float p = pad * std::max(ex, ey) + 1e-4f;
            ex += p, ey += p;
            areas_[i] = {cx - ex, cy - ey, cx + ex, cy + ey};
            // The latest batch of this kind that the sprite can join without passing over a draw it overlaps.
            int tests = 0;
            const int vertices = d.mesh->VertexCount();
            Entry* target = nullptr;
            size_t stop = orthographic && entries_.size() > kLookBack ? entries_.size() - kLookBack : 0;
            if (!join) stop = entries_.size();
            for (size_t k = entries_.size(); k-- > stop;) {
                Entry& e = entries_[k];
                if (e.batchable && e.vertices + vertices <= kMaxVertices && SameKind(items[e.head], d)) {
                    target = &e;
                    break;
                }
                // This entry can't take the sprite, and joining an older one would draw the sprite
                // before it, which changes the picture if they overlap. In perspective the search
                // ends at the newest entry.
                if (!orthographic || Overlaps(e, areas_[i], tests) || tests > kMaxTests) break;
            }
            if (target) {
                // Appending at the tail keeps members in list order, so overlapping sprites within
                // a batch still blend correctly.
                next_[target->tail] = i;
                target->tail = i;
                ++target->members;
                target->vertices += vertices;
                Area& a = target->area;
                a = {std::min(a.x0, areas_[i].x0), std::min(a.y0, areas_[i].y0), std::max(a.x1, areas_[i].x1),
                     std::max(a.y1, areas_[i].y1)};
                continue;
            }
            entries_.push_back({i, i, 1, vertices, true, areas_[i]});
        } else {
            entries_.push_back({i, i, 1, 0, false, {}});
        }
    }
    out_.clear();
    for (const Entry& e : entries_) {
        const DrawItem& first = items[e.head];
        // A lone built-in sprite is drawn from its own mesh; custom shaders always see the batch's
        // vertices (world space, with the data streams), alone or not.
        if (!e.batchable || (e.members == 1 && first.material->Model() != ShaderModel::Custom)) {
            out_.push_back(first);
            continue;
        }
        Mesh& mesh = NextMesh();
        Bake(e, items, mesh);
        // The first member's material and blocks serve the whole batch. The model becomes identity
        // because Bake has already applied each member's own.
        DrawItem batch = first;
        batch.mesh = &mesh;
        batch.subMesh = 0;
        batch.model = Matrix4x4::Identity();
        batch.data0 = batch.data1 = {};
        out_.push_back(batch);
    }
    items.swap(out_);
}

Mesh& SpriteBatcher::NextMesh() {
    // Meshes sit behind unique_ptr, so growing the list leaves the pointers held by earlier draws
    // valid.
    if (usedMeshes_ == meshes_.size()) {
        meshes_.push_back(std::make_unique<Mesh>("Sprite Batch"));
        meshes_.back()->SetIndexFormat(IndexFormat::UInt16);
    }
    return *meshes_[usedMeshes_++];
}

void SpriteBatcher::Bake(const Entry& entry, const std::vector<DrawItem>& items, Mesh& mesh) {
    size_t vertexCount = 0, indexCount = 0;
    for (size_t i = entry.head;; i = next_[i]) {
        vertexCount += items[i].mesh->Vertices().size();
        indexCount += items[i].mesh->Triangles(0).size();
        if (i == entry.tail) break;
    }
    // The buffers come back from a mesh with whatever size it had, so they are resized and every
    // element is rewritten.
    positions_.resize(vertexCount), normals_.resize(vertexCount), tangents_.resize(vertexCount);
    uv_.resize(vertexCount), colors_.resize(vertexCount), data0_.resize(vertexCount),
        data1_.resize(vertexCount);
    indices_.resize(indexCount);
    size_t at = 0, atIndex = 0;
    for (size_t i = entry.head;; i = next_[i]) {
        const DrawItem& d = items[i];
        const Mesh& m = *d.mesh;
        const Matrix4x4& model = d.model;
        const auto& pos = m.Vertices();
        const auto& uv = m.Uv();
        const auto& col = m.Colors();
        const size_t n = pos.size();
        // Which way u and v run across the sprite (mirrored sprites run backwards).
        float su = 1, sv = 1;
        // The first vertex that differs from vertex 0 in both x and u decides: x from -1 to 1 with
        // u from 1 to 0 gives 2 * -1, so su is -1. Without one it stays 1.
        for (size_t v = 1; v < n && v < uv.size(); ++v)
            if (pos[v].x != pos[0].x && uv[v].x != uv[0].x) {
                su = (pos[v].x - pos[0].x) * (uv[v].x - uv[0].x) < 0 ? -1.0f : 1.0f;
                break;
            }
        for (size_t v = 1; v < n && v < uv.size(); ++v)
            if (pos[v].y != pos[0].y && uv[v].y != uv[0].y) {
                sv = (pos[v].y - pos[0].y) * (uv[v].y - uv[0].y) < 0 ? -1.0f : 1.0f;
                break;
            }
        const Vector3 facing = model.MultiplyVector({0, 0, -1}).Normalized();
        const Vector3 axis = model.MultiplyVector({su, 0, 0});
        const Vector3 vAxis = model.MultiplyVector({0, sv, 0});
        // Tells on which side of the plane spanned by facing and axis the v axis lies. An
        // unmirrored sprite with an identity model has cross (0, -1, 0) and dot -1, so w is -1;
        // mirroring u alone makes it 1.
        const float handed = Vector3::Dot(Vector3::Cross(facing, axis), vAxis) < 0 ? -1.0f : 1.0f;
        const Vector4 tangent{axis.x, axis.y, axis.z, handed};
        // A sprite lies in its plane: every vertex has the plane's normal.
        for (size_t v = 0; v < n; ++v, ++at) {
            positions_[at] = model.MultiplyPoint3x4(pos[v]);
            normals_[at] = facing;
            tangents_[at] = tangent;
            uv_[at] = v < uv.size() ? uv[v] : Vector2{};
            colors_[at] = v < col.size() ? col[v] : Color::White();
            data0_[at] = d.data0;
            data1_[at] = d.data1;
        }
        // `at` has already moved past this sprite, so for a second quad the base is 8 - 4 = 4 and
        // its index 2 becomes 6.
        const uint32_t base = static_cast<uint32_t>(at - n);
        for (uint32_t index : m.Triangles(0)) indices_[atIndex++] = base + index;
        if (i == entry.tail) break;
    }
    mesh.SwapExtraStreams(tangents_, data0_, data1_);
    mesh.SwapStreams(positions_, normals_, uv_, colors_, indices_, false);
}

}  // namespace Kit::Gfx
