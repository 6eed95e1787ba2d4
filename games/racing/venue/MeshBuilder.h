#pragma once
// MeshBuilder: gathers flat-shaded triangles for one generated mesh of the venue (every triangle
// has its own three vertices) and turns them into a Kit mesh. A triangle (a, b, c) faces the side
// of (b - a) x (c - a). Colour comes from the scene palette: the current "paint" gives the three
// corners of each following triangle their texture coordinates (see ScenePalette::Paint).
//
// Sections: plain triangles and quads; shapes (box, prism, cone, blob, tube); bands that follow
// the track path (ribbon, strip, wall); billboards; paint; conversion.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/gfx/Mesh.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class TrackPath;

class MeshBuilder {
public:
    // Meshes with more vertices than this use 32-bit indices.
    static constexpr int SixteenBitVertexLimit = 65000;

    using Wobble = std::function<float(float s)>;

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    const std::vector<Kit::Vector3>& Vertices() const { return vertices_; }
    const std::vector<Kit::Vector3>& Normals() const { return normals_; }
    const std::vector<Kit::Vector2>& Uvs() const { return uvs_; }
    const std::vector<uint32_t>& Triangles() const { return triangles_; }

    // ---- triangles and quads ----
    // Three new vertices with the face normal (zero for a degenerate triangle) and the paint.
    void AddTriangle(Kit::Vector3 a, Kit::Vector3 b, Kit::Vector3 c);
    // (a, b, c) and (a, c, d).
    void AddQuad(Kit::Vector3 a, Kit::Vector3 b, Kit::Vector3 c, Kit::Vector3 d);
    // A quad with its own four texture coordinates; the paint is off afterwards.
    void AddQuadUv(Kit::Vector3 a, Kit::Vector3 b, Kit::Vector3 c, Kit::Vector3 d, Kit::Vector2 ua,
                   Kit::Vector2 ub, Kit::Vector2 uc, Kit::Vector2 ud);
    // (a, b, c), or (a, c, b) when that one looks away from `inside`.
    void AddTriangleOutward(Kit::Vector3 a, Kit::Vector3 b, Kit::Vector3 c, Kit::Vector3 inside);
    // Triangles (centre, boundary[i + 1], boundary[i]); counter-clockwise from above looks up.
    void AddFan(Kit::Vector3 centre, const std::vector<Kit::Vector3>& boundary);

    // ---- shapes ----
    // A box of full size `size`, rotated about its centre; faces +z, -z, +x, -x, +y, -y.
    void AddBox(Kit::Vector3 centre, Kit::Vector3 size,
                Kit::Quaternion rotation = Kit::Quaternion::Identity());
    // An upright frustum with an open bottom; yaw in radians. radiusTop 0 makes a pyramid.
    void AddPrism(Kit::Vector3 baseCentre, float radiusBottom, float radiusTop, float height, int sides = 6,
                  float yaw = 0);
    void AddCone(Kit::Vector3 baseCentre, float radius, float height, int sides);
    // A closed ellipsoid of five levels (poles, +-45 degrees, equator).
    void AddBlob(Kit::Vector3 centre, Kit::Vector3 radii, int sides = 8);
    // An open tube from a to b.
    void AddTube(Kit::Vector3 a, Kit::Vector3 b, float radius, int sides = 6);
    void AddTubePath(const std::vector<Kit::Vector3>& points, float radius, int sides = 6);

    // ---- bands along the track path ----
    // A flat band between two sideways offsets from s0 to s1, lifted by height (faces up for
    // offsetA < offsetB and s1 > s0). Uses the paint.
    void AddRibbon(const TrackPath& path, float offsetA, float offsetB, float height, float s0, float s1,
                   float step);
    // Like AddRibbon with u across (0 at A, 1 at B, or flipped) and v = (s - s0) * vPerUnit; the
    // wobbles add to the offsets. The paint is off afterwards.
    void AddStrip(const TrackPath& path, float offsetA, float offsetB, float height, float s0, float s1,
                  float step, float vPerUnit, const Wobble& wobbleA = {}, const Wobble& wobbleB = {},
                  bool flipU = false);
    // A vertical double-sided band at one offset.
    void AddWall(const TrackPath& path, float offset, float bottom, float top, float s0, float s1,
                 float step);

    // ---- billboards ----
    // Four vertices at the foot; their normals carry the corner offsets (x sideways, y up,
    // z the full height) for the billboard shader. Paint unused and unchanged.
    void AddBillboard(Kit::Vector3 foot, float halfWidth, float height, Kit::Vector2 uvMin,
                      Kit::Vector2 uvMax);

    // ---- paint ----
    void SetUv(Kit::Vector2 a, Kit::Vector2 b, Kit::Vector2 c);
    void ClearUv() { hasUv_ = false; }
    bool Painting() const { return hasUv_; }

    // ---- conversion ----
    // Positions, normals and one triangle list, bounds computed; no texture coordinates.
    std::shared_ptr<Kit::Gfx::Mesh> ToMesh(const std::string& name) const;
    // ToMesh plus the builder's texture coordinates.
    std::shared_ptr<Kit::Gfx::Mesh> ToMeshUv(const std::string& name) const;
    // ToMesh plus coordinates from the positions seen from above: (x, z) * uvScale.
    std::shared_ptr<Kit::Gfx::Mesh> ToMesh(const std::string& name, float uvScale) const;

    // Sample count of a band from s0 to s1 (at least 1) and the arc position of sample k.
    static int Segments(float s0, float s1, float step);
    static float SampleAt(float s0, float s1, int k, int n);

private:
    std::vector<Kit::Vector3> vertices_;
    std::vector<Kit::Vector3> normals_;
    std::vector<uint32_t> triangles_;
    std::vector<Kit::Vector2> uvs_;
    Kit::Vector2 uv0_, uv1_, uv2_;
    bool hasUv_ = false;
};

}  // namespace Games::HorseRacing
