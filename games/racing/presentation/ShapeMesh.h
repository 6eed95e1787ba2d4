#pragma once
// One growing mesh of simple shapes (rings, ellipsoids, capsule limbs, boxes) and ready-made parts,
// flat arrays that become one 32-bit mesh. Every vertex takes the current Uv (one palette texel per
// shape); every shape is carried through the current Transform. Each triangle is wound to face the
// way its vertex normals point, and degenerate ones are dropped.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kit/gfx/Mesh.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class ShapeMesh {
public:
    std::vector<Kit::Vector3> vertices;
    std::vector<Kit::Vector3> normals;
    std::vector<Kit::Vector2> uvs;
    std::vector<uint32_t> triangles;

    Kit::Vector2 Uv{0, 0};
    Kit::Matrix4x4 Transform = Kit::Matrix4x4::Identity();

    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
    int32_t TriangleCount() const { return static_cast<int32_t>(triangles.size() / 3); }

    void AddVertex(Kit::Vector3 position, Kit::Vector3 normal);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Joins consecutive rings of `sectors` vertices each, from vertex `first`.
    void Connect(uint32_t first, int32_t ringCount, int32_t sectors);

    // A ring of vertices at centre + radius (u cos + v sin), normals pointing away from capCentre.
    void AddRing(Kit::Vector3 centre, float radius, Kit::Vector3 u, Kit::Vector3 v, int32_t sectors,
                 Kit::Vector3 capCentre);
    // rings + 1 rings from pole to pole along the local z axis.
    void AddEllipsoid(Kit::Vector3 centre, Kit::Vector3 radii, Kit::Quaternion rotation, int32_t sectors,
                      int32_t rings);
    // A capsule from a to b whose ends may have different radii.
    void AddLimb(Kit::Vector3 a, Kit::Vector3 b, float radiusA, float radiusB, int32_t sectors,
                 int32_t capRings);
    void AddBox(Kit::Vector3 centre, Kit::Vector3 size, Kit::Quaternion rotation);
    void Face(Kit::Vector3 a, Kit::Vector3 b, Kit::Vector3 c, Kit::Vector3 d, Kit::Vector3 normal);

    // A ready mesh through `matrix` (normals through its inverse transpose); no Transform, no
    // winding check.
    void AddPrebuilt(std::span<const Kit::Vector3> positions, std::span<const Kit::Vector3> partNormals,
                     std::span<const uint32_t> partTriangles, std::span<const Kit::Vector2> partUvs,
                     const Kit::Matrix4x4& matrix);

    std::shared_ptr<Kit::Gfx::Mesh> ToMesh(const std::string& name) const;
};

}  // namespace Games::HorseRacing
