#pragma once
// PokerTableMesh: the card table of the 3D room built in code (one mesh with five material
// sections: felt, leather rail, gold trim, wood, underside) plus its primitive parts (rail
// dividers, cup holders, plates, pedestal), the shared primitive nodes the room uses, and the
// outline on which the rail's points are found. Metres, table centre at the origin, +y up, the
// dealer's notched side at +z.
#include <memory>
#include <vector>

#include "kit/core/SceneObject.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"

namespace Games::Poker {

class PokerTableMesh {
public:
    static constexpr float Height = 0.76f;
    static constexpr float HalfStraight = 0.92f;
    static constexpr float Radius = 0.84f;
    static constexpr float Rail = 0.19f;
    static constexpr float RailRise = 0.075f;
    static constexpr float NotchHalf = 0.5f;
    static constexpr float NotchDepth = 0.26f;
    static constexpr int N = 240;

    // The outline at perimeter fraction u (only its fractional part counts), `inset` inwards; y 0.
    static Kit::Vector3 Point(float u, float inset);
    // The outward horizontal unit normal of that outline (zero where it degenerates).
    static Kit::Vector3 Normal(float u, float inset);
    // Whether a rail point lies on one of the two wood sections.
    static bool IsWood(Kit::Vector3 p);

    // The table node "PokerTable" with the generated mesh and its primitive parts.
    static Kit::SceneObject& Build(const std::shared_ptr<Kit::Gfx::Material>& felt,
                                   const std::shared_ptr<Kit::Gfx::Material>& leather,
                                   const std::shared_ptr<Kit::Gfx::Material>& gold,
                                   const std::shared_ptr<Kit::Gfx::Material>& wood,
                                   const std::shared_ptr<Kit::Gfx::Material>& baseMat,
                                   const std::shared_ptr<Kit::Gfx::Material>& cupInside);
    // Only the generated surface mesh (what Build draws with five materials).
    static std::shared_ptr<Kit::Gfx::Mesh> SurfaceMesh();

    // A new root node named after the kind with that primitive's shared mesh and a renderer.
    static Kit::SceneObject& Prim(Kit::Gfx::PrimitiveType type);
    static Kit::SceneObject& Box(Kit::SceneObject& parent, const std::shared_ptr<Kit::Gfx::Material>& m,
                                 Kit::Vector3 at, Kit::Vector3 size);
    static Kit::SceneObject& Cyl(Kit::SceneObject& parent, const std::shared_ptr<Kit::Gfx::Material>& m,
                                 Kit::Vector3 at, Kit::Vector3 scale);

    // Parts appended to the mesh being built: vertices to the shared lists, triangles to `t`.
    struct Lists {
        std::vector<Kit::Vector3> v;
        std::vector<Kit::Vector3> n;
        std::vector<Kit::Vector2> uv;
    };
    static void Tube(Lists& l, std::vector<uint32_t>& t, float inset, float y, float radius);
    static void Wall(Lists& l, std::vector<uint32_t>& t, float inset, float yTop, float yBottom);
    static void Ring(Lists& l, std::vector<uint32_t>& t, float insetOut, float insetIn, float y);

    // Forgets the shared primitive meshes (static reset).
    static void Reset();
};

}  // namespace Games::Poker
