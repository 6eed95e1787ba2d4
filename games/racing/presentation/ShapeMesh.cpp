/*
 * Turns simple shapes into vertices and indices that pile up in shared arrays until ToMesh hands
 * them to a mesh. A shape notes the vertex count on entry, pushes its vertices through AddVertex
 * and only then has them indexed from that start, because the winding test reads positions and
 * normals already stored. Ready-made parts skip that path and are appended with shifted indices.
 * Uv and Transform are read as vertices are added, so set them before the shape they are meant
 * for.
 */
#include "games/racing/presentation/ShapeMesh.h"

#include <algorithm>
#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

using Kit::Vector3;

void ShapeMesh::AddVertex(Vector3 position, Vector3 normal) {
    // Positions are stored already transformed, so AddTriangle judges winding in the final space,
    // even under a mirroring Transform.
    vertices.push_back(Transform.MultiplyPoint3x4(position));
    normals.push_back(Transform.MultiplyVector(normal).Normalized());
    uvs.push_back(Uv);
}

void ShapeMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 A = vertices[a], B = vertices[b], C = vertices[c];
    const Vector3 n = Vector3::Cross(B - A, C - A);
    // The length of n is twice the triangle's area. Only the triangle is dropped; its vertices
    // stay, so later ring indices still hold.
    if (n.SqrMagnitude() < 1e-12f) return;
    const Vector3 sum = normals[a] + normals[b] + normals[c];
    triangles.push_back(a);
    // A negative dot means the corners run against the normals. With normals (0, 0, 1), corners
    // (0, 0, 0), (0, 1, 0), (1, 0, 0) give n = (0, 0, -1), so they are stored as a, c, b.
    if (Vector3::Dot(n, sum) >= 0) {
        triangles.push_back(b);
        triangles.push_back(c);
    } else {
        triangles.push_back(c);
        triangles.push_back(b);
    }
}

void ShapeMesh::Connect(uint32_t first, int32_t ringCount, int32_t sectors) {
    const auto s = static_cast<uint32_t>(sectors);
    for (int32_t r = 0; r + 1 < ringCount; ++r)
        for (uint32_t j = 0; j < s; ++j) {
            // The modulo closes the ring: with first 0 and 4 sectors, j = 3 in the first strip
            // gives k = 0 and the triangles (3, 0, 4) and (3, 4, 7).
            const uint32_t k = (j + 1) % s;
            const uint32_t p = first + static_cast<uint32_t>(r) * s, q = p + s;
            AddTriangle(p + j, p + k, q + k);
            AddTriangle(p + j, q + k, q + j);
        }
}

void ShapeMesh::AddRing(Vector3 centre, float radius, Vector3 u, Vector3 v, int32_t sectors,
                        Vector3 capCentre) {
    for (int32_t j = 0; j < sectors; ++j) {
        const float phi = 2 * Kit::Mathf::PI * static_cast<float>(j) / static_cast<float>(sectors);
        const Vector3 d = u * std::cos(phi) + v * std::sin(phi);
        const Vector3 p = centre + d * radius;
        const Vector3 out = p - capCentre;
        // A limb end of zero radius puts the points on capCentre itself, which leaves no outward
        // direction, so the sideways d serves instead.
        AddVertex(p, out.Magnitude() < 0.0001f ? d : out);
    }
}

void ShapeMesh::AddEllipsoid(Vector3 centre, Vector3 radii, Kit::Quaternion rotation, int32_t sectors,
                             int32_t rings) {
    const auto first = static_cast<uint32_t>(vertices.size());
    for (int32_t i = 0; i <= rings; ++i) {
        const float phi = Kit::Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        const float sp = std::sin(phi), cp = std::cos(phi);
        for (int32_t j = 0; j < sectors; ++j) {
            const float theta = 2 * Kit::Mathf::PI * static_cast<float>(j) / static_cast<float>(sectors);
            const float st = std::sin(theta), ct = std::cos(theta);
            const Vector3 local{radii.x * sp * ct, radii.y * sp * st, radii.z * cp};
            // Dividing by the radii follows the gradient of the ellipsoid's equation, which is the
            // true surface normal; no radius may be zero.
            const Vector3 normal{sp * ct / radii.x, sp * st / radii.y, cp / radii.z};
            AddVertex(centre + rotation * local, (rotation * normal).Normalized());
        }
    }
    Connect(first, rings + 1, sectors);
}

void ShapeMesh::AddLimb(Vector3 a, Vector3 b, float radiusA, float radiusB, int32_t sectors,
                        int32_t capRings) {
    const float length = (b - a).Magnitude();
    if (length < 0.00001f) {
        // Ends this close give no usable direction, so one sphere of the larger radius replaces
        // the limb, with 3 rings whatever capRings is.
        const float r = std::max(radiusA, radiusB);
        AddEllipsoid(a, {r, r, r}, Kit::Quaternion::Identity(), sectors, 3);
        return;
    }
    const Vector3 d = (b - a) / length;
    // A nearly vertical limb would make the cross product with the y axis almost vanish, so x is
    // used there.
    const Vector3 reference = std::fabs(d.y) < 0.95f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    const Vector3 u = Vector3::Cross(d, reference).Normalized();
    const Vector3 v = Vector3::Cross(d, u).Normalized();
    const int32_t c = std::max(1, capRings);
    const auto first = static_cast<uint32_t>(vertices.size());
    for (int32_t i = 0; i <= c; ++i) {
        const float theta = Kit::Mathf::PI / 2 * static_cast<float>(i) / static_cast<float>(c);
        AddRing(a - d * (radiusA * std::cos(theta)), radiusA * std::sin(theta), u, v, sectors, a);
    }
    // Counting down begins with the full ring round b, so the strip from a's full ring forms the
    // side. With c = 2 that is 3 rings per end, 6 in all.
    for (int32_t i = c; i >= 0; --i) {
        const float theta = Kit::Mathf::PI / 2 * static_cast<float>(i) / static_cast<float>(c);
        AddRing(b + d * (radiusB * std::cos(theta)), radiusB * std::sin(theta), u, v, sectors, b);
    }
    Connect(first, 2 * c + 2, sectors);
}

void ShapeMesh::AddBox(Vector3 centre, Vector3 size, Kit::Quaternion rotation) {
    const Vector3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) {
        return centre + rotation * Vector3{h.x * x, h.y * y, h.z * z};
    };
    // Each side has its own four vertices, 24 in all, so that edges stay hard.
    Face(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), rotation * Vector3{0, 0, 1});
    Face(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), rotation * Vector3{0, 0, -1});
    Face(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), rotation * Vector3{1, 0, 0});
    Face(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), rotation * Vector3{-1, 0, 0});
    Face(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1), rotation * Vector3{0, 1, 0});
    Face(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), rotation * Vector3{0, -1, 0});
}

// The corners must follow one another round the edge, since the quad is split along the diagonal
// from a to c.
void ShapeMesh::Face(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    const auto first = static_cast<uint32_t>(vertices.size());
    for (const Vector3& p : {a, b, c, d}) AddVertex(p, normal);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
}

void ShapeMesh::AddPrebuilt(std::span<const Vector3> positions, std::span<const Vector3> partNormals,
                            std::span<const uint32_t> partTriangles, std::span<const Kit::Vector2> partUvs,
                            const Kit::Matrix4x4& matrix) {
    const auto offset = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale, so the matrix must be
    // invertible: scaling x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalizing.
    const Kit::Matrix4x4 normalMatrix = matrix.Inverse().Transposed();
    for (size_t i = 0; i < positions.size(); ++i) {
        vertices.push_back(matrix.MultiplyPoint3x4(positions[i]));
        const Vector3 n = i < partNormals.size() ? partNormals[i] : Vector3{0, 0, 0};
        normals.push_back(normalMatrix.MultiplyVector(n).Normalized());
        uvs.push_back(i < partUvs.size() ? partUvs[i] : Uv);
    }
    for (uint32_t index : partTriangles) triangles.push_back(index + offset);
}

std::shared_ptr<Kit::Gfx::Mesh> ShapeMesh::ToMesh(const std::string& name) const {
    auto mesh = Kit::Gfx::Mesh::Create(name);
    mesh->SetIndexFormat(Kit::Gfx::IndexFormat::UInt32);
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUv(uvs);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Games::HorseRacing
