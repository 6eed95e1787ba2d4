#pragma once
// Builds a skinned mesh in code from closed shapes (ellipsoids, rounded cones, boxes), each bound
// wholly to one bone and written into one sub-mesh, so every sub-mesh can take its own material
// and colour. Triangles are turned to face their vertex normals, so callers never think about
// winding; zero-area triangles (poles, tips) are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/gfx/Mesh.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class SkinnedMeshData {
public:
    explicit SkinnedMeshData(int submeshCount);

    void AddEllipsoid(int bone, int submesh, int sectors, int rings, Kit::Vector3 centre, Kit::Vector3 radii,
                      Kit::Quaternion rotation = Kit::Quaternion::Identity());
    // A capsule-like shape from a hemisphere of radiusA round a to one of radiusB round b.
    void AddRoundedCone(int bone, int submesh, Kit::Vector3 a, Kit::Vector3 b, float radiusA, float radiusB,
                        int sectors, int capRings);
    void AddBox(int bone, int submesh, Kit::Vector3 centre, Kit::Vector3 size,
                Kit::Quaternion rotation = Kit::Quaternion::Identity());

    // The finished mesh (the caller owns it).
    std::shared_ptr<Kit::Gfx::Mesh> ToMesh(const std::string& name,
                                           std::vector<Kit::Matrix4x4> bindPoses) const;

    int SubmeshCount() const { return static_cast<int>(triangles_.size()); }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const;
    const std::vector<Kit::Vector3>& Vertices() const { return vertices_; }
    const std::vector<Kit::Vector3>& Normals() const { return normals_; }
    const std::vector<Kit::Gfx::BoneWeight>& BoneWeights() const { return weights_; }
    const std::vector<uint32_t>& Triangles(int submesh) const {
        return triangles_.at(static_cast<size_t>(submesh));
    }

private:
    uint32_t AddVertex(Kit::Vector3 position, Kit::Vector3 normal, int bone);
    void AddTriangle(int submesh, uint32_t a, uint32_t b, uint32_t c);
    void AddFace(int bone, int submesh, const Kit::Vector3 (&corners)[4], Kit::Vector3 normal);
    void ConnectRings(int submesh, uint32_t first, int ringCount, int perRing);

    std::vector<Kit::Vector3> vertices_;
    std::vector<Kit::Vector3> normals_;
    std::vector<Kit::Gfx::BoneWeight> weights_;
    std::vector<std::vector<uint32_t>> triangles_;
};

}  // namespace Games::HorseRacing
