/*
 * Assembles the horse and its rider from ellipsoids, rounded cones and boxes, each tied to one
 * bone and one sub-mesh. Shapes are placed in the same model space as the skeleton's rest
 * positions, so the bind poses passed to ToMesh fit them. Build makes a new mesh on each call,
 * while Shared keeps one in g_shared until Reset drops it.
 */
#include "games/racing/presentation/HorseMeshBuilder.h"

#include "games/racing/presentation/HorseSkeleton.h"
#include "games/racing/presentation/SkinnedMeshData.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

using Kit::Quaternion;
using Kit::Vector3;
using S = HorseSkeleton;

// Reset releases only this reference; a holder that copied the pointer keeps its mesh alive.
std::shared_ptr<Kit::Gfx::Mesh> g_shared;

Quaternion AboutX(float degrees) { return Quaternion::Euler(degrees, 0, 0); }
Quaternion AboutZ(float degrees) { return Quaternion::Euler(0, 0, degrees); }

}  // namespace

std::shared_ptr<Kit::Gfx::Mesh> HorseMeshBuilder::Build() {
    SkinnedMeshData m(SubmeshCount);
    // Body.
    m.AddEllipsoid(S::Body, Coat, 12, 8, {0, 1.12f, 0}, {0.3f, 0.36f, 0.85f});
    m.AddEllipsoid(S::Body, Coat, 12, 6, {0, 1.1f, 0.5f}, {0.28f, 0.38f, 0.38f});
    m.AddEllipsoid(S::Body, Coat, 12, 6, {0, 1.14f, -0.5f}, {0.31f, 0.37f, 0.4f});
    // Neck and head.
    m.AddRoundedCone(S::Neck, Coat, {0, 1.28f, 0.62f}, {0, 1.9f, 1.12f}, 0.21f, 0.12f, 10, 2);
    // The head starts within its own radius of the neck's end (about 0.04 away against 0.14), so
    // the two overlap where the head bone turns.
    m.AddRoundedCone(S::Head, Coat, {0, 1.93f, 1.1f}, {0, 1.7f, 1.6f}, 0.14f, 0.085f, 10, 2);
    m.AddEllipsoid(S::Head, Muzzle, 8, 5, {0, 1.66f, 1.66f}, {0.085f, 0.08f, 0.1f});
    // The side factor mirrors x, so one set of numbers serves left and right; the other loops over
    // side work the same way.
    for (float side : {-1.0f, 1.0f})
        m.AddRoundedCone(S::Head, Coat, {0.07f * side, 2.02f, 1.07f}, {0.09f * side, 2.22f, 1.04f}, 0.035f,
                         0.012f, 6, 1);
    for (float side : {-1.0f, 1.0f})
        m.AddEllipsoid(S::Head, Dark, 6, 4, {0.11f * side, 1.88f, 1.22f}, {0.028f, 0.028f, 0.028f});
    // Mane, forelock and tail.
    for (int i = 0; i <= 5; ++i) {
        // Runs from 0 to 1 over six boxes, moving their centres from y 1.55, z 0.53 to y 2.07, z
        // 0.97. The 37 degree tilt roughly follows the neck's slope.
        const float o = static_cast<float>(i) / 5;
        m.AddBox(S::Neck, ManeTail, {0, 1.5f + 0.52f * o + 0.05f, 0.6f + 0.44f * o - 0.07f},
                 {0.06f, 0.16f, 0.11f}, AboutX(37));
    }
    m.AddBox(S::Head, ManeTail, {0, 2, 1.16f}, {0.06f, 0.1f, 0.05f}, AboutX(-20));
    m.AddRoundedCone(S::Tail, ManeTail, {0, 1.4f, -0.85f}, {0, 0.78f, -1.18f}, 0.07f, 0.045f, 8, 1);
    m.AddEllipsoid(S::Tail, ManeTail, 8, 5, {0, 0.62f, -1.22f}, {0.07f, 0.2f, 0.07f});
    // Legs, front left first.
    for (size_t leg = 0; leg < S::LegUpper.size(); ++leg) {
        // The lower bone and the hoof are found as upper + 1 and upper + 2, which relies on the
        // bone order in HorseSkeleton: front left is 5, 6, 7.
        const int32_t upper = S::LegUpper[leg];
        const Vector3 top = S::Positions[static_cast<size_t>(upper)];
        const Vector3 knee = S::Positions[static_cast<size_t>(upper + 1)];
        const Vector3 hoof = S::Positions[static_cast<size_t>(upper + 2)];
        const float thigh = leg < 2 ? 0.1f : 0.13f;
        // The upper part ends at the knee position and the lower part starts there. That point is
        // also the lower bone's pivot, so the parts stay joined when the knee bends.
        m.AddRoundedCone(upper, Coat, top + Vector3{0, 0.08f, 0}, knee, thigh, 0.06f, 8, 1);
        m.AddRoundedCone(upper + 1, Coat, knee, hoof + Vector3{0, 0.02f, 0}, 0.055f, 0.04f, 8, 1);
        // The hoof flares downward from 0.14 to 0.015 above the ground, widening from 0.045 to
        // 0.06.
        m.AddRoundedCone(upper + 2, Dark, hoof + Vector3{0, 0.02f, 0}, {hoof.x, 0.015f, hoof.z}, 0.045f,
                         0.06f, 8, 1);
    }
    // Saddle cloth and rider in the silks.
    m.AddBox(S::Body, Silks, {0, 1.485f, 0.02f}, {0.6f, 0.04f, 0.5f});
    for (float side : {-1.0f, 1.0f})
        m.AddBox(S::Body, Silks, {0.295f * side, 1.3f, 0.02f}, {0.04f, 0.38f, 0.5f}, AboutZ(8 * side));
    m.AddEllipsoid(S::Body, Silks, 8, 5, {0, 1.76f, 0.02f}, {0.13f, 0.16f, 0.19f});
    m.AddEllipsoid(S::Body, Silks, 8, 5, {0, 1.95f, 0.14f}, {0.085f, 0.085f, 0.085f});
    for (float side : {-1.0f, 1.0f})
        m.AddRoundedCone(S::Body, Silks, {0.15f * side, 1.85f, 0.08f}, {0.1f * side, 1.66f, 0.5f}, 0.045f,
                         0.035f, 6, 1);
    for (float side : {-1.0f, 1.0f})
        m.AddRoundedCone(S::Body, Silks, {0.15f * side, 1.68f, 0}, {0.31f * side, 1.38f, 0.1f}, 0.055f, 0.04f,
                         6, 1);
    return m.ToMesh("ProceduralHorse", HorseSkeleton::BindPoses());
}

// Returns a reference to the cache itself, which reads empty after Reset. Copy the pointer to hold
// on to the mesh.
const std::shared_ptr<Kit::Gfx::Mesh>& HorseMeshBuilder::Shared() {
    if (!g_shared) g_shared = Build();
    return g_shared;
}

void HorseMeshBuilder::Reset() { g_shared.reset(); }

KIT_STATIC_RESET(HorseMeshBuilder::Reset)

}  // namespace Games::HorseRacing
