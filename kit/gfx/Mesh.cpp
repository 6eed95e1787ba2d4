/*
 * Keeps a mesh's vertex streams and per-sub-mesh index lists on the CPU and derives bounds,
 * normals and tangents from them. Stream and index changes end in Touch, which raises the version
 * that a GPU copy is compared with. Indices and blend shapes are checked against the positions
 * held at that moment, so positions go in first. Tangents are built from normals and UVs, so those
 * must be up to date before tangents are recalculated. The plain stream setters compare no
 * lengths; matching them to the positions is the caller's part.
 */
#include "kit/gfx/Mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit/gfx/MeshGpu.h"

namespace Kit::Gfx {

// Takes absolute matrix entries so that the half-sizes add up whatever the signs of the rotation.
// A quarter turn about z takes extents (2, 1, 1) to (1, 2, 1). The result is again axis-aligned,
// so it can be larger than the turned box itself.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    const Vector3 c = m.MultiplyPoint3x4(center);
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
        e[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                 std::fabs(m(row, 2)) * extents.z;
    }
    return {c, e};
}

Mesh::Mesh(std::string name) : name_(std::move(name)) {}
// Defined here because the unique_ptr needs the complete MeshGpu to delete it, and the header only
// declares that type.
Mesh::~Mesh() = default;

// Takes ownership and destroys any buffers held before. The version stays put, since the geometry
// has not changed.
void Mesh::SetGpu(std::unique_ptr<MeshGpu> gpu) { gpu_ = std::move(gpu); }

void Mesh::SetVertices(std::vector<Vector3> positions) {
    positions_ = std::move(positions);
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
    tangents_ = std::move(tangents);
    Touch();
}
void Mesh::SetUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}
// Overwrites only the entries already there: with no colour stream set, no vertex gains a colour.
void Mesh::FillColors(Color color) {
    std::fill(colors_.begin(), colors_.end(), color);
    Touch();
}
void Mesh::SetData(std::vector<Vector4> data0, std::vector<Vector4> data1) {
    data0_ = std::move(data0);
    data1_ = std::move(data1);
    Touch();
}
void Mesh::SwapExtraStreams(std::vector<Vector4>& tangents, std::vector<Vector4>& data0,
                            std::vector<Vector4>& data1) {
    tangents_.swap(tangents);
    data0_.swap(data0);
    data1_.swap(data1);
    Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    Touch();
}
void Mesh::SetBindPoses(std::vector<Matrix4x4> bindPoses) {
    bindPoses_ = std::move(bindPoses);
    Touch();
}

// Scans the indices only when narrowing, and before the format changes, so a throw leaves the mesh
// as it was.
void Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16)
        for (const auto& sub : subMeshes_)
            for (uint32_t i : sub.indices)
                if (i > 65535) throw std::invalid_argument("Mesh: index above 65535 in a 16-bit mesh");
    indexFormat_ = format;
    Touch();
}

// A count of zero or less still leaves one sub-mesh. Shrinking drops the last lists with their
// indices; growing adds empty ones.
void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    Touch();
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const {
    // A negative number turns into a huge size_t here, so at() throws std::out_of_range for it as
    // for one past the end.
    return subMeshes_.at(static_cast<size_t>(subMesh)).indices;
}

// Every check comes before the first change, so a rejected list leaves the old triangles in place.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh, bool calculateBounds) {
    if (subMesh < 0) throw std::invalid_argument("Mesh: negative sub-mesh");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("Mesh: triangle list length is not a multiple of 3");
    for (uint32_t i : indices) {
        if (i >= positions_.size()) throw std::invalid_argument("Mesh: index outside the vertices");
        if (indexFormat_ == IndexFormat::UInt16 && i > 65535)
            throw std::invalid_argument("Mesh: index above 65535 in a 16-bit mesh");
    }
    // Setting sub-mesh 2 on a mesh that has one grows it to three, with sub-mesh 1 left empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)].indices = std::move(indices);
    if (calculateBounds) RecalculateBounds();
    Touch();
}

// Indices are checked against the incoming positions, not the ones held, and before anything is
// swapped. Sub-meshes after the first keep their lists, so those must still fit the new positions.
void Mesh::SwapStreams(std::vector<Vector3>& positions, std::vector<Vector3>& normals,
                       std::vector<Vector2>& uv, std::vector<Color>& colors, std::vector<uint32_t>& indices,
                       bool calculateBounds) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("Mesh: triangle list length is not a multiple of 3");
    for (uint32_t i : indices) {
        if (i >= positions.size()) throw std::invalid_argument("Mesh: index outside the vertices");
        if (indexFormat_ == IndexFormat::UInt16 && i > 65535)
            throw std::invalid_argument("Mesh: index above 65535 in a 16-bit mesh");
    }
    positions_.swap(positions);
    normals_.swap(normals);
    uv_.swap(uv);
    colors_.swap(colors);
    if (subMeshes_.empty()) subMeshes_.resize(1);
    subMeshes_[0].indices.swap(indices);
    if (calculateBounds) RecalculateBounds();
    Touch();
}

int Mesh::IndexCount() const {
    size_t n = 0;
    for (const auto& sub : subMeshes_) n += sub.indices.size();
    return static_cast<int>(n);
}

// Set the vertices first: the delta count is compared with the positions now held. Shapes are
// numbered in the order added.
void Mesh::AddBlendShape(BlendShape shape) {
    if (shape.deltaPositions.size() != positions_.size())
        throw std::invalid_argument("Mesh: blend shape needs one delta per vertex");
    blendShapes_.push_back(std::move(shape));
    Touch();
}

// Searches in order, so the first of several shapes with the same name wins.
int Mesh::BlendShapeIndex(const std::string& name) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Covers every position, used by a triangle or not.
void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: x values 2 and
    // 6 give centre 4 and extent 2.
    Vector3 lo = positions_[0], hi = positions_[0];
    for (const Vector3& p : positions_) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Sums face normals per vertex index and normalises once at the end, which preserves the
// weighting. Vertices at the same place under different indices are not merged, so an edge split
// that way stays hard.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(positions_.size(), Vector3::Zero());
    for (const auto& sub : subMeshes_) {
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const uint32_t a = sub.indices[t], b = sub.indices[t + 1], c = sub.indices[t + 2];
            // Not normalised: larger faces weigh more.
            const Vector3 n = Vector3::Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (auto& n : normals) n = n.Normalized();
    normals_ = std::move(normals);
    Touch();
}

void Mesh::RecalculateTangents() {
    const size_t n = positions_.size();
    if (normals_.size() != n || uv_.size() != n) {
        tangents_.assign(n, Vector4{1, 0, 0, 1});
        Touch();
        return;
    }
    std::vector<Vector3> tan(n, Vector3::Zero()), bitan(n, Vector3::Zero());
    for (const auto& sub : subMeshes_) {
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const uint32_t i0 = sub.indices[t], i1 = sub.indices[t + 1], i2 = sub.indices[t + 2];
            const Vector3 e1 = positions_[i1] - positions_[i0], e2 = positions_[i2] - positions_[i0];
            const Vector2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
            // Solves each triangle for the object-space directions in which u and v grow. With
            // edges (1, 0, 0) and (0, 1, 0) and UV steps (2, 0) and (0, 2), det is 4 and sdir is
            // (0.5, 0, 0).
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle whose UVs span no area has no such direction, and dividing by its det
            // would flood the sums with huge or infinite values.
            if (std::fabs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            const Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t i : {i0, i1, i2}) {
                tan[i] += sdir;
                bitan[i] += tdir;
            }
        }
    }
    tangents_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 nrm = normals_[i];
        // Removes the part along the normal, which must be of unit length for this: normal (0, 1,
        // 0) and sum (3, 4, 0) leave (3, 0, 0), then (1, 0, 0).
        Vector3 t = (tan[i] - nrm * Vector3::Dot(nrm, tan[i])).Normalized();
        // Up serves as the helper axis unless the normal nearly lies along it, where the cross
        // product would all but vanish; then Right does.
        if (t.SqrMagnitude() == 0.0f) {
            // No UV gradient here: any direction across the normal will do.
            t = Vector3::Cross(std::fabs(nrm.y) < 0.99f ? Vector3::Up() : Vector3::Right(), nrm).Normalized();
        }
        // Handedness: which way the bitangent runs relative to normal x tangent.
        const float w = Vector3::Dot(Vector3::Cross(nrm, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        // Mirrored UVs give w = -1, so a shader can rebuild the bitangent from normal, tangent and
        // w.
        tangents_[i] = Vector4{t.x, t.y, t.z, w};
    }
    Touch();
}

// Leaves one empty sub-mesh, so sub-mesh 0 remains valid. The name, index format and GPU buffers
// stay.
void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    data0_.clear();
    data1_.clear();
    boneWeights_.clear();
    bindPoses_.clear();
    blendShapes_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    Touch();
}

}  // namespace Kit::Gfx
