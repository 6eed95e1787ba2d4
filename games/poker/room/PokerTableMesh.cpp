/*
 * Builds the card table as one mesh from a closed outline. Point turns a perimeter fraction into a
 * position, Normal takes the outward direction from two such points, and felt, rail, Tube, Wall
 * and Ring walk that outline in N steps. Each part appends its vertices to one shared Lists and
 * its triangles to the section of its material, so the section numbers and the material order in
 * Build have to agree. Build then hangs dividers, cup holders, plates and pedestal under the table
 * node as primitives, whose meshes come from a cache that Reset empties.
 */
#include "games/poker/room/PokerTableMesh.h"

#include <cmath>
#include <map>

#include "kit/core/StaticResets.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/Mathf.h"
#include "kit/math/Quaternion.h"

namespace Games::Poker {

using Kit::Vector2;
using Kit::Vector3;
using Kit::Gfx::Material;
using Kit::Gfx::Mesh;
using Kit::Gfx::MeshRenderer;
using Kit::Gfx::PrimitiveType;

namespace {

constexpr float kPi = Kit::Mathf::PI;
constexpr float kStraight = 2 * PokerTableMesh::HalfStraight;

// Function-local, so the map exists on first use whatever the order of static initialisation.
std::map<PrimitiveType, std::shared_ptr<Mesh>>& Meshes() {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> meshes;
    return meshes;
}

const char* KindName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Quad:
            return "Quad";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Plane:
            return "Plane";
    }
    // Reached by a value outside the listed kinds; with no default label a compiler can warn when
    // a kind is added.
    return "Primitive";
}

// The index the next vertex will get. A part reads it before its first Add, because its triangles
// count from there in the list all parts share.
uint32_t Index(const PokerTableMesh::Lists& l) { return static_cast<uint32_t>(l.v.size()); }

// Pushing to all three lists together keeps them equally long, so one index fits position, normal
// and uv.
void Add(PokerTableMesh::Lists& l, Vector3 p, Vector3 n, Vector2 uv) {
    l.v.push_back(p);
    l.n.push_back(n);
    l.uv.push_back(uv);
}

}  // namespace

KIT_STATIC_RESET(PokerTableMesh::Reset)

void PokerTableMesh::Reset() { Meshes().clear(); }

// Starts at (-0.92, -a), runs along the front towards +x, round that end, back along +z and round
// the -x end. The inset shrinks the arcs but not the straights, so the perimeter changes with it
// (8.96 at inset 0, 7.76 at 0.19) and one u is not the same spot at two insets: 0.22 is already on
// the arc at inset 0 but still on the straight at 0.19.
Vector3 PokerTableMesh::Point(float u, float inset) {
    const float a = Radius - inset;
    // Wraps u into one lap: -1/480 becomes 479/480 and 1 becomes 0, so the last step of a sweep
    // lands on its first point.
    u = Kit::Mathf::Clamp01(u - std::floor(u));
    float s = u * (2 * kStraight + 2 * kPi * a);
    float x = 0, z = 0;
    if (s < kStraight) {
        x = s - HalfStraight;
        z = -a;
    } else {
        s -= kStraight;
        if (s < kPi * a) {
            const float th = s / a - kPi / 2;
            x = HalfStraight + a * std::cos(th);
            z = a * std::sin(th);
        } else if (s - kPi * a < kStraight) {
            x = HalfStraight - (s - kPi * a);
            z = a;
        } else {
            const float th = (s - kPi * a - kStraight) / a + kPi / 2;
            x = -HalfStraight + a * std::cos(th);
            z = a * std::sin(th);
        }
    }
    // The notch pulls z in by a raised cosine: the full NotchDepth at x = 0, half at 0.25 and
    // nothing at 0.5, where its slope is zero too, so it joins the straight without a kink.
    if (z > 0 && 2 * std::fabs(x) < 1) z -= NotchDepth * (std::cos(2 * kPi * std::fabs(x)) + 1) / 2;
    return {x, 0, z};
}

// Central difference over one mesh step (2/480 = 1/N), turned a quarter about y. On the front
// straight d runs along +x, so the result is (0, 0, -1), away from the centre.
Vector3 PokerTableMesh::Normal(float u, float inset) {
    const Vector3 d = Point(u + 1.0f / 480, inset) - Point(u - 1.0f / 480, inset);
    const float len = d.Magnitude();
    if (len <= 0.00001f) return Vector3::Zero();
    return Vector3{d.z, 0, -d.x} / len;
}

// The limits are metres from the middle, not fractions of the outline. Both lie inside the
// straights, so the round ends never count as wood.
bool PokerTableMesh::IsWood(Vector3 p) {
    return (p.z < 0 && std::fabs(p.x) < 0.36f) || (p.z > 0 && std::fabs(p.x) < 0.62f);
}

// Sweeps an eight-sided circle along the outline. Rings have nine vertices and there are N + 1
// rings: first and last share a position but need their own uv, or the texture would run backwards
// over the closing strip.
void PokerTableMesh::Tube(Lists& l, std::vector<uint32_t>& t, float inset, float y, float radius) {
    const uint32_t first = Index(l);
    for (int a = 0; a <= N; ++a) {
        const float u = static_cast<float>(a) / N;
        const Vector3 p = Point(u, inset), nr = Normal(u, inset);
        for (int i = 0; i <= 8; ++i) {
            const float phi = static_cast<float>(i) * 2 * kPi / 8;
            const Vector3 d = nr * std::cos(phi) + Vector3::Up() * std::sin(phi);
            Add(l, Vector3{p.x, y, p.z} + d * radius, d, {u * 40, static_cast<float>(i) * 0.125f});
        }
    }
    for (uint32_t a = 0; a < N; ++a)
        for (uint32_t i = 0; i < 8; ++i) {
            // Vertex i of ring a; adding 9 gives the same spot on the next ring, e.g. a = 2, i = 3
            // gives first + 21 and first + 30.
            const uint32_t b = first + 9 * a + i;
            t.insert(t.end(), {b, b + 1, b + 9, b + 1, b + 10, b + 9});
        }
}

void PokerTableMesh::Wall(Lists& l, std::vector<uint32_t>& t, float inset, float yTop, float yBottom) {
    const uint32_t first = Index(l);
    for (int i = 0; i <= N; ++i) {
        const float u = static_cast<float>(i) / N;
        const Vector3 p = Point(u, inset), nr = Normal(u, inset);
        Add(l, {p.x, yTop, p.z}, nr, {u * 18, 0});
        Add(l, {p.x, yBottom, p.z}, nr, {u * 18, 1});
    }
    for (uint32_t i = 0; i < 2 * N; i += 2) {
        const uint32_t a = first + i;
        // Even offsets are the upper edge, odd ones the lower. This order makes the triangles face
        // outwards, as nr does.
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

void PokerTableMesh::Ring(Lists& l, std::vector<uint32_t>& t, float insetOut, float insetIn, float y) {
    const uint32_t first = Index(l);
    for (int i = 0; i <= N; ++i) {
        const float u = static_cast<float>(i) / N;
        const Vector3 o = Point(u, insetOut), in = Point(u, insetIn);
        Add(l, {o.x, y, o.z}, Vector3::Down(), {u, 0});
        Add(l, {in.x, y, in.z}, Vector3::Down(), {u, 1});
    }
    // Wound to face down, as its normals do (the order (a, a+1, a+2) would face up).
    for (uint32_t i = 0; i < 2 * N; i += 2) {
        const uint32_t a = first + i;
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

std::shared_ptr<Mesh> PokerTableMesh::SurfaceMesh() {
    Lists l;
    std::vector<uint32_t> sections[5];

    // Felt: a fan from the centre to a rim just under the rail's inner edge.
    const uint32_t c = Index(l);
    Add(l, {0, Height, 0}, Vector3::Up(), {0.5f, 0.5f});
    // The uv is a flat projection of x and z, so the rim does not bend the picture. The fan needs
    // each rim point in plain view of the centre; even at the notch the rim stays 0.654 - 0.26 =
    // 0.394 away.
    for (int i = 0; i <= N; ++i) {
        const Vector3 p = Point(static_cast<float>(i) / N, 0.186f);
        Add(l, {p.x, Height, p.z}, Vector3::Up(), {(p.x + 1.57f) / 3.14f, (p.z + 0.65f) / 1.3f});
    }
    // Taking k + 2 before k + 1 turns the triangles upwards. The last one ends on the repeated rim
    // vertex at u = 1.
    for (uint32_t k = 0; k < N; ++k) sections[0].insert(sections[0].end(), {c, c + k + 2, c + k + 1});

    // Rail: a half-round cushion swept along the outline.
    const uint32_t rail = Index(l);
    for (int j = 0; j <= N; ++j) {
        const float u = static_cast<float>(j) / N;
        const Vector3 p = Point(u, 0.095f), n = Normal(u, 0.095f);
        for (int k = 0; k <= 14; ++k) {
            const float th = static_cast<float>(k) * kPi / 14;
            // k = 0 is the rail's inner edge, 0.19 inside the outline, and k = 14 its outer edge.
            const Vector3 h = p + n * (-0.095f * std::cos(th));
            // At pi the float sine can fall just below zero, and pow with exponent 0.7 would then
            // return NaN, hence the max. The exponent makes the cushion fuller than a half circle:
            // a sine of 0.5 lifts it by 0.616 of RailRise.
            const float y = 0.764f + RailRise * std::pow(std::max(std::sin(th), 0.0f), 0.7f);
            Vector3 nn = n * (-0.8f * std::cos(th)) + Vector3::Up() * std::sin(th);
            nn = nn.Magnitude() <= 0.00001f ? Vector3::Zero() : nn.Normalized();
            Add(l, {h.x, y, h.z}, nn, {u * 26, static_cast<float>(k) / 14});
        }
    }
    for (uint32_t j = 0; j < N; ++j) {
        const uint32_t m0 = rail + 15 * j;
        // The middle of a segment decides its material, so a segment is wholly leather or wholly
        // wood, while both use the same vertices.
        auto& t = IsWood(Point((static_cast<float>(j) + 0.5f) / N, 0.095f)) ? sections[3] : sections[1];
        for (uint32_t k = 0; k < 14; ++k) {
            const uint32_t m = m0 + k;
            t.insert(t.end(), {m, m + 15, m + 1, m + 1, m + 15, m + 16});
        }
    }
    // Covers the seam between the felt's rim at inset 0.186 and the rail's inner edge at 0.19.
    Tube(l, sections[2], 0.188f, 0.768f, 0.011f);
    Wall(l, sections[3], 0, 0.764f, 0.645f);
    Wall(l, sections[2], -0.002f, 0.645f, 0.632f);
    Ring(l, sections[4], -0.002f, 0.247f, 0.632f);

    auto mesh = Mesh::Create("PokerTable");
    mesh->SetIndexFormat(Kit::Gfx::IndexFormat::UInt32);
    // The lists are moved away here, so each part has to be appended before this point.
    mesh->SetVertices(std::move(l.v));
    mesh->SetNormals(std::move(l.n));
    mesh->SetUv(std::move(l.uv));
    mesh->SetSubMeshCount(5);
    for (int s = 0; s < 5; ++s) mesh->SetTriangles(std::move(sections[s]), s, false);
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    return mesh;
}

Kit::SceneObject& PokerTableMesh::Build(const std::shared_ptr<Material>& felt,
                                        const std::shared_ptr<Material>& leather,
                                        const std::shared_ptr<Material>& gold,
                                        const std::shared_ptr<Material>& wood,
                                        const std::shared_ptr<Material>& baseMat,
                                        const std::shared_ptr<Material>& cupInside) {
    auto& table = Kit::SceneObject::Create("PokerTable");
    auto& renderer = table.AddComponent<MeshRenderer>(SurfaceMesh());
    // Same order as the sections in SurfaceMesh: 0 felt, 1 leather, 2 gold, 3 wood, 4 underside.
    renderer.SetSharedMaterials({felt, leather, gold, wood, baseMat});

    // Gold dividers where the rail changes between leather and wood.
    for (int j = 0; j < N; ++j) {
        const float u0 = static_cast<float>(j) / N, u1 = static_cast<float>(j + 1) / N;
        const Vector3 a = Point(u0, 0.095f), b = Point(u1, 0.095f);
        // Neighbours differ four times: near |x| = 0.36 in front and |x| = 0.62 on the notched
        // side.
        if (IsWood(a) == IsWood(b)) continue;
        Vector3 mid = (a + b) * 0.5f;
        mid.y = 0.80125f;
        auto& divider = Box(table, gold, mid, {0.018f, 0.07875f, 0.1824f});
        divider.Transform().SetLocalRotation(
            Kit::Quaternion::LookRotation(Normal(u0, 0.095f), Vector3::Up()));
    }

    // The holders sit on the rail's centre line, radius 0.745. The last four are 48 degrees round
    // the ends: x = 0.92 + 0.745 * cos 48 = 1.4185, z = 0.745 * 0.7431.
    const Vector2 cups[] = {{-0.52f, -0.745f},
                            {0.52f, -0.745f},
                            {-0.78f, 0.745f},
                            {0.78f, 0.745f},
                            {-1.4185023f, -0.7431448f * 0.745f},
                            {-1.4185023f, 0.7431448f * 0.745f},
                            {1.4185023f, -0.7431448f * 0.745f},
                            {1.4185023f, 0.7431448f * 0.745f}};
    for (const Vector2& cup : cups) {
        Cyl(table, gold, {cup.x, 0.833f, cup.y}, {0.115f, 0.012f, 0.115f});
        Cyl(table, cupInside, {cup.x, 0.8395f, cup.y}, {0.088f, 0.008f, 0.088f});
    }
    Box(table, gold, {0, 0.837f, -0.745f}, {0.34f, 0.012f, 0.112f});
    // The notch shifts the rail's middle here to 0.745 - 0.26 = 0.485.
    Box(table, gold, {0, 0.837f, 0.485f}, {0.24f, 0.012f, 0.1f});
    Cyl(table, baseMat, {0, 0.315f, 0}, {0.7f, 0.315f, 0.42f});
    Cyl(table, baseMat, {0, 0.025f, 0}, {1.6f, 0.025f, 0.9f});
    return table;
}

Kit::SceneObject& PokerTableMesh::Prim(PrimitiveType type) {
    // A missing kind is inserted as an empty pointer and filled through this reference, so later
    // nodes of that kind share the mesh.
    auto& mesh = Meshes()[type];
    if (!mesh) mesh = Mesh::CreatePrimitive(type);
    auto& node = Kit::SceneObject::Create(KindName(type));
    node.AddComponent<MeshRenderer>(mesh);
    return node;
}

Kit::SceneObject& PokerTableMesh::Box(Kit::SceneObject& parent, const std::shared_ptr<Material>& m,
                                      Vector3 at, Vector3 size) {
    auto& node = Prim(PrimitiveType::Cube);
    // Parented first, so that the position and scale below are in the parent's space.
    node.SetParent(&parent, false);
    node.Transform().SetLocalPosition(at);
    node.Transform().SetLocalScale(size);
    node.GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    return node;
}

Kit::SceneObject& PokerTableMesh::Cyl(Kit::SceneObject& parent, const std::shared_ptr<Material>& m,
                                      Vector3 at, Vector3 scale) {
    auto& node = Prim(PrimitiveType::Cylinder);
    node.SetParent(&parent, false);
    node.Transform().SetLocalPosition(at);
    node.Transform().SetLocalScale(scale);
    node.GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    return node;
}

}  // namespace Games::Poker
