/*
 * Plants trees, shrubs, flower beds and grass tufts around the track, using billboards when the
 * tree atlas is available and meshes otherwise. Build walks the lap ring by ring, drawing
 * positions from one generator with a fixed seed, so the same inputs give the same layout. Each
 * tree gets its own seed from that stream, so its shape can use as many draws as it likes without
 * moving its neighbours. Shapes collect in one builder per ring plus one for the low plants, and
 * these become scene objects. Adding, removing or reordering a draw in Build changes what is
 * planted after it.
 */
#include "games/racing/venue/Vegetation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/TreeBillboards.h"
#include "games/racing/venue/VenueProps.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;
using P = ScenePalette;

constexpr float kTwoPi = TrackPath::TwoPi;

float Uniform(SeededRandom& r) { return static_cast<float>(r.NextDouble()); }

// Three big crowns on short trunks, scattered up to 7 to each side of the position in x and z. The
// position's height is ignored and the ground is taken as y = 0.
void AddFarClump(MeshBuilder& b, Vector3 position, int32_t seed) {
    SeededRandom r(seed);
    for (int i = 0; i < 3; ++i) {
        // Declarations are evaluated from left to right, whereas C++ leaves the order of function
        // arguments open. Moving these draws into the calls could change the layout between
        // compilers.
        const float a = Uniform(r), bb = Uniform(r), c = Uniform(r);
        P::Paint(b, P::FarLeaf0 + r.Next(3));
        const float radius = 5 + 4 * c;
        const float x = position.x + 14 * a - 7, z = position.z + 14 * bb - 7;
        // The crown's half height is slightly more than its centre height, so it dips into the
        // ground and leaves no gap: radius 7 gives a centre at 7.7 and a bottom at -0.35.
        b.AddBlob({x, 1.1f * radius, z}, {radius, 1.15f * radius, radius}, 5);
        P::Paint(b, P::Trunk2);
        b.AddPrism({x, 0, z}, 0.6f, 0.4f, 0.5f * radius, 5);
    }
}

// Two to four overlapping blobs in neighbouring shades from one base colour c. The number of draws
// depends on n, and they come from the caller's stream.
void AddShrub(MeshBuilder& b, Vector3 position, SeededRandom& r) {
    const int n = 2 + r.Next(3);
    const int c = r.Next(4);
    for (int i = 0; i < n; ++i) {
        const float a = Uniform(r), bb = Uniform(r), e = Uniform(r);
        P::Paint(b, P::Bush0 + (c + r.Next(2)) % P::BushCount);
        const float z = 0.45f + 0.55f * e;
        // Centre 0.7z and half height 0.8z sink each blob by a tenth of z, so that it does not
        // float.
        b.AddBlob({position.x + 1.4f * a - 0.7f, 0.7f * z, position.z + 1.4f * bb - 0.7f},
                  {1.2f * z, 0.8f * z, 1.2f * z}, 5);
    }
}

void AddTuft(MeshBuilder& b, Vector3 position, SeededRandom& r) {
    P::Paint(b, P::Leaf0 + r.Next(8));
    const float h = Uniform(r), w = Uniform(r);
    b.AddCone({position.x, 0.01f, position.z}, 0.1f + 0.08f * w, 0.22f + 0.3f * h, 4);
}

void AddFlowerBeds(MeshBuilder& b, const CurvedTrackInfo& info, SeededRandom& r) {
    // Without a stand there are no beds and no draws are made, so the stand must already be in
    // info when Build runs.
    if (!info.Stand) return;
    for (float z : {-18.6f, 18.6f}) {
        const Vector3 c = info.Stand->ToWorld({GrandstandLayout::FrontX() - 1.8f, 0, z});
        P::Paint(b, P::Bush0);
        b.AddBlob(c + Vector3{0, 0.2f, 0}, {1.6f, 0.25f, 1.1f}, 6);
        const int main = r.Next(4);
        for (int i = 0; i < 26; ++i) {
            const float a = Uniform(r), bb = Uniform(r), w = Uniform(r);
            // The second draw can also pick the main colour, so a flower has it with a chance of
            // 0.7 + 0.3 / 4, about 78 percent.
            const int index = w < 0.7f ? main : r.Next(4);
            P::Paint(b, P::FlowerWhite + index);
            // The offsets are added after ToWorld, so flowers spread along the world axes and not
            // along the stand's.
            b.AddCone(c + Vector3{2.6f * a - 1.3f, 0.2f, 1.8f * bb - 0.9f}, 0.07f, 0.17f, 4);
        }
    }
}

// In the default rounding mode halves go to the even neighbour: 22.5 gives 22 and 23.5 gives 24.
int RoundedCount(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// Seed, scale, detail and kind fully decide the shape. The detail is the number of leaf blobs for
// a broadleaf, a poplar gets two more, and a conifer ignores it.
void Vegetation::AddTree(MeshBuilder& b, Vector3 position, int32_t seed, float scale, int32_t detail,
                         TreeKind kind) {
    SeededRandom t(seed);
    const float px = position.x, pz = position.z;
    const int a = t.Next(3);
    const float yaw = kTwoPi * Uniform(t);
    if (kind == TreeKind::Conifer) {
        const float h = Uniform(t), w = Uniform(t);
        const float height = (6.5f + 3.5f * h) * scale, width = (1.6f + 0.9f * w) * scale;
        P::Paint(b, P::Trunk1);
        b.AddPrism({px, 0, pz}, 0.22f * scale, 0.15f * scale, 1.6f * scale, 6, yaw);
        for (int i = 0; i < 4; ++i) {
            const float fi = static_cast<float>(i);
            P::Paint(b, i % 2 == 0 ? P::ConiferDark : P::ConiferMid);
            // The cones overlap to hide the trunk between them. Height 8 and width 2 at scale 1
            // give bases at 1.2, 2.7, 4.2 and 5.7 with radii 2, 1.625, 1.25 and 0.875, and each
            // cone is 3.04 tall.
            b.AddCone({px, 1.2f * scale + 0.75f * height * fi / 4, pz}, width * (1 - 0.75f * fi / 4),
                      0.38f * height, 7);
        }
        return;
    }
    const bool poplar = kind == TreeKind::Poplar;
    const float h = Uniform(t), l = Uniform(t), e = Uniform(t);
    // The extra draw happens just for broadleaves, so from here on the same seed gives the two
    // kinds different values.
    const float c = poplar ? 0.22f : 0.3f + 0.2f * Uniform(t);
    const float height = (poplar ? 9 + 4 * h : 5.5f + 3.5f * h) * scale;
    const float lean = 0.5f * e * scale;
    const float q = c * scale;
    const float m = (poplar ? 1.5f + 0.6f * l : 2.8f + 1.8f * l) * scale;

    P::Paint(b, P::Trunk0 + a);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    // The trunk bends in two parts: 0.4 of the lean is reached at 0.38 of the height, and the full
    // lean at 0.72.
    const Vector3 joint{px + 0.4f * lean * cy, 0.38f * height, pz + 0.4f * lean * sy};
    const Vector3 top{px + lean * cy, 0.72f * height, pz + lean * sy};
    b.AddPrism({px, 0, pz}, 1.5f * q, q, 0.2f * height, 7, yaw);
    // Starts at 0.18 of the height, inside the foot that ends at 0.2, so the seam stays covered.
    b.AddTube({px, 0.18f * height, pz}, joint, 0.95f * q, 7);
    b.AddTube(joint, top, 0.7f * q, 7);
    // Two side branches, 2.6 radians apart before up to 1 radian of variation each. The poplar has
    // none, as its crown is a narrow column.
    if (!poplar)
        for (float offset : {0.0f, 2.6f}) {
            const float g = Uniform(t), phi = yaw + offset + g;
            b.AddTube(joint, top + Vector3{0.6f * m * std::cos(phi), 0.12f * m, 0.6f * m * std::sin(phi)},
                      0.4f * q, 5);
        }
    const int lambda = t.Next(8);
    const int n = poplar ? detail + 2 : detail;
    // At least 1, so a single blob does not divide by zero below. With 7 blobs tau runs from 0 to
    // 1 in steps of 1/6.
    const int denominator = std::max(n, 2) - 1;
    for (int i = 0; i < n; ++i) {
        Vector3 offset;
        float f;
        if (poplar) {
            const float a1 = Uniform(t), a2 = Uniform(t);
            const float tau = static_cast<float>(i) / static_cast<float>(denominator);
            offset = {0.5f * (a1 - 0.5f), -0.1f * height + 0.3f * height * std::clamp(tau, 0.0f, 1.0f),
                      0.5f * (a2 - 0.5f)};
            // The column is widest at tau = 0.4, with a factor of 1.1, and narrows to 0.82 at the
            // bottom and 0.68 at the top.
            f = 1.1f - 0.7f * std::fabs(tau - 0.4f);
        } else {
            const float a1 = Uniform(t), a2 = Uniform(t), a3 = Uniform(t);
            const float psi = kTwoPi * a1, rho = m * (0.3f + 0.5f * a2);
            offset = {rho * std::cos(psi), 0.7f * m * (a3 - 0.3f), rho * std::sin(psi)};
            f = 0.55f + 0.35f * Uniform(t);
        }
        // Blobs below the crown's middle shift one shade along the leaf palette; the modulo wraps
        // an index past its end.
        const int kappa = offset.y < 0 ? 1 : 0;
        const int mu = t.Next(3);
        P::Paint(b, P::Leaf0 + (lambda + kappa + mu) % P::LeafCount);
        b.AddBlob(top + Vector3{0, 0.35f * m, 0} + offset, {m * f, (poplar ? 1.5f : 0.85f) * m * f, m * f},
                  5);
    }
}

// A finer variant of AddTree with forked branches and leaves grouped at their ends. Its draws run
// in another order, so one seed gives unrelated trees in the two methods.
void Vegetation::AddDetailedTree(MeshBuilder& b, Vector3 position, int32_t seed, float scale, TreeKind kind) {
    SeededRandom t(seed);
    const float px = position.x, pz = position.z;
    const float angle = kTwoPi * Uniform(t);
    const float j = 0.35f * scale;
    if (kind == TreeKind::Conifer) {
        const float h = Uniform(t), w = Uniform(t);
        const float height = (8 + 4 * h) * scale, crown = (2 + 0.9f * w) * scale;
        P::Paint(b, P::Trunk1);
        b.AddPrism({px, 0, pz}, 0.3f * scale, 0.1f * scale, 0.85f * height, 6, angle);
        for (int i = 0; i < 9; ++i) {
            const float x = Uniform(t), z = Uniform(t);
            P::Paint(b, (i + t.Next(2)) % 2 == 0 ? P::ConiferDark : P::ConiferMid);
            const float g = Uniform(t), tau = static_cast<float>(i) / 9;
            // Tier bases climb from 0.14 to about 0.80 of the height in steps of 0.082, while each
            // cone is 0.22 tall, so tiers overlap although j shifts them sideways.
            b.AddCone({px + j * (x - 0.5f), height * (0.14f + 0.74f * tau), pz + j * (z - 0.5f)},
                      crown * (1 - 0.8f * tau) * (0.88f + 0.24f * g), 0.22f * height, 9);
        }
        P::Paint(b, P::ConiferMid);
        b.AddCone({px, 0.88f * height, pz}, 0.16f * crown, 0.18f * height, 6);
        return;
    }
    const bool poplar = kind == TreeKind::Poplar;
    float height, m, q;
    if (poplar) {
        const float a1 = Uniform(t), a2 = Uniform(t);
        height = (10 + 4 * a1) * scale, m = (1.6f + 0.5f * a2) * scale, q = 0.24f * scale;
    } else {
        const float a1 = Uniform(t), a2 = Uniform(t), a3 = Uniform(t);
        height = (6.5f + 3.5f * a1) * scale, m = (3.2f + 1.6f * a2) * scale, q = (0.32f + 0.18f * a3) * scale;
    }
    const float e = Uniform(t), lean = 0.4f * e * scale;
    P::Paint(b, P::Trunk0 + t.Next(3));
    const float ca = std::cos(angle), sa = std::sin(angle);
    const Vector3 top{px + 0.5f * lean * ca, (poplar ? 0.33f : 0.42f) * height, pz + 0.5f * lean * sa};
    b.AddPrism({px, 0, pz}, 1.7f * q, q, 0.07f * height, 8, angle);
    b.AddTube({px, 0.05f * height, pz}, top, q, 7);
    std::vector<Vector3> clusters;
    const int branches = poplar ? 3 : 4 + t.Next(2);
    for (int i = 0; i < branches; ++i) {
        const float g1 = Uniform(t);
        const float phi =
            angle + kTwoPi * static_cast<float>(i) / static_cast<float>(branches) + 0.8f * (g1 - 0.5f);
        const float reach = poplar ? 0.3f : 0.55f + 0.25f * Uniform(t);
        const float r = m * reach;
        const float g3 = Uniform(t);
        const float rise = height * (poplar ? 0.42f + 0.18f * g3 : 0.26f + 0.18f * g3);
        const Vector3 end = top + Vector3{r * std::cos(phi), rise, r * std::sin(phi)};
        // Lifting the midpoint by j makes the two tubes arch instead of forming a straight stick.
        const Vector3 bend = (top + end) * 0.5f + Vector3{0, j, 0};
        b.AddTube(top, bend, 0.62f * q, 6);
        b.AddTube(bend, end, 0.38f * q, 5);
        const float g4 = Uniform(t), g5 = Uniform(t);
        const Vector3 twig = bend + Vector3{0.7f * std::cos(phi) + 0.6f * (g4 - 0.5f), 0.5f,
                                            0.7f * std::sin(phi) + 0.6f * (g5 - 0.5f)} *
                                        (0.45f * m);
        b.AddTube(bend, twig, 0.2f * q, 4);
        clusters.push_back(end);
        clusters.push_back(twig);
    }
    // One more cluster fills the middle above the trunk. That makes 7 for a poplar and 9 or 11 for
    // a broadleaf with 4 or 5 branches.
    clusters.push_back(top + Vector3{0.5f * lean * ca, (poplar ? 0.62f : 0.5f) * height, 0.5f * lean * sa});
    const int lambda = t.Next(8);
    const float v = (poplar ? 0.5f : 0.62f) * m;
    for (const Vector3& p : clusters) {
        const int n = poplar ? 4 : 3 + t.Next(2);
        for (int k = 0; k < n; ++k) {
            const float x = Uniform(t), y = Uniform(t), z = Uniform(t), w = Uniform(t);
            P::Paint(b, P::Leaf0 + (lambda + t.Next(3)) % P::LeafCount);
            const float rho = m * (poplar ? 0.38f : 0.34f) * (0.7f + 0.5f * w);
            // The vertical shift runs from -0.35 to 0.65 before scaling, so leaves gather more
            // above the branch end than below it.
            b.AddBlob(p + Vector3{(x - 0.5f) * v, 0.8f * (y - 0.35f) * v, (z - 0.5f) * v},
                      {rho, (poplar ? 1.25f : 0.8f) * rho, rho}, 5);
        }
    }
}

void Vegetation::Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                       CurvedTrackInfo& info, float halfWidth) {
    SeededRandom g(8008);
    const float lap = path.LapLength();
    const float density = PresentationQuality::VegetationDensity();
    const bool billboards = TreeBillboards::Available();
    const float standS = path.StraightLength() / 2 - 6;
    auto near = [&](float s, float target, float margin) {
        return VenueProps::Near(path, s, target, margin);
    };
    // Keeps plants away from the stand and from the start and finish lines. The given margin
    // widens just the stand's zone: on the default path a margin of 10 means 27 about position 44,
    // while start (75) and finish (50) keep 12.
    auto clear = [&](float s, float margin) {
        return !near(s, standS, margin + 17) && !near(s, path.StartS(), 12) && !near(s, path.FinishS(), 12);
    };
    MeshBuilder proc[3], bill[3], shrubs;
    // Sends one tree to the ring's mesh or billboard builder. Scale and detail matter for meshes
    // alone, hMin and hMax for billboards alone. The private generator t leaves g untouched, so
    // both ways cost the caller the same draws.
    auto tree = [&](int ring, Vector3 p, int32_t seed, float scale, int32_t detail, TreeKind kind, float hMin,
                    float hMax) {
        if (!billboards) {
            AddTree(proc[ring], p, seed, scale, detail, kind);
            return;
        }
        SeededRandom t(seed);
        const float h = std::clamp(Uniform(t), 0.0f, 1.0f);
        TreeBillboards::Kind billboard = TreeBillboards::Kind::Conifer;
        if (kind != TreeKind::Conifer)
            billboard = t.Next(2) != 0 ? TreeBillboards::Kind::BroadleafB : TreeBillboards::Kind::BroadleafA;
        // Conifers stand 15 percent taller. In the near ring, 9 to 13, h = 0.5 gives 11 for a
        // broadleaf and 12.65 for a conifer.
        const float height = (kind == TreeKind::Conifer ? 1.15f : 1.0f) * (hMin + (hMax - hMin) * h);
        TreeBillboards::Add(bill[ring], p, height, billboard, t);
    };

    // Near ring.
    const int nearCount = billboards ? 46 : 24;
    for (int i = 0; i < nearCount; ++i) {
        const float u = Uniform(g), v = Uniform(g);
        // Each tree stays in the first 70 percent of its own slot, so neighbours are at least 0.3
        // of a slot apart along the lap and cannot bunch up.
        const float s = lap * (static_cast<float>(i) + 0.7f * u) / static_cast<float>(nearCount);
        // Places that are not clear still get their tree, but pushed back to a fixed 40 beyond the
        // track edge. v is drawn in either case.
        const float offset = clear(s, 10) ? halfWidth + 16 + (billboards ? 22 : 12) * v : halfWidth + 40;
        const int32_t seed = g.Next();
        const TreeKind kind =
            i % 7 == 3 ? TreeKind::Conifer : (i % 7 == 5 ? TreeKind::Poplar : TreeKind::Broadleaf);
        tree(0, path.PointAtS(s, offset), seed, 1, 5, kind, 9, 13);
    }
    // Infield trees, clear of the tote board and the farm equipment.
    for (int i = 0; i < 6; ++i) {
        const float u = Uniform(g);
        const float s = lap * (static_cast<float>(i) + 0.5f * u) / 6 + 10;
        // A skipped place has used one draw, not three, so changing these margins also moves what
        // is planted later.
        if (near(s, path.FinishS(), 28) || near(s, path.StartS() + 40, 20)) continue;
        const float v = Uniform(g);
        const int32_t seed = g.Next();
        tree(0, path.PointAtS(s, -12 - halfWidth - 4 * v), seed, 0.9f, 6, TreeKind::Broadleaf, 8, 11);
    }
    // Middle ring.
    const int middleCount = RoundedCount(density * (billboards ? 70.0f : 30.0f));
    for (int i = 0; i < middleCount; ++i) {
        const float u = Uniform(g), v = Uniform(g);
        // Dividing by the actual count spreads a thinner ring over the whole lap. At a count of 0
        // the loop body, and so the division, is not reached.
        const Vector3 p = path.PointAtS(lap * (static_cast<float>(i) + u) / static_cast<float>(middleCount),
                                        halfWidth + 44 + (billboards ? 40 : 26) * v);
        const int32_t seed = g.Next();
        const float w = Uniform(g);
        tree(1, p, seed, 1.2f + 0.4f * w, 3, i % 5 == 0 ? TreeKind::Conifer : TreeKind::Broadleaf, 11, 16);
    }
    // Far ring: a lower level covers only the first part of the lap.
    const int farCount = RoundedCount(density * 30.0f);
    for (int i = 0; i < farCount; ++i) {
        const float u = Uniform(g), v = Uniform(g);
        // Divides by the fixed 30, so at density 0.5 the 15 places cover the first half of the lap
        // at full spacing.
        const Vector3 p = path.PointAtS(lap * (static_cast<float>(i) + u) / 30, halfWidth + 105 + 35 * v);
        if (billboards) {
            // Four billboards within 8 of the point in x and z stand in for one mesh clump.
            for (int k = 0; k < 4; ++k) {
                const float a = Uniform(g), b = Uniform(g);
                const int32_t seed = g.Next();
                const TreeKind kind = g.Next(3) == 0 ? TreeKind::Conifer : TreeKind::Broadleaf;
                tree(2, p + Vector3{16 * a - 8, 0, 16 * b - 8}, seed, 1, 3, kind, 15, 21);
            }
        } else {
            AddFarClump(proc[2], p, g.Next());
        }
    }
    const char* names[] = {"Trees near", "Trees middle", "Trees far"};
    for (int ring = 0; ring < 3; ++ring) {
        if (billboards) {
            TreeBillboards::Build(&info, root, names[ring], bill[ring], Kit::Color::White(), false);
        } else {
            SceneMeshes::Palette(&info, root, names[ring], proc[ring], theme, SurfaceKind::Scene, ring == 0,
                                 ring < 2);
        }
    }
    // Shrubs: with billboards their draws are made but nothing is built, so the stream stays the same.
    if (lap > 5)
        for (float o = 5; o < lap;) {
            if (clear(o, 4)) {
                const int side = g.Next(3);
                const float w = Uniform(g);
                if (!billboards) {
                    // side is 0, 1 or 2, so two shrubs in three stand outside the track and one on
                    // the infield.
                    const float offset = (halfWidth + 2.8f + 3.5f * w) * (side != 0 ? 1.0f : -1.0f);
                    AddShrub(shrubs, path.PointAtS(o, offset), g);
                }
            }
            // Added at blocked places too, so the walk moves on by at least 13 each time and ends.
            o += 13 + 7 * Uniform(g);
        }
    // Goes between shrubs and tufts because all three draw from g; moving it would replant the
    // tufts.
    AddFlowerBeds(shrubs, info, g);
    if (lap > 1)
        for (float o = 1; o < lap;) {
            if (!near(o, path.StartS(), 6)) {
                const int side = g.Next(2);
                const float w = Uniform(g);
                // Tufts stand 0.55 to 1.05 beyond the track edge, just behind the rails, with
                // equal chances for either side.
                AddTuft(shrubs, path.PointAtS(o, (halfWidth + 0.55f + 0.5f * w) * (side != 0 ? 1.0f : -1.0f)),
                        g);
            }
            o += 1.9f + 1.3f * Uniform(g);
        }
    SceneMeshes::Palette(&info, root, "Shrubs and flowers", shrubs, theme, SurfaceKind::Scene, false, true);
}

}  // namespace Games::HorseRacing
