#pragma once
// The venue's sky: a packaged sky material under "Environment/" ("SkyDay" for the horse venue,
// "SkyNight" for the dog stadium). Without it the scene keeps the kit's own sky.

#include <string>

namespace Games::HorseRacing {

class RealSky {
public:
    // The material becomes the scene's sky and every active camera clearing to a solid colour or
    // to the sky clears to the sky. Nothing happens when the material is missing.
    static void Apply(const std::string& name);
};

}  // namespace Games::HorseRacing
