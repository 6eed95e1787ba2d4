#pragma once
// The venue's ground in layers: three kinds of grass, the dirt racing surface in alternating
// bands, soft blended edges, dirt spill and worn patches beside the rails, and faint racing lines
// and harrow marks on the dirt. Each named layer is one mesh and one object.

#include <cstdint>
#include <vector>

#include "games/racing/venue/VenueSteps.h"
#include "kit/core/Transform.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class MeshBuilder;
class RaceVisualTheme;
class TrackPath;

class GroundBuilder {
public:
    static constexpr float SampleStep = 2.0f;
    static constexpr float BandLength = 18.0f;
    static constexpr float DirtUvScale = 1.0f / 26.0f;

    static constexpr Kit::Color OuterTurf{0.30f, 0.62f, 0.30f, 1};
    static constexpr Kit::Color MainTurf{0.34f, 0.70f, 0.30f, 1};
    static constexpr Kit::Color InfieldTurf{0.32f, 0.66f, 0.30f, 1};
    static constexpr Kit::Color ManicuredTurf{0.38f, 0.74f, 0.32f, 1};
    static constexpr Kit::Color DirtA{0.70f, 0.58f, 0.45f, 1};
    static constexpr Kit::Color DirtB{0.66f, 0.54f, 0.42f, 1};
    static constexpr Kit::Color DirtStart{0.58f, 0.47f, 0.37f, 1};

    // Turf, dirt, edges, wear, in this order.
    static void Build(const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& root,
                      CurvedTrackInfo& info, float halfWidth);
    // The same as steps, one per layer; path and theme must outlive them.
    static std::vector<VenueStep> Steps(const TrackPath& path, const RaceVisualTheme* theme,
                                        Kit::Transform& root, float halfWidth);
    // A slow sideways swing of about +-amplitude with a ripple a third of that; the seed picks an
    // independent row of the noise.
    static float Wobble(float s, float amplitude, int32_t seed);
    // One flat textured quad, 2.8 x radius along its turned x axis and 2 x radius along z.
    static void AddBlotch(MeshBuilder& builder, Kit::Vector3 centre, float radius, float yaw);
};

}  // namespace Games::HorseRacing
