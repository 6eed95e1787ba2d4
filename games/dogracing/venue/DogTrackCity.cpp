// The night city round the stadium, the last step of the build: textured tower blocks, lower
// buildings and trees when the packaged night facades are there, else a skyline drawn in code with
// lit windows, a ring of houses and trees. One seeded stream makes every choice in a fixed order,
// so a quality level always gives the same city.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/TreeBillboards.h"
#include "games/racing/venue/Vegetation.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Renderer.h"

namespace Games::DogRacing {
namespace {

using namespace Games::HorseRacing;
using Kit::Quaternion;
using Kit::Vector3;
using P = ScenePalette;

constexpr float kTwoPi = 6.2831855f;
const Vector3 kUp{0, 1, 0};

int32_t RoundEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A block's frame: its rotation turns world right and forward onto R and F.
struct Block {
    // The middle of the footprint at the foot of the block, so heights are added upwards from it.
    // F is the front, which the placement helpers below turn towards the stadium or the track.
    Vector3 base;
    Quaternion rotation;
    Vector3 R() const { return rotation * Vector3{1, 0, 0}; }
    Vector3 F() const { return rotation * Vector3{0, 0, 1}; }
};

// Looking back at the stadium's centre from a point of the city ellipse.
Quaternion FacingCentre(Vector3 position) {
    // Leaving out the height keeps buildings upright. At the centre itself there is no direction
    // to normalise, so the identity rotation stands in.
    const Vector3 flat{-position.x, 0, -position.z};
    if (flat.Magnitude() <= 1e-5f) return Quaternion::Identity();
    return Quaternion::LookRotation(flat.Normalized(), kUp);
}

Vector3 EllipsePoint(float angle, float scale) {
    // The half axes are 47.5 + 40 + 130 = 217.5 along x and 40 + 100 = 140 along z. The scale
    // stretches both, so a block moves straight out from the centre.
    const float a = DogTrackBuilder::StraightLength / 2 + DogTrackBuilder::TurnRadius + 130;
    const float b = DogTrackBuilder::TurnRadius + 100;
    return {a * std::cos(angle) * scale, 0, b * std::sin(angle) * scale};
}

// An upright rectangle of width w and height t centred at centre, its front looking along facing.
void Pane(MeshBuilder& b, float w, float t, Vector3 centre, Vector3 facing) {
    // The facing must not be vertical, or this cross product would have no direction. The point
    // one step behind the pane tells AddTriangleOutward which side is the back.
    const Vector3 axis = Vector3::Cross(kUp, facing).Normalized() * (w / 2);
    const Vector3 up = kUp * (t / 2);
    const Vector3 inside = centre - facing;
    b.AddTriangleOutward(centre - axis - up, centre + axis - up, centre + axis + up, inside);
    b.AddTriangleOutward(centre - axis - up, centre + axis + up, centre - axis + up, inside);
}

// ---- the facade city ----

struct FacadeCity {
    explicit FacadeCity(SeededRandom& r) : random(r) {}

    // A reference to the stream that BuildSurroundings draws from, so the draws made here and
    // there interleave. Adding, dropping or reordering a draw changes everything placed
    // afterwards.
    SeededRandom& random;
    // One builder for each entry of Facades, at the same index, because each facade needs its own
    // material and therefore its own mesh.
    std::vector<MeshBuilder> walls = std::vector<MeshBuilder>(4);
    MeshBuilder roofs;
    MeshBuilder trees;

    // One wall of width w from the base's height up h, the texture running on from u.
    void Wall(int facade, Vector3 centre, Vector3 facing, float w, float h, float& u, float band) {
        const float repeat = DogTrackBuilder::Facades[static_cast<size_t>(facade)].second;
        // Texture left to right as seen from in front of the wall.
        const Vector3 right = Vector3::Cross(facing, kUp).Normalized() * (w / 2);
        const Vector3 top = kUp * h;
        // Sizes in metres become texture repeats: a wall 24 wide and 12 high on a facade that
        // repeats every 48 covers 0.5 by 0.25 of the texture.
        const Kit::Vector2 lo{u, band}, hi{u + w / repeat, band + h / repeat};
        MeshBuilder& b = walls[static_cast<size_t>(facade)];
        const Vector3 a = centre - right, c = centre + right;
        // The order of the corners decides which side is drawn. Both branches give each corner the
        // same texture coordinates, so turning the quad round does not mirror the picture.
        if (Vector3::Dot(Vector3::Cross(c - a, a + top - a), facing) >= 0)
            b.AddQuadUv(a, c, c + top, a + top, lo, {hi.x, lo.y}, hi, {lo.x, hi.y});
        else
            b.AddQuadUv(a, a + top, c + top, c, lo, {lo.x, hi.y}, hi, {hi.x, lo.y});
        // Moves the caller's u on, so the next wall of the box shows the next stretch of the
        // facade and not the same one again.
        u += w / repeat;
    }

    void Box(int facade, const Block& block, float W, float H, float D) {
        float u = static_cast<float>(random.NextDouble());
        // Picks one of six starting heights in the texture, 0 to 5/6: a draw of 0.4 gives
        // floor(2.4) / 6 = 1/3. All four walls share it, so their rows line up.
        const float band = std::floor(6 * static_cast<float>(random.NextDouble())) / 6;
        const Vector3 R = block.R(), F = block.F();
        Wall(facade, block.base + F * (D / 2), F, W, H, u, band);
        Wall(facade, block.base + R * (W / 2), R, D, H, u, band);
        Wall(facade, block.base - F * (D / 2), -F, W, H, u, band);
        Wall(facade, block.base - R * (W / 2), -R, D, H, u, band);
        P::Paint(roofs, P::ConcreteDark);
        roofs.AddBox(block.base + kUp * (H + 0.05f), {W, 0.1f, D}, block.rotation);
        // Low walls along the front and back edges. Moving them in by half their 0.3 depth makes
        // their outer faces flush with the walls below.
        for (const float side : {1.0f, -1.0f})
            roofs.AddBox(block.base + kUp * (H + 0.5f) + F * (side * (D / 2 - 0.15f)), {W, 1, 0.3f},
                         block.rotation);
        // A roof unit 3 wide goes only on broad roofs. The upper part of a stepped block is 0.7 as
        // wide, so it gets one only when the full width is above about 17.1.
        if (W > 12) {
            P::Paint(roofs, P::SteelDark);
            roofs.AddBox(block.base + kUp * (H + 1.2f) + R * (0.18f * W), {3, 2.4f, 2.2f}, block.rotation);
        }
    }
};

// ---- the procedural skyline ----

struct Skyline {
    SeededRandom& random;
    MeshBuilder& b;
    MeshBuilder& warm;
    MeshBuilder& cool;

    float Real() { return static_cast<float>(random.NextDouble()); }

    // Builds one box with floor bands, a cap and lit windows. Windows go only on the front and on
    // the one end that the sign of end selects. The cap reaches 0.8 above H, which is why callers
    // place further parts at that height.
    void Tower(const Block& block, Vector3 base, float W, float H, float D, int colour, MeshBuilder& lit,
               float end) {
        const Vector3 R = block.R(), F = block.F();
        P::Paint(b, colour);
        b.AddBox(base + kUp * (H / 2), {W, H, D}, block.rotation);
        P::Paint(b, P::ConcreteLight);
        for (int k = 1;; ++k) {
            // For H = 20 the bands sit at 6.4 and 12.8; the next, at 19.2, would come too close to
            // the cap.
            const float y = 6.4f * static_cast<float>(k);
            if (!(y < H - 1)) break;
            b.AddBox(base + kUp * y, {W + 0.3f, 0.25f, D + 0.3f}, block.rotation);
        }
        b.AddBox(base + kUp * (H + 0.4f), {W + 0.2f, 0.8f, D + 0.2f}, block.rotation);
        if (!(H - 2 > 3)) return;
        for (float y = 3; y < H - 2; y += 3.2f) {
            // Each window place costs one draw whether it is lit or not, and dark ones add no
            // geometry. W = 14 gives five columns, from -5.5 to 4.9. The panes stand 0.05 off the
            // wall so that they do not flicker against it.
            for (float x = 1.5f - W / 2; x < W / 2 - 1; x += 2.6f)
                if (Real() < 0.55f) Pane(lit, 1.2f, 1.6f, base + kUp * y + R * x + F * (D / 2 + 0.05f), F);
            for (float z = 1.5f - D / 2; z < D / 2 - 1; z += 2.6f)
                if (Real() < 0.4f)
                    Pane(lit, 1.2f, 1.6f, base + kUp * y + F * z + R * (end * (W / 2 + 0.05f)), R * end);
        }
    }

    void CityBlock(const Block& block) {
        // Drawn in separate initialisers because these run in a fixed order, while C++ leaves the
        // order of function arguments open. The same seed then gives the same block.
        const float r1 = Real(), r2 = Real(), r3 = Real();
        int colour = P::ConcreteDark;
        // The three wall colours are equally likely: one third keeps the default, and the rest is
        // split in half by a second draw that is made only then.
        if (random.Next(3) != 0) colour = random.Next(2) == 0 ? P::SteelDark : P::ConcreteLight;
        MeshBuilder& lit = random.Next(4) == 0 ? cool : warm;
        const float end = random.Next(2) == 0 ? -1.0f : 1.0f;
        const float W = 10 + 14 * r2, H = 14 + 38 * r1, D = 10 + 12 * r3;
        // Tall blocks are stepped. H = 50 gives a lower part of 36, a cap up to 36.8, and on it an
        // upper part 14 high and 0.7 as wide and deep.
        if (H > 34) {
            Tower(block, block.base, W, 0.72f * H, D, colour, lit, end);
            Tower(block, block.base + kUp * (0.72f * H + 0.8f), 0.7f * W, H - 0.72f * H, 0.7f * D, colour,
                  lit, end);
        } else {
            Tower(block, block.base, W, H, D, colour, lit, end);
        }
        const Vector3 R = block.R(), t = block.base + kUp * (H + 0.8f);
        P::Paint(b, P::SteelMid);
        // The roof parts stack up from t: a plain box on one side, and on the other a stand 1.4
        // high, a drum from there to 3.6 and a cone on top.
        b.AddBox(t + R * (0.15f * W) + kUp * 0.6f, {2.2f, 1.2f, 1.6f}, block.rotation);
        P::Paint(b, P::SteelDark);
        b.AddBox(t - R * (0.2f * W) + kUp * 0.7f, {1.6f, 1.4f, 1.6f}, block.rotation);
        P::Paint(b, P::WoodDark);
        b.AddPrism(t - R * (0.2f * W) + kUp * 1.4f, 1.1f, 1.1f, 2.2f, 8);
        b.AddCone(t - R * (0.2f * W) + kUp * 3.6f, 1.2f, 0.6f, 8);
    }

    void Window(Vector3 centre, Vector3 facing) {
        P::Paint(b, P::WoodDark);
        // Frame and glass stand 0.03 and 0.06 off the wall, so neither fights the surface behind
        // it for depth.
        Pane(b, 1.3f, 1.5f, centre + facing * 0.03f, facing);
        const Vector3 glass = centre + facing * 0.06f;
        // Half the windows are lit and a quarter of those are cool, so on average 3 in 8 are warm
        // and 1 in 8 is cool. Lit glass goes to the lamp builders, dark glass into the painted
        // mesh.
        if (Real() < 0.5f) {
            Pane(Real() < 0.25f ? cool : warm, 1.05f, 1.25f, glass, facing);
        } else {
            P::Paint(b, P::GlassDark);
            Pane(b, 1.05f, 1.25f, glass, facing);
        }
    }

    void House(const Block& block) {
        const Vector3 R = block.R(), F = block.F();
        // House coordinates: x along the front, y up from the ground, z towards the track.
        auto at = [&](float x, float y, float z) { return block.base + R * x + kUp * y + F * z; };
        const float r1 = Real(), r2 = Real();
        const int storeys = random.Next(3) == 0 ? 1 : 2;
        const float r3 = Real();
        static constexpr int kWalls[4] = {P::WallCream, P::Brick, P::ConcreteLight, P::Wood};
        const int wall = kWalls[random.Next(4)];
        // E is the height of the eaves, 2.9 or 5.8, and L the rise of the roof above it, 2.2 to
        // 3.4.
        const float W = 7 + 4 * r1, D = 6 + 2.5f * r2, E = 2.9f * static_cast<float>(storeys),
                    L = 2.2f + 1.2f * r3;
        const Quaternion q = block.rotation;

        P::Paint(b, P::ConcreteDark);
        b.AddBox(at(0, 0.25f, 0), {W + 0.14f, 0.5f, D + 0.14f}, q);
        P::Paint(b, wall);
        // The walls span 0.5 to E, so they start on top of the base and end at the roof.
        b.AddBox(at(0, E / 2 + 0.25f, 0), {W, E - 0.5f, D}, q);

        // Pitched roof: two slopes from the ridge down to the eaves, and their undersides.
        const float x0 = -W / 2 - 0.45f, x1 = W / 2 + 0.45f, ez = D / 2 + 0.6f, eave = E - 0.18f;
        const Vector3 inside = at(0, E + 0.35f * L, 0);
        auto slopes = [&](int paint, bool underside) {
            P::Paint(b, paint);
            for (const float side : {1.0f, -1.0f}) {
                // The undersides face away from a point high above their eave.
                const Vector3 away = underside ? at(0, E + 3 * L, side * ez) : inside;
                // Both passes use the same corners; only the reference point differs. From inside
                // the roof the triangles face up and out, and from high above the eave they face
                // down, so the overhang is also seen from below.
                const Vector3 r0 = at(x0, E + L, 0), r1p = at(x1, E + L, 0);
                const Vector3 e0 = at(x0, eave, side * ez), e1 = at(x1, eave, side * ez);
                b.AddTriangleOutward(r0, r1p, e1, away);
                b.AddTriangleOutward(r0, e1, e0, away);
            }
        };
        slopes(random.Next(3) == 0 ? P::RoofGrey : P::RoofRed, false);
        slopes(P::WoodDark, true);
        P::Paint(b, wall);
        // The gable's tip stops at 0.94 of the roof's rise, so it does not poke through the ridge.
        for (const float x : {-W / 2, W / 2})
            b.AddTriangleOutward(at(x, E, D / 2), at(x, E, -D / 2), at(x, E + 0.94f * L, 0), inside);

        const float cx = W * (Real() - 0.5f) * 0.6f;
        P::Paint(b, P::Brick);
        // The chimney stands on the back slope and reaches from 0.35 L to 1.25 L above the eaves,
        // a quarter of L over the ridge.
        b.AddBox(at(cx, E + 0.8f * L, -0.2f * D), {0.75f, 0.9f * L, 0.75f}, q);
        P::Paint(b, P::ConcreteDark);
        b.AddBox(at(cx, E + 1.27f * L, -0.2f * D), {0.9f, 0.14f, 0.9f}, q);

        const float z0 = D / 2, door = W * (Real() - 0.5f) * 0.4f;
        P::Paint(b, P::WoodDark);
        b.AddBox(at(door, 1.55f, z0 + 0.04f), {1.05f, 2.1f, 0.1f}, q);
        P::Paint(b, P::ConcreteLight);
        b.AddBox(at(door, 0.6f, z0 + 0.5f), {1.6f, 0.2f, 0.9f}, q);
        // Every house gets this lamp beside its door. It needs no paint, since the lamp set gives
        // its builder one colour.
        warm.AddBox(at(door + 0.85f, 2.5f, z0 + 0.1f), {0.22f, 0.3f, 0.12f}, q);

        for (int i = 0; i < storeys; ++i) {
            const float y = 1.75f + 2.9f * static_cast<float>(i);
            for (float x = 1.3f - W / 2; x < W / 2 - 1; x += 2.2f) {
                // Ground-floor windows within 1.4 of the door are left out before any draw. With W
                // = 9 and the door at 0, the places are -3.2, -1, 1.2 and 3.4, and only the outer
                // two remain.
                if (i == 0 && std::fabs(x - door) < 1.4f) continue;
                Window(at(x, y, D / 2), F);
            }
            Window(at(-W / 2, y, 0), -R);
            Window(at(W / 2, y, 0), R);
        }
        for (float x = -W / 2; x <= W / 2; x += 1.3f) {
            if (std::fabs(x - door) < 0.9f) continue;
            // Relies on four bush colours following each other in the palette from Bush0.
            P::Paint(b, P::Bush0 + random.Next(4));
            b.AddBlob(at(x, 0.55f, D / 2 + 2.6f), {0.75f, 0.55f, 0.6f}, 6);
        }
    }
};

}  // namespace

DogTrackBuilder::CityCounts DogTrackBuilder::BuildSurroundings(const TrackPath& path,
                                                               const RaceVisualTheme* theme,
                                                               Kit::Transform& root, CurvedTrackInfo& info,
                                                               float h, LampSet& lamps) {
    CityCounts counts;
    SeededRandom random(CitySeed);
    auto real = [&] { return static_cast<float>(random.NextDouble()); };
    // Density scales the near buildings and the trees but not the 46 towers. These are drawn
    // first, so the tower ring is the same at every density.
    const float d = PresentationQuality::VegetationDensity();
    const float lap = path.LapLength();

    std::vector<std::shared_ptr<Kit::Gfx::Material>> facades;
    for (const auto& [resource, repeat] : Facades) {
        (void)repeat;
        // Stops at the first missing facade, since a partial set is not used: the material index
        // must match the facade index.
        if (!Kit::Resources::Exists(resource)) break;
        if (auto material = Kit::Gfx::Material::Load(resource)) facades.push_back(std::move(material));
    }

    auto tower = [&] {
        const int k = counts.Towers++;
        // The slots are 2 pi / 46, about 0.137, apart and the shift stays below 0.08, so blocks
        // keep their order round the ring.
        const float a = static_cast<float>(k) * kTwoPi / 46 + 0.08f * real();
        const float f = 0.95f + 0.2f * real();
        const Vector3 position = EllipsePoint(a, f);
        return Block{position, FacingCentre(position)};
    };
    auto trackSide = [&](float s, float distance) {
        Vector3 c, forward;
        path.Centerline(s, c, forward);
        // Positive distances lead away from the infield, and the block's front is turned back
        // towards the track.
        const Vector3 r = TrackPath::Right(forward);
        return Block{c + r * distance, Quaternion::LookRotation(-r, kUp)};
    };

    // All four facades or none. This branch asks for no lamps, because its lit windows come from
    // the facade materials.
    if (facades.size() == Facades.size()) {
        counts.Facades = true;
        FacadeCity city(random);
        for (int k = 0; k < 46; ++k) {
            const Block block = tower();
            const int o = random.Next(4);
            const float H = 18 + 48 * real(), W = 14 + 16 * real(), D = 12 + 12 * real();
            // The second draw is made only for blocks above 44, of which about half are stepped.
            // The parts are 0.7 H and the remaining 0.3 H, so the total height stays H.
            if (H > 44 && random.Next(2) == 0) {
                city.Box(o, block, W, 0.7f * H, D);
                city.Box(o, {block.base + kUp * (0.7f * H), block.rotation}, 0.7f * W, H - 0.7f * H,
                         0.7f * D);
            } else {
                city.Box(o, block, W, H, D);
            }
        }
        const int nearCount = RoundEven(d * 22);
        for (int k = 0; k < nearCount; ++k) {
            // Each building keeps to the middle 0.6 of its own slot, which leaves at least 0.4 of
            // a slot between neighbours. The division is reached only when the count is above 0.
            const float s =
                lap * (static_cast<float>(k) + 0.2f + 0.6f * real()) / static_cast<float>(nearCount);
            // A skipped place has used just its position draw, and it is not counted.
            if (NearStand(path, s, 22)) continue;
            const Block block = trackSide(s, h + 70 + 14 * real());
            const int facade = random.Next(2) == 0 ? 0 : 3;
            const float W = 14 + 12 * real(), H = 10 + 10 * real(), D = 10 + 6 * real();
            city.Box(facade, block, W, H, D);
            ++counts.Near;
        }
        const int treeCount = RoundEven(d * 34);
        const bool billboards = TreeBillboards::Available();
        for (int k = 0; k < treeCount; ++k) {
            const float s = lap * (static_cast<float>(k) + real()) / static_cast<float>(treeCount);
            if (NearStand(path, s, 12)) continue;
            // Trees stand 34 to 58 beyond the sand's edge, in front of the near buildings, which
            // start at 70.
            const Vector3 point = path.PointAtS(s, h + 34 + 24 * real());
            if (billboards) {
                const float height = 9 + 6 * real();
                const auto kind = TreeBillboards::Pick(random, 0.3f);
                TreeBillboards::Add(city.trees, point, height, kind, random);
            } else {
                const int32_t seed = random.Next();
                // Modelled trees are painted geometry like the roofs, so they share that mesh;
                // only billboards go into city.trees.
                Vegetation::AddDetailedTree(city.roofs, point, seed, 1.1f,
                                            random.Next(5) == 0 ? TreeKind::Conifer : TreeKind::Broadleaf);
            }
            ++counts.Trees;
        }
        for (size_t k = 0; k < city.walls.size(); ++k) {
            // At low counts a facade may never be picked, and then no object is made for it.
            if (city.walls[k].VertexCount() == 0) continue;
            const std::string name = "City " + std::to_string(k + 1);
            auto mesh = city.walls[k].ToMeshUv(name);
            info.Meshes.push_back(mesh);
            Kit::SceneObject& object = Kit::SceneObject::Create(name, &root.Owner());
            auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(mesh);
            renderer.SetSharedMaterial(facades[k]);
            renderer.SetCastShadows(false);
            renderer.SetReceiveShadows(false);
        }
        SceneMeshes::Palette(&info, root, "City roofs", city.roofs, theme, SurfaceKind::Scene, false, false);
        TreeBillboards::Build(&info, root, "Trees", city.trees, NightTrees, false);
        return counts;
    }

    MeshBuilder b;
    // The two references stay valid together although the second Get may enlarge the lamp set. The
    // panes added through them become meshes when the last step flushes it.
    Skyline sky{random, b, lamps.Get("Skyline windows", Amber),
                lamps.Get("Skyline windows cool", CoolWindow)};
    for (int k = 0; k < 46; ++k) sky.CityBlock(tower());
    const int n = RoundEven(d * 30);
    for (int k = 0; k < n; ++k) {
        const float s = lap * (static_cast<float>(k) + 0.2f + 0.6f * real()) / static_cast<float>(n);
        if (NearStand(path, s, 22)) continue;
        sky.House(trackSide(s, h + 66 + 12 * real()));
        ++counts.Near;
    }
    for (int k = 0; k < n; ++k) {
        const float s = lap * (static_cast<float>(k) + real()) / static_cast<float>(n);
        if (NearStand(path, s, 12)) continue;
        const Vector3 point = path.PointAtS(s, h + 34 + 22 * real());
        const int32_t seed = random.Next();
        // The kind follows from the index and costs no draw. The conifer test comes first, so k =
        // 10, which meets both, is a conifer, while k = 3 is a poplar.
        const TreeKind kind =
            k % 5 == 0 ? TreeKind::Conifer : (k % 7 == 3 ? TreeKind::Poplar : TreeKind::Broadleaf);
        Vegetation::AddDetailedTree(b, point, seed, 1.1f, kind);
        ++counts.Trees;
    }
    // Towers, houses and trees share this one painted mesh; the lit windows are in the lamp set.
    SceneMeshes::Palette(&info, root, "Skyline and trees", b, theme, SurfaceKind::Scene, false, false);
    return counts;
}

}  // namespace Games::DogRacing
