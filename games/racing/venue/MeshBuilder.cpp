/*
 * Collects positions, normals, texture coordinates and indices in parallel lists, then copies them
 * into a mesh on request. Nearly all shapes end in AddTriangle, which applies the current paint
 * and computes one flat normal; AddBillboard writes its own vertices instead. Closed shapes and
 * tubes pass a point inside themselves to AddTriangleOutward, so their corner order need not be
 * worked out by hand. Bands along the track walk from s0 to s1 through Segments and SampleAt and
 * join each cross-section to the previous one. Conversion leaves the builder unchanged, so it can
 * be repeated or followed by more triangles.
 */
#include "games/racing/venue/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector2;
using Kit::Vector3;

constexpr Vector3 kUp{0, 1, 0};
// Serves as both the cosine and the sine of 45 degrees.
constexpr float kCos45 = 0.70710677f;

// A point on a level circle: angle 0 lies toward +x and a quarter turn toward +z.
Vector3 Ring(Vector3 centre, float angle, float radius) {
    return {centre.x + std::cos(angle) * radius, centre.y, centre.z + std::sin(angle) * radius};
}

// i may equal sides, which gives a full turn and closes the ring.
float Angle(int i, int sides) { return TrackPath::TwoPi * static_cast<float>(i) / static_cast<float>(sides); }

}  // namespace

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    // Taken before the insert, so n is the index of the first new vertex.
    const uint32_t n = static_cast<uint32_t>(vertices_.size());
    const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
    vertices_.insert(vertices_.end(), {a, b, c});
    normals_.insert(normals_.end(), {normal, normal, normal});
    // Unpainted triangles still add three zero coordinates. Without them uvs_ would fall out of
    // step with vertices_ and later paint would land on the wrong corners.
    if (hasUv_)
        uvs_.insert(uvs_.end(), {uv0_, uv1_, uv2_});
    else
        uvs_.insert(uvs_.end(), {Vector2{}, Vector2{}, Vector2{}});
    triangles_.insert(triangles_.end(), {n, n + 1, n + 2});
}

void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::AddQuadUv(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc,
                            Vector2 ud) {
    // Both halves repeat the coordinates of a and c, the ends of the shared diagonal, so the
    // texture meets there without a break.
    SetUv(ua, ub, uc);
    AddTriangle(a, b, c);
    SetUv(ua, uc, ud);
    AddTriangle(a, c, d);
    ClearUv();
}

void MeshBuilder::AddTriangleOutward(Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
    // Only the sign of the dot product matters, so n is not normalized. With a = (1,0,0), b =
    // (0,0,1), c = (1,1,0) and inside at the origin, n is (-1,0,-1) and the dot is -1, so b and c
    // swap. Paint belongs to the argument order, so a swap also exchanges the coordinates those
    // two points receive.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const Vector3 g = (a + b + c) / 3.0f;
    if (Vector3::Dot(n, g - inside) >= 0)
        AddTriangle(a, b, c);
    else
        AddTriangle(a, c, b);
}

void MeshBuilder::AddFan(Vector3 centre, const std::vector<Vector3>& boundary) {
    const size_t n = boundary.size();
    // The modulo joins the last point to the first. An empty boundary adds nothing.
    for (size_t i = 0; i < n; ++i) AddTriangle(centre, boundary[(i + 1) % n], boundary[i]);
}

void MeshBuilder::AddBox(Vector3 centre, Vector3 size, Kit::Quaternion rotation) {
    // The windings below are fixed and not tested against the centre, so an odd number of negative
    // sizes would turn the faces inward.
    const Vector3 h = size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return centre + rotation * Vector3{sx * h.x, sy * h.y, sz * h.z};
    };
    // Signs of the two triangles of each face, seen from outside.
    static constexpr float kFaces[6][6][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},        // +z
        {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},  // -z
        {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}},        // +x
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}},  // -x
        {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},        // +y
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},  // -y
    };
    // Two triangles for each of six faces: 12 triangles and 36 vertices per box.
    for (const auto& face : kFaces)
        for (int t = 0; t < 6; t += 3)
            AddTriangle(corner(face[t][0], face[t][1], face[t][2]),
                        corner(face[t + 1][0], face[t + 1][1], face[t + 1][2]),
                        corner(face[t + 2][0], face[t + 2][1], face[t + 2][2]));
}

void MeshBuilder::AddPrism(Vector3 baseCentre, float radiusBottom, float radiusTop, float height, int sides,
                           float yaw) {
    if (sides < 1) return;
    const Vector3 top = baseCentre + kUp * height;
    const Vector3 middle = baseCentre + kUp * (height / 2);
    // Each side adds two wall triangles and one slice of the top. With radiusTop 0 the second wall
    // triangle and the slice collapse to no area, yet their vertices are still stored.
    for (int i = 0; i < sides; ++i) {
        const float a0 = Angle(i, sides) + yaw, a1 = Angle(i + 1, sides) + yaw;
        const Vector3 b0 = Ring(baseCentre, a0, radiusBottom), b1 = Ring(baseCentre, a1, radiusBottom);
        const Vector3 t0 = Ring(top, a0, radiusTop), t1 = Ring(top, a1, radiusTop);
        AddTriangleOutward(b0, b1, t1, middle);
        AddTriangleOutward(b0, t1, t0, middle);
        AddTriangleOutward(top, t0, t1, middle);
    }
}

void MeshBuilder::AddCone(Vector3 baseCentre, float radius, float height, int sides) {
    if (sides < 1) return;
    const Vector3 apex = baseCentre + kUp * height;
    // The reference point lies on the axis above the base, so the slanted sides turn outward and
    // the base, which is closed here, turns down.
    const Vector3 inside = baseCentre + kUp * (0.3f * height);
    for (int i = 0; i < sides; ++i) {
        const Vector3 p0 = Ring(baseCentre, Angle(i, sides), radius),
                      p1 = Ring(baseCentre, Angle(i + 1, sides), radius);
        AddTriangleOutward(p0, p1, apex, inside);
        AddTriangleOutward(p0, p1, baseCentre, inside);
    }
}

void MeshBuilder::AddBlob(Vector3 centre, Vector3 radii, int sides) {
    if (sides < 1) return;
    // Elevations +45, 0 and -45 degrees: (cos e, sin e).
    auto level = [&](float cosE, float sinE, int i) {
        const float a = Angle(i, sides);
        return Vector3{centre.x + radii.x * cosE * std::cos(a), centre.y + radii.y * sinE,
                       centre.z + radii.z * cosE * std::sin(a)};
    };
    const Vector3 top{centre.x, centre.y + radii.y, centre.z};
    const Vector3 bottom{centre.x, centre.y - radii.y, centre.z};
    // Each side adds six triangles from pole to pole, so the default of 8 gives 48 triangles and
    // 144 vertices. With radii.y = 2 the upper and lower rings sit about 1.41 from the centre's
    // height.
    for (int i = 0; i < sides; ++i) {
        const Vector3 u0 = level(kCos45, kCos45, i), u1 = level(kCos45, kCos45, i + 1);
        const Vector3 e0 = level(1, 0, i), e1 = level(1, 0, i + 1);
        const Vector3 l0 = level(kCos45, -kCos45, i), l1 = level(kCos45, -kCos45, i + 1);
        AddTriangleOutward(top, u0, u1, centre);
        AddTriangleOutward(u0, e0, e1, centre);
        AddTriangleOutward(u0, e1, u1, centre);
        AddTriangleOutward(e0, l0, l1, centre);
        AddTriangleOutward(e0, l1, e1, centre);
        AddTriangleOutward(bottom, l1, l0, centre);
    }
}

void MeshBuilder::AddTube(Vector3 a, Vector3 b, float radius, int sides) {
    // Ends closer than 0.0001 give no usable direction, so the tube is skipped.
    if ((b - a).SqrMagnitude() < 1e-8f || sides <= 0) return;
    const Vector3 d = (b - a).Normalized();
    // The cross product of nearly parallel vectors is close to zero, so an axis within about 18
    // degrees of vertical uses +x as the reference instead of up.
    const Vector3 reference = std::fabs(d.y) < 0.95f ? kUp : Vector3{1, 0, 0};
    const Vector3 u = Vector3::Cross(d, reference).Normalized();
    const Vector3 w = Vector3::Cross(d, u).Normalized();
    const Vector3 middle = (a + b) * 0.5f;
    auto offset = [&](int i) {
        const float t = Angle(i, sides);
        return (u * std::cos(t) + w * std::sin(t)) * radius;
    };
    for (int i = 0; i < sides; ++i) {
        const Vector3 o0 = offset(i), o1 = offset(i + 1);
        AddTriangleOutward(a + o0, a + o1, b + o1, middle);
        AddTriangleOutward(a + o0, b + o1, b + o0, middle);
    }
}

void MeshBuilder::AddTubePath(const std::vector<Vector3>& points, float radius, int sides) {
    // Segments are separate open tubes with no joint at bends. Repeated points are skipped by
    // AddTube, and fewer than two points add nothing.
    for (size_t i = 1; i < points.size(); ++i) AddTube(points[i - 1], points[i], radius, sides);
}

int MeshBuilder::Segments(float s0, float s1, float step) {
    // Rounding up keeps segments no longer than step: 0 to 5 in steps of 2 gives three of about
    // 1.67. An empty or reversed range still gives one. step must be above zero.
    const int n = static_cast<int>(std::ceil((s1 - s0) / step));
    return n < 2 ? 1 : n;
}

float MeshBuilder::SampleAt(float s0, float s1, int k, int n) {
    // Interpolates over the whole range, so errors do not add up from sample to sample. n must be
    // at least 1, as Segments ensures.
    return s0 + (s1 - s0) * std::clamp(static_cast<float>(k) / static_cast<float>(n), 0.0f, 1.0f);
}

void MeshBuilder::AddRibbon(const TrackPath& path, float offsetA, float offsetB, float height, float s0,
                            float s1, float step) {
    const int n = Segments(s0, s1, step);
    const Vector3 lift = kUp * height;
    Vector3 prevA = path.PointAtS(s0, offsetA) + lift, prevB = path.PointAtS(s0, offsetB) + lift;
    // Each segment stores six vertices of its own, so an 18-unit band in steps of 2 takes nine
    // segments and 54 vertices.
    for (int k = 1; k <= n; ++k) {
        const float s = SampleAt(s0, s1, k, n);
        const Vector3 a = path.PointAtS(s, offsetA) + lift, b = path.PointAtS(s, offsetB) + lift;
        AddTriangle(prevA, a, b);
        AddTriangle(prevA, b, prevB);
        prevA = a, prevB = b;
    }
}

void MeshBuilder::AddStrip(const TrackPath& path, float offsetA, float offsetB, float height, float s0,
                           float s1, float step, float vPerUnit, const Wobble& wobbleA, const Wobble& wobbleB,
                           bool flipU) {
    const int n = Segments(s0, s1, step);
    const Vector3 lift = kUp * height;
    const float uA = flipU ? 1.0f : 0.0f, uB = flipU ? 0.0f : 1.0f;
    // An empty wobble counts as zero. Wobbles receive the position along the path, not the
    // distance from s0, so strips with different starts follow the same swing.
    auto pointA = [&](float s) { return path.PointAtS(s, offsetA + (wobbleA ? wobbleA(s) : 0.0f)) + lift; };
    auto pointB = [&](float s) { return path.PointAtS(s, offsetB + (wobbleB ? wobbleB(s) : 0.0f)) + lift; };
    Vector3 prevA = pointA(s0);
    Vector3 prevB = pointB(s0);
    float prevV = 0;
    for (int k = 1; k <= n; ++k) {
        const float s = SampleAt(s0, s1, k, n);
        const Vector3 a = pointA(s);
        const Vector3 b = pointB(s);
        // v starts at 0 wherever s0 lies; with vPerUnit 0.1 it grows by 1 every 10 units.
        const float v = (s - s0) * vPerUnit;
        AddQuadUv(prevA, a, b, prevB, {uA, prevV}, {uA, v}, {uB, v}, {uB, prevV});
        prevA = a, prevB = b, prevV = v;
    }
    ClearUv();
}

void MeshBuilder::AddWall(const TrackPath& path, float offset, float bottom, float top, float s0, float s1,
                          float step) {
    const int n = Segments(s0, s1, step);
    Vector3 p = path.PointAtS(s0, offset);
    Vector3 prevBottom = p + kUp * bottom, prevTop = p + kUp * top;
    for (int k = 1; k <= n; ++k) {
        p = path.PointAtS(SampleAt(s0, s1, k, n), offset);
        const Vector3 pb = p + kUp * bottom, pt = p + kUp * top;
        // The second pair repeats the first with reversed winding, so the wall shows from both
        // sides and each side has its own normal.
        AddTriangle(prevBottom, pb, pt);
        AddTriangle(prevBottom, pt, prevTop);
        AddTriangle(prevBottom, prevTop, pt);
        AddTriangle(prevBottom, pt, pb);
        prevBottom = pb, prevTop = pt;
    }
}

void MeshBuilder::AddBillboard(Vector3 foot, float halfWidth, float height, Vector2 uvMin, Vector2 uvMax) {
    const uint32_t n = static_cast<uint32_t>(vertices_.size());
    // All four positions coincide, so the triangles have no area until the shader moves the
    // corners by the offsets held in the normals. Those are not unit vectors: halfWidth 2 and
    // height 5 store (2, 5, 5) for the upper right corner.
    vertices_.insert(vertices_.end(), {foot, foot, foot, foot});
    normals_.insert(normals_.end(),
                    {Vector3{-halfWidth, 0, height}, Vector3{halfWidth, 0, height},
                     Vector3{halfWidth, height, height}, Vector3{-halfWidth, height, height}});
    uvs_.insert(uvs_.end(), {Vector2{uvMin.x, uvMin.y}, Vector2{uvMax.x, uvMin.y}, Vector2{uvMax.x, uvMax.y},
                             Vector2{uvMin.x, uvMax.y}});
    // The two triangles share corners n and n + 2, unlike the rest of the builder.
    triangles_.insert(triangles_.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
}

void MeshBuilder::SetUv(Vector2 a, Vector2 b, Vector2 c) {
    // Stays in force for every later triangle until ClearUv, AddQuadUv or AddStrip turns it off.
    uv0_ = a, uv1_ = b, uv2_ = c;
    hasUv_ = true;
}

std::shared_ptr<Kit::Gfx::Mesh> MeshBuilder::ToMesh(const std::string& name) const {
    auto mesh = Kit::Gfx::Mesh::Create(name);
    // 21,666 triangles make 64,998 vertices and keep 16-bit indices; one more makes 65,001 and
    // needs 32-bit.
    mesh->SetIndexFormat(VertexCount() > SixteenBitVertexLimit ? Kit::Gfx::IndexFormat::UInt32
                                                               : Kit::Gfx::IndexFormat::UInt16);
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetTriangles(triangles_);
    return mesh;
}

std::shared_ptr<Kit::Gfx::Mesh> MeshBuilder::ToMeshUv(const std::string& name) const {
    auto mesh = ToMesh(name);
    mesh->SetUv(uvs_);
    return mesh;
}

std::shared_ptr<Kit::Gfx::Mesh> MeshBuilder::ToMesh(const std::string& name, float uvScale) const {
    auto mesh = ToMesh(name);
    std::vector<Vector2> uv;
    uv.reserve(vertices_.size());
    // Height is ignored and the builder's own coordinates are not used. At a scale of 1/26 the
    // point (13, y, 26) gets (0.5, 1).
    for (const Vector3& p : vertices_) uv.push_back({p.x * uvScale, p.z * uvScale});
    mesh->SetUv(std::move(uv));
    return mesh;
}

}  // namespace Games::HorseRacing
