#pragma once
// The procedural greyhound's one skinned mesh, shared by every dog: coat, racing jacket, dark
// details (nose, eyes) and muzzle, each its own sub-mesh so that each dog colours them through its
// renderer's property blocks.

#include <memory>

#include "kit/gfx/Mesh.h"

namespace Games::DogRacing {

class DogMeshBuilder {
public:
    static constexpr int Coat = 0;
    static constexpr int Jacket = 1;
    static constexpr int Dark = 2;
    static constexpr int Muzzle = 3;
    static constexpr int SubmeshCount = 4;

    // Built on first use and kept for the run.
    static const std::shared_ptr<Kit::Gfx::Mesh>& Shared();
    static std::shared_ptr<Kit::Gfx::Mesh> Build();

    static void Reset();
};

}  // namespace Games::DogRacing
