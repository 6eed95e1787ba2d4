#pragma once
// The six animation frames of a galloping horse or a running dog that the lobbies' runner art
// steps through: the packaged frames when the build has them, else frames painted here once per
// process (a white side-view silhouette, far legs a shade darker, meant to be tinted).

#include <memory>
#include <vector>

#include "kit/gfx/Texture.h"

namespace Games::HorseRacing {

class RunnerFrames {
public:
    using Frames = std::vector<std::shared_ptr<Kit::Gfx::Texture>>;
    static constexpr int Count = 6;

    // The packaged frames when any exist, else the painted ones; the same array on every call.
    static const Frames& Horse();
    static const Frames& Dog();
    // The painted frames only (never empty).
    static const Frames& PaintedHorse();
    static const Frames& PaintedDog();
};

}  // namespace Games::HorseRacing
