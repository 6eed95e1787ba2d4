#pragma once
// Pictures the 3D room makes itself: the leather rail's grain normal map, the reflection cube
// map taken from the backdrop picture, and the room's own art wherever the packaged picture of
// that name is absent (felt, grey felt, wood, soft-shadow blob, the card room backdrop).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/gfx/CubeMap.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::Poker {

class PokerRoomTextures {
public:
    // A tiling normal map of leather plates (cells of a seeded 18 x 18 grid), alpha = red.
    static std::shared_ptr<Kit::Gfx::Texture> LeatherGrain(int size);
    // Samples a picture bilinearly at (u, v), v counting from its bottom edge.
    using Sampler = std::function<Kit::Color(float u, float v)>;
    // The reflection colour seen along a unit direction; no sampler: the two-colour fallback.
    static Kit::Color CubeColour(Kit::Vector3 n, const Sampler& picture);
    // The reflection cube map from the picture (a 512 x 288 copy), or the fallback without one.
    static std::shared_ptr<Kit::Gfx::CubeMap> RoomCubemap(int size, const Kit::Gfx::Texture* picture);

    // The packaged picture "Poker/" + path, or the room's own drawing of it; made once per
    // process and shared ("Table/felt_top", "Table/felt_gray", "Table/wood", "Ui/shadow_blob",
    // "Room/room", "Cards/back"). nullptr for a name the room does not draw.
    static std::shared_ptr<Kit::Gfx::Texture> Art(std::string_view path);
    static std::shared_ptr<Kit::Gfx::Texture> Draw(std::string_view path);
    // The rail's grain (256) and the reflection of "Room/room" (128), made once and again after a
    // room that leaves destroys them.
    static std::shared_ptr<Kit::Gfx::Texture> Leather();
    static std::shared_ptr<Kit::Gfx::CubeMap> Reflection();
    // The room's pictures made one a step, each sent up to the GPU when there is one, so that a
    // scene's preparation spreads them over frames and the room's build finds them made.
    static std::vector<std::function<void()>> PreparationSteps();
    // Keeps what a preparation step made alive until the room that uses it is built (LetGo).
    static void Hold(std::shared_ptr<const void> made);
    static void LetGo();
    static void Reset();
};

}  // namespace Games::Poker
