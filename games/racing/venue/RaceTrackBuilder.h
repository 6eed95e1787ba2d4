#pragma once
// A quick venue for the straight track of a TrackLayout, from engine primitives and two labels:
// grass, track bands, start area and run-out, lane lines, start and finish lines, a gantry, rails,
// a stand block with its crowd and a row of trees. The racing scenes build the oval instead.

#include <cstdint>

#include "kit/core/Transform.h"

namespace Games::HorseRacing {

class RaceVisualTheme;
class TrackLayout;

struct RaceTrackInfo {
    Kit::Transform* Root = nullptr;
    Kit::Transform* StartLine = nullptr;
    Kit::Transform* FinishLine = nullptr;
    int32_t LaneDividerCount = 0;
    int32_t ObjectCount = 0;
};

class RaceTrackBuilder {
public:
    static constexpr float StartAreaLength = 12;
    static constexpr float Margin = 1;
    static constexpr float BandLength = 20;

    static RaceTrackInfo Build(const TrackLayout& layout, const RaceVisualTheme* theme,
                               Kit::Transform& parent);
};

}  // namespace Games::HorseRacing
