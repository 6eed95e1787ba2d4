#pragma once
// The material kinds of race scene objects; each theme has one material per kind. Flat means the
// theme's base material itself, coloured per object.

#include <cstdint>
#include <string>

namespace Games::HorseRacing {

enum class SurfaceKind : int32_t {
    Flat = 0,
    Turf = 1,
    Dirt = 2,
    RailMetal = 3,
    Steel = 4,
    Wood = 5,
    Concrete = 6,
    Plastic = 7,
    Foliage = 8,
    Bark = 9,
    Sign = 10,
    Crowd = 11,
    Overlay = 12,
    Glass = 13,
    Padding = 14,
    HorseCoat = 15,
    HorseHair = 16,
    Eye = 17,
    Scene = 18,
    SceneMetal = 19,
    SceneGloss = 20,
};

// The kind's name ("Turf"), or its number for a value outside the list.
std::string SurfaceKindName(SurfaceKind kind);

}  // namespace Games::HorseRacing
