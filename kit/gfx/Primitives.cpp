// The built-in primitive meshes. Every triangle is wound so that (b - a) x (c - a) points out.
#include <cmath>

#include "kit/gfx/Mesh.h"

namespace Kit::Gfx {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects one mesh in parallel arrays: entry i of p, n and uv describes vertex i, and idx holds
// three entries per triangle. The shape methods append, so several can build up one mesh; Finish
// moves the arrays out and so ends the builder's use.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;

    uint32_t Add(Vector3 pos, Vector3 nrm, Vector2 t) {
        p.push_back(pos);
        n.push_back(nrm);
        uv.push_back(t);
        return static_cast<uint32_t>(p.size() - 1);
    }
    // Adds (a, b, c), flipped when it would face against the vertices' normals.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // The stored normals decide the winding, so corners may come in either order, but all
        // three vertices must already be added with outward normals.
        const Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        const Vector3 avg = n[a] + n[b] + n[c];
        if (Vector3::Dot(face, avg) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // profile: (radius, y, normal radius part, normal y, v) revolved about y.
    struct Ring {
        float r, y, nr, ny, v;
    };
    // Turns each ring into segments + 1 vertices and joins neighbouring rings with two triangles
    // per segment. The sphere's 17 rings at 24 segments add 17 x 25 = 425 vertices.
    void Lathe(const std::vector<Ring>& rings, int segments) {
        const uint32_t base = static_cast<uint32_t>(p.size());
        for (const Ring& ring : rings) {
            // The last vertex repeats the first one's position, but u has run from 1 down to 0.
            // With one shared vertex the last segment would squeeze the whole texture in
            // backwards.
            for (int j = 0; j <= segments; ++j) {
                const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const float c = std::cos(a), s = std::sin(a);
                Add({ring.r * c, ring.y, ring.r * s}, Vector3{ring.nr * c, ring.ny, ring.nr * s}.Normalized(),
                    {1.0f - static_cast<float>(j) / static_cast<float>(segments), ring.v});
            }
        }
        const uint32_t stride = static_cast<uint32_t>(segments + 1);
        for (size_t k = 0; k + 1 < rings.size(); ++k) {
            for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
                // a and b are neighbours on ring k, c and d their partners on ring k + 1. With
                // stride 25, k = 1 and j = 2 give offsets 27, 28, 52 and 53 from base.
                const uint32_t a = base + static_cast<uint32_t>(k) * stride + j, b = a + 1, c = a + stride,
                               d = c + 1;
                // A ring at a pole has all its points in one place, so a triangle with an edge on
                // it has no area. The tolerance is there because the cosine of a rounded pi / 2 is
                // not exactly zero.
                if (rings[k].r > 1e-6f) Tri(a, b, d);
                if (rings[k + 1].r > 1e-6f) Tri(a, d, c);
            }
        }
    }
    // The disc gets its own vertices even where a wall meets it, because its normals point along
    // y. The rim repeats its first point, so the last triangle needs no wrap-around.
    void Cap(float y, float radius, float ny, int segments) {
        const uint32_t centre = Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(p.size());
        for (int j = 0; j <= segments; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) Tri(centre, first + j, first + j + 1);
    }
    void Quad(Vector3 origin, Vector3 u, Vector3 v, Vector3 normal) {
        const uint32_t a = Add(origin, normal, {0, 0});
        const uint32_t b = Add(origin + u, normal, {1, 0});
        const uint32_t c = Add(origin + u + v, normal, {1, 1});
        const uint32_t d = Add(origin + v, normal, {0, 1});
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const std::string& name) {
        auto mesh = Mesh::Create(name);
        mesh->SetVertices(std::move(p));
        mesh->SetNormals(std::move(n));
        mesh->SetUv(std::move(uv));
        // The highest index is the vertex count less one, so 65535 vertices still fit 16 bits. The
        // count is known only after SetVertices.
        mesh->SetIndexFormat(mesh->VertexCount() > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16);
        mesh->SetTriangles(std::move(idx));
        mesh->RecalculateTangents();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Cube: {
            // Faces share no corners, 24 vertices in all, so each keeps a flat normal and a full
            // texture square.
            const float h = 0.5f;
            // Each face: origin corner, u and v edges (u x v points out in the kit's cross product).
            b.Quad({-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // -z
            b.Quad({h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // +z
            b.Quad({h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // +x
            b.Quad({-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // -x
            b.Quad({-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // +y
            b.Quad({-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // -y
            return b.Finish("Cube");
        }
        case PrimitiveType::Sphere: {
            std::vector<Builder::Ring> rings;
            const int stacks = 16;
            for (int i = 0; i <= stacks; ++i) {
                // Latitude runs from pole to pole: i = 0 gives -90 degrees, 8 the equator, 16
                // gives 90.
                const float lat = -kPi / 2 + kPi * static_cast<float>(i) / stacks;
                rings.push_back({0.5f * std::cos(lat), 0.5f * std::sin(lat), std::cos(lat), std::sin(lat),
                                 static_cast<float>(i) / stacks});
            }
            b.Lathe(rings, 24);
            return b.Finish("Sphere");
        }
        case PrimitiveType::Capsule: {
            std::vector<Builder::Ring> rings;
            const int half = 8;
            for (int i = 0; i <= half; ++i) {  // bottom hemisphere, centre at y = -0.5
                const float lat = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / half;
                rings.push_back({0.5f * std::cos(lat), -0.5f + 0.5f * std::sin(lat), std::cos(lat),
                                 std::sin(lat), 0.25f * static_cast<float>(i) / half});
            }
            // The equator is pushed a second time, now at y = 0.5. Lathe joins it to the bottom
            // half's last ring at y = -0.5, which makes the straight wall with v from 0.25 to
            // 0.75.
            for (int i = 0; i <= half; ++i) {  // top hemisphere, centre at y = +0.5
                const float lat = (kPi / 2) * static_cast<float>(i) / half;
                rings.push_back({0.5f * std::cos(lat), 0.5f + 0.5f * std::sin(lat), std::cos(lat),
                                 std::sin(lat), 0.75f + 0.25f * static_cast<float>(i) / half});
            }
            b.Lathe(rings, 24);
            return b.Finish("Capsule");
        }
        case PrimitiveType::Cylinder: {
            b.Lathe({{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, 24);
            b.Cap(1.0f, 0.5f, 1.0f, 24);
            b.Cap(-1.0f, 0.5f, -1.0f, 24);
            return b.Finish("Cylinder");
        }
        case PrimitiveType::Quad:
            b.Quad({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            return b.Finish("Quad");
        case PrimitiveType::Plane:
            for (int z = 0; z < 10; ++z)
                for (int x = 0; x < 10; ++x) {
                    const uint32_t base = static_cast<uint32_t>(b.p.size());
                    for (int k = 0; k < 4; ++k) {
                        // k walks the cell's corners (0,0), (1,0), (1,1), (0,1). For x = 3, z = 2,
                        // k = 2, px is 4 and pz is 3: position (-1, 0, -2), uv (0.4, 0.3).
                        const float px = static_cast<float>(x + (k == 1 || k == 2)),
                                    pz = static_cast<float>(z + (k >= 2));
                        b.Add({px - 5.0f, 0, pz - 5.0f}, {0, 1, 0}, {px / 10.0f, pz / 10.0f});
                    }
                    b.Tri(base, base + 1, base + 2);
                    b.Tri(base, base + 2, base + 3);
                }
            return b.Finish("Plane");
    }
    // Reached only by a value with no case above; the mesh then has no geometry.
    return b.Finish("Primitive");
}

}  // namespace Kit::Gfx
