#pragma once
// A local frame at a point of the track's centreline: points are written (across, height, along),
// across positive away from the infield and along in the running direction, and boxes turned by
// Q read their size the same way.

#include "games/racing/venue/TrackPath.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

struct TrackFrame {
    TrackFrame(const TrackPath& path, float s) {
        path.Centerline(s, A, F);
        R = TrackPath::Right(F);
        Q = Kit::Quaternion::LookRotation(F, U);
    }

    Kit::Vector3 At(float across, float height, float along) const {
        return A + R * across + U * height + F * along;
    }

    Kit::Vector3 A, F, R;
    Kit::Vector3 U{0, 1, 0};
    Kit::Quaternion Q;
};

}  // namespace Games::HorseRacing
