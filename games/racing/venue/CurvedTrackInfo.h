#pragma once
// What a venue build returns and the presenter keeps of it: the venue's root "Track", the gate
// controller driven each frame, the grandstand's frame, and every mesh generated for the venue
// (the list owns them). The counts are build statistics only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "games/racing/venue/GrandstandLayout.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class StartingGateController;

class CurvedTrackInfo {
public:
    Kit::Transform* Root = nullptr;
    StartingGateController* Gates = nullptr;
    std::vector<Kit::Transform*> GateDoors;
    Kit::Transform* FinishLine = nullptr;
    Kit::Transform* Grandstand = nullptr;
    std::optional<GrandstandLayout> Stand;
    int32_t LaneDividerMeshCount = 0;
    int32_t ObjectCount = 0;
    int32_t TotalVertices = 0;
    std::vector<std::shared_ptr<Kit::Gfx::Mesh>> Meshes;
};

}  // namespace Games::HorseRacing
