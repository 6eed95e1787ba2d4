#include "games/dogracing/presentation/DogMeshBuilder.h"

#include "games/dogracing/presentation/DogSkeleton.h"
#include "games/racing/presentation/SkinnedMeshData.h"
#include "kit/core/StaticResets.h"

namespace Games::DogRacing {
namespace {

using Kit::Quaternion;
using Kit::Vector3;
using S = DogSkeleton;

std::shared_ptr<Kit::Gfx::Mesh> g_shared;

Vector3 At(int32_t bone) { return S::Positions[static_cast<size_t>(bone)]; }

}  // namespace

std::shared_ptr<Kit::Gfx::Mesh> DogMeshBuilder::Build() {
    HorseRacing::SkinnedMeshData m(SubmeshCount);
    // Deep chest, tucked waist and haunches.
    m.AddEllipsoid(S::Body, Coat, 10, 6, {0, 0.6f, -0.22f}, {0.105f, 0.14f, 0.2f});
    for (float s : {-1.0f, 1.0f})
        m.AddEllipsoid(S::Body, Coat, 8, 5, {0.07f * s, 0.5f, -0.27f}, {0.065f, 0.17f, 0.12f},
                       Quaternion::Euler(90, 0, 0));
    m.AddEllipsoid(S::Body, Coat, 10, 5, {0, 0.6f, -0.02f}, {0.085f, 0.115f, 0.15f});
    m.AddEllipsoid(S::Front, Coat, 10, 6, {0, 0.55f, 0.2f}, {0.1f, 0.19f, 0.2f});
    // Neck and the long narrow head.
    m.AddRoundedCone(S::Neck, Coat, {0, 0.66f, 0.28f}, {0, 0.82f, 0.5f}, 0.075f, 0.047f, 8, 2);
    m.AddEllipsoid(S::Head, Coat, 8, 5, {0, 0.845f, 0.575f}, {0.05f, 0.055f, 0.085f});
    m.AddRoundedCone(S::Head, Muzzle, {0, 0.815f, 0.63f}, {0, 0.775f, 0.8f}, 0.04f, 0.022f, 8, 2);
    m.AddEllipsoid(S::Head, Dark, 6, 4, {0, 0.768f, 0.815f}, {0.02f, 0.017f, 0.022f});
    for (float s : {-1.0f, 1.0f}) {
        // Folded-back ears, then the eyes.
        m.AddRoundedCone(S::Head, Coat, {0.035f * s, 0.885f, 0.545f}, {0.06f * s, 0.89f, 0.46f}, 0.024f,
                         0.009f, 6, 1);
        m.AddEllipsoid(S::Head, Dark, 6, 4, {0.043f * s, 0.855f, 0.62f}, {0.011f, 0.011f, 0.011f});
    }
    // The tail in two tapering pieces.
    m.AddRoundedCone(S::Tail, Coat, {0, 0.62f, -0.36f}, {0, 0.46f, -0.6f}, 0.032f, 0.02f, 6, 1);
    m.AddRoundedCone(S::Tail, Coat, {0, 0.46f, -0.6f}, {0, 0.38f, -0.8f}, 0.02f, 0.01f, 6, 1);
    // Legs, front left first; hind thighs are heavier.
    for (size_t leg = 0; leg < S::LegUpper.size(); ++leg) {
        const int32_t upper = S::LegUpper[leg];
        const Vector3 u = At(upper), l = At(upper + 1), p = At(upper + 2);
        m.AddRoundedCone(upper, Coat, u, l, leg < 2 ? 0.05f : 0.062f, 0.032f, 7, 1);
        m.AddRoundedCone(upper + 1, Coat, l, p, 0.032f, 0.022f, 6, 1);
        // The hind paw bone sits at the hock, well above the paw: the shank closes the gap.
        if (leg >= 2) m.AddRoundedCone(upper + 2, Coat, p, {p.x, 0.06f, p.z + 0.03f}, 0.022f, 0.02f, 6, 1);
        m.AddEllipsoid(upper + 2, Coat, 6, 4, {p.x, 0.035f, p.z + 0.035f}, {0.028f, 0.032f, 0.06f});
    }
    // The racing jacket: a saddle over the back and a flap down each flank, on body and chest.
    for (const auto& [bone, z] : {std::pair{S::Body, -0.12f}, std::pair{S::Front, 0.13f}}) {
        m.AddBox(bone, Jacket, {0, 0.732f, z}, {0.2f, 0.03f, 0.2f});
        for (float s : {-1.0f, 1.0f})
            m.AddBox(bone, Jacket, {0.105f * s, 0.65f, z}, {0.026f, 0.16f, 0.2f},
                     Quaternion::Euler(0, 0, -6 * s));
    }
    return m.ToMesh("ProceduralGreyhound", DogSkeleton::BindPoses());
}

const std::shared_ptr<Kit::Gfx::Mesh>& DogMeshBuilder::Shared() {
    if (!g_shared) g_shared = Build();
    return g_shared;
}

void DogMeshBuilder::Reset() { g_shared.reset(); }

KIT_STATIC_RESET(DogMeshBuilder::Reset)

}  // namespace Games::DogRacing
