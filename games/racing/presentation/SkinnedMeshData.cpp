/*
 * Collects vertices, normals and one-bone weights in parallel arrays shared by the whole mesh, and
 * keeps a separate index list for each sub-mesh. The public shape methods place their vertices
 * first, then index them through ConnectRings or AddFace, both of which end in AddTriangle, where
 * winding and zero area are settled. ToMesh reads the result without changing it. Bone numbers are
 * stored unchecked and must match the bind poses given to ToMesh.
 */
#include "games/racing/presentation/SkinnedMeshData.h"

#include <algorithm>
#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;

}  // namespace

// The number of sub-meshes is fixed here; a negative count becomes zero, and then no triangle can
// be stored.
SkinnedMeshData::SkinnedMeshData(int submeshCount)
    : triangles_(static_cast<size_t>(std::max(submeshCount, 0))) {}

int SkinnedMeshData::TriangleCount() const {
    size_t count = 0;
    for (const auto& list : triangles_) count += list.size() / 3;
    return static_cast<int>(count);
}

// The three arrays grow together, so one index serves position, normal and weight. The whole
// weight of 1 goes to the first slot, which makes the vertex follow its bone rigidly.
uint32_t SkinnedMeshData::AddVertex(Vector3 position, Vector3 normal, int bone) {
    vertices_.push_back(position);
    normals_.push_back(normal);
    Kit::Gfx::BoneWeight weight;
    weight.bone[0] = bone;
    weight.weight[0] = 1.0f;
    weights_.push_back(weight);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void SkinnedMeshData::AddTriangle(int submesh, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 pa = vertices_[a];
    const Vector3 n = Vector3::Cross(vertices_[b] - pa, vertices_[c] - pa);
    if (n.SqrMagnitude() < 1e-12f) return;
    // A sub-mesh number out of range, negative ones included, throws std::out_of_range here, after
    // the shape's vertices have been added.
    auto& list = triangles_.at(static_cast<size_t>(submesh));
    const Vector3 sum = normals_[a] + normals_[b] + normals_[c];
    // The cross product is compared with the sum of the three normals, so the corners need only
    // roughly agreeing normals; exchanging b and c reverses the face.
    if (Vector3::Dot(n, sum) >= 0)
        list.insert(list.end(), {a, b, c});
    else
        list.insert(list.end(), {a, c, b});
}

void SkinnedMeshData::AddFace(int bone, int submesh, const Vector3 (&corners)[4], Vector3 normal) {
    const uint32_t first = AddVertex(corners[0], normal, bone);
    for (int i = 1; i < 4; ++i) AddVertex(corners[i], normal, bone);
    AddTriangle(submesh, first, first + 1, first + 2);
    AddTriangle(submesh, first, first + 2, first + 3);
}

void SkinnedMeshData::ConnectRings(int submesh, uint32_t first, int ringCount, int perRing) {
    const auto per = static_cast<uint32_t>(perRing);
    for (int r = 0; r + 1 < ringCount; ++r) {
        // Rings lie one after another without gaps, so ring r starts at first + per * r. With
        // first 10 and per 6, the second ring starts at 16.
        const uint32_t p = first + per * static_cast<uint32_t>(r);
        const uint32_t q = p + per;
        for (uint32_t k = 0; k < per; ++k) {
            const uint32_t k1 = (k + 1) % per;
            AddTriangle(submesh, p + k, p + k1, q + k1);
            AddTriangle(submesh, p + k, q + k1, q + k);
        }
    }
}

// Each pole is a full ring of coincident vertices, so ConnectRings needs no special case. With
// unit radii, 8 sectors and 4 rings give 40 vertices and 32 quads; one triangle of each quad at
// the poles collapses, leaving 64 - 16 = 48 triangles.
void SkinnedMeshData::AddEllipsoid(int bone, int submesh, int sectors, int rings, Vector3 centre,
                                   Vector3 radii, Kit::Quaternion rotation) {
    // Either count below 1 adds nothing and also avoids a division by zero in the angles.
    if (sectors < 1 || rings < 1) return;
    const auto first = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i <= rings; ++i) {
        const double theta = Kit::Mathf::PId * i / rings;
        const auto st = static_cast<float>(std::sin(theta)), ct = static_cast<float>(std::cos(theta));
        for (int j = 0; j < sectors; ++j) {
            const double phi = 2 * Kit::Mathf::PId * j / sectors;
            const auto sp = static_cast<float>(std::sin(phi)), cp = static_cast<float>(std::cos(phi));
            const Vector3 local{radii.x * st * cp, radii.y * st * sp, radii.z * ct};
            // The normal divides by the radii where the position multiplies, so it stays
            // perpendicular on a stretched shape; every radius must be non-zero.
            const Vector3 normal =
                (rotation * Vector3{st * cp / radii.x, st * sp / radii.y, ct / radii.z}).Normalized();
            AddVertex(centre + rotation * local, normal, bone);
        }
    }
    ConnectRings(submesh, first, rings + 1, sectors);
}

void SkinnedMeshData::AddRoundedCone(int bone, int submesh, Vector3 a, Vector3 b, float radiusA,
                                     float radiusB, int sectors, int capRings) {
    if (sectors < 1 || capRings < 1) return;
    const float length = (b - a).Magnitude();
    if (length < 0.00001f) {
        const float r = std::max(radiusA, radiusB);
        // With no axis to build on, a sphere of the larger radius takes over. Its ring setting
        // follows capRings: 3 gives 8 steps from pole to pole.
        AddEllipsoid(bone, submesh, sectors, 2 * capRings + 2, a, {r, r, r});
        return;
    }
    const Vector3 d = (b - a) * (1.0f / length);
    // The helper axis must not be close to parallel with d, or u and v would lose their direction;
    // together the three form a perpendicular frame.
    const Vector3 h = std::fabs(d.y) >= 0.95f ? Vector3::Right() : Vector3::Up();
    const Vector3 u = Vector3::Cross(d, h).Normalized();
    const Vector3 v = Vector3::Cross(d, u).Normalized();

    const auto first = static_cast<uint32_t>(vertices_.size());
    auto ring = [&](Vector3 centre, float radius, Vector3 sphere) {
        for (int j = 0; j < sectors; ++j) {
            const double phi = 2 * Kit::Mathf::PId * j / sectors;
            const Vector3 position =
                centre +
                (u * static_cast<float>(std::cos(phi)) + v * static_cast<float>(std::sin(phi))) * radius;
            Vector3 normal = (position - sphere).Normalized();
            if (normal.SqrMagnitude() < 0.5f) normal = centre.y >= a.y ? d : -d;
            AddVertex(position, normal, bone);
        }
    };
    // Alpha runs from 0 at the tip beyond a to 90 degrees at the full ring round a. There the
    // normal points straight out from the axis, even when the two radii differ.
    for (int i = 0; i <= capRings; ++i) {
        const double alpha = Kit::Mathf::PId / 2 * i / capRings;
        const auto ca = static_cast<float>(std::cos(alpha)), sa = static_cast<float>(std::sin(alpha));
        ring(a - d * (radiusA * ca), radiusA * sa, a);
    }
    // The reverse count continues from b's full ring to its tip, keeping neighbouring rings
    // consecutive as ConnectRings requires. With capRings 3 each end adds 4 rings, 8 in total.
    for (int i = capRings; i >= 0; --i) {
        const double alpha = Kit::Mathf::PId / 2 * i / capRings;
        const auto ca = static_cast<float>(std::cos(alpha)), sa = static_cast<float>(std::sin(alpha));
        ring(b + d * (radiusB * ca), radiusB * sa, b);
    }
    ConnectRings(submesh, first, 2 * (capRings + 1), sectors);
}

void SkinnedMeshData::AddBox(int bone, int submesh, Vector3 centre, Vector3 size, Kit::Quaternion rotation) {
    const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
    struct Face {
        Vector3 direction;
        Vector3 corners[4];
    };
    // Corners are laid out round the origin and only later rotated and moved to the centre. A box
    // with one zero size keeps all 24 vertices, but its four edge sides have no area and add no
    // triangles.
    const Face faces[6] = {
        {{0, 0, 1}, {{-hx, -hy, hz}, {hx, -hy, hz}, {hx, hy, hz}, {-hx, hy, hz}}},
        {{0, 0, -1}, {{hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, hy, -hz}, {hx, hy, -hz}}},
        {{1, 0, 0}, {{hx, -hy, hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {hx, hy, hz}}},
        {{-1, 0, 0}, {{-hx, -hy, -hz}, {-hx, -hy, hz}, {-hx, hy, hz}, {-hx, hy, -hz}}},
        {{0, 1, 0}, {{-hx, hy, hz}, {hx, hy, hz}, {hx, hy, -hz}, {-hx, hy, -hz}}},
        {{0, -1, 0}, {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, -hy, hz}, {-hx, -hy, hz}}},
    };
    for (const Face& face : faces) {
        Vector3 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = centre + rotation * face.corners[i];
        AddFace(bone, submesh, corners, rotation * face.direction);
    }
}

std::shared_ptr<Kit::Gfx::Mesh> SkinnedMeshData::ToMesh(const std::string& name,
                                                        std::vector<Kit::Matrix4x4> bindPoses) const {
    auto mesh = Kit::Gfx::Mesh::Create(name);
    // At 65535 vertices the highest index is 65534, which still fits 16 bits; larger meshes switch
    // to 32.
    if (vertices_.size() > 65535) mesh->SetIndexFormat(Kit::Gfx::IndexFormat::UInt32);
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetBoneWeights(weights_);
    mesh->SetBindPoses(std::move(bindPoses));
    // The sub-mesh count is set before the loop fills each slot, and the bounds are worked out
    // once after it.
    mesh->SetSubMeshCount(SubmeshCount());
    for (int s = 0; s < SubmeshCount(); ++s) mesh->SetTriangles(triangles_[static_cast<size_t>(s)], s, false);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Games::HorseRacing
