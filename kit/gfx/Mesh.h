#pragma once
// Mesh: triangle geometry shared by renderers: positions, normals, tangents, one UV set, vertex
// colours, sub-meshes with 16- or 32-bit indices, bone weights with bind poses, and blend shapes.
// Built-in primitives come without colliders. GPU buffers are made on first draw after a change.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/math/Color.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"
#include "kit/math/Vector4.h"

namespace Kit::Gfx {

// An axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    void Encapsulate(Vector3 point) {
        *this = FromMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    void Encapsulate(const Bounds& other) {
        *this = FromMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    bool Contains(Vector3 p) const {
        const Vector3 a = Min(), b = Max();
        return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
    }
    // The box that holds this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const;
    bool operator==(const Bounds&) const = default;
};

enum class IndexFormat { UInt16, UInt32 };

// Up to four bone influences of one vertex; weights sum to 1.
struct BoneWeight {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
};

// One blend shape with a single full-weight frame of deltas (one per vertex).
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaPositions;
    std::vector<Vector3> deltaNormals;  // may be empty
};

struct SubMesh {
    std::vector<uint32_t> indices;  // three per triangle
};

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Quad, Plane };

struct MeshGpu;  // GL buffers, owned by the mesh, made by the GL renderer

class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(std::string name = {}) {
        return std::make_shared<Mesh>(std::move(name));
    }
    // cube of side 1, sphere of diameter 1, capsule and cylinder 2 high and 1 across, quad 1 by 1 facing -z
    // (its front is seen from -z), plane 10 by 10 facing up; all centred on the origin.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Vertex streams: every non-empty stream has VertexCount() entries.
    const std::vector<Vector3>& Vertices() const { return positions_; }
    void SetVertices(std::vector<Vector3> positions);
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector4>& Tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> tangents);
    const std::vector<Vector2>& Uv() const { return uv_; }
    void SetUv(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    // Every vertex colour set to one colour in place (no allocation).
    void FillColors(Color color);
    // Two free per-vertex values for custom shaders (a_data0, a_data1): sprite batches carry each
    // sprite's own parameters here. Empty, or VertexCount() entries each.
    const std::vector<Vector4>& Data0() const { return data0_; }
    const std::vector<Vector4>& Data1() const { return data1_; }
    void SetData(std::vector<Vector4> data0, std::vector<Vector4> data1);
    int VertexCount() const { return static_cast<int>(positions_.size()); }

    // Indices. 16-bit meshes refuse indices above 65535 (std::invalid_argument).
    IndexFormat GetIndexFormat() const { return indexFormat_; }
    void SetIndexFormat(IndexFormat format);
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    const std::vector<uint32_t>& Triangles(int subMesh = 0) const;
    // Sets one sub-mesh's triangles; recomputes the bounds unless told not to.
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0, bool calculateBounds = true);
    int IndexCount() const;
    // Swaps in positions, normals, UVs, colours and sub-mesh 0's triangles (checked as
    // SetTriangles does), handing the old streams back so that a mesh rewritten every frame
    // allocates nothing once warmed. Bounds are recomputed unless told not to.
    void SwapStreams(std::vector<Vector3>& positions, std::vector<Vector3>& normals, std::vector<Vector2>& uv,
                     std::vector<Color>& colors, std::vector<uint32_t>& indices, bool calculateBounds = true);
    // The same for tangents and the two data streams (call before SwapStreams).
    void SwapExtraStreams(std::vector<Vector4>& tangents, std::vector<Vector4>& data0,
                          std::vector<Vector4>& data1);

    // Skinning.
    const std::vector<BoneWeight>& BoneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    const std::vector<Matrix4x4>& BindPoses() const { return bindPoses_; }
    void SetBindPoses(std::vector<Matrix4x4> bindPoses);

    // Blend shapes.
    int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    void AddBlendShape(BlendShape shape);
    const BlendShape& GetBlendShape(int index) const { return blendShapes_.at(index); }
    // -1 when there is no shape of that name.
    int BlendShapeIndex(const std::string& name) const;

    // Bounds of the positions (object space).
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles of every sub-mesh.
    void RecalculateNormals();
    // Tangents along +u from positions, normals and UVs (w = handedness of the bitangent).
    // Needs normals and UVs; without them the tangents are (1, 0, 0, 1).
    void RecalculateTangents();

    // Removes every stream and sub-mesh.
    void Clear();
    // Raised by one at every change (renderers and the GPU copy compare it).
    uint64_t Version() const { return version_; }
    MeshGpu* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<MeshGpu> gpu);

private:
    void Touch() { ++version_; }

    std::string name_;
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<Vector4> data0_, data1_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindPoses_;
    std::vector<BlendShape> blendShapes_;
    std::vector<SubMesh> subMeshes_{1};
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_{};
    uint64_t version_ = 1;
    std::unique_ptr<MeshGpu> gpu_;
};

}  // namespace Kit::Gfx
