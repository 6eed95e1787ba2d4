#pragma once
// The procedural horse's one skinned mesh, shared by every runner: horse, mane and tail, eyes and
// hooves, saddle cloth and rider, and muzzle, each its own sub-mesh so that each runner colours
// them through its renderer's property blocks.

#include <memory>

#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class HorseMeshBuilder {
public:
    static constexpr int Coat = 0;
    static constexpr int ManeTail = 1;
    static constexpr int Dark = 2;
    static constexpr int Silks = 3;
    static constexpr int Muzzle = 4;
    static constexpr int SubmeshCount = 5;

    // Built on first use and kept for the run.
    static const std::shared_ptr<Kit::Gfx::Mesh>& Shared();
    static std::shared_ptr<Kit::Gfx::Mesh> Build();

    static void Reset();
};

}  // namespace Games::HorseRacing
