#pragma once
// The camera-distance rule shared by the follow camera and the main race camera: far enough to
// see the field's width across and its length under the pitch, never nearer than MinDistance.

namespace Games::HorseRacing {

class RaceFraming {
public:
    static constexpr float MinDistance = 8;

    // std::invalid_argument "aspect" when the aspect is not above 0.
    static float CameraDistance(float halfWidth, float halfLength, float verticalFovDegrees, float aspect,
                                float pitchDegrees);
};

}  // namespace Games::HorseRacing
