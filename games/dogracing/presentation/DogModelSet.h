#pragma once
// The optional packaged dog model set: one rigged dog model copied for every runner, its coat and
// fur-card materials, the idle, walk and run clips and the tuning that fits the model to the
// track. Looked up once per process; none is shipped, so the procedural greyhound races.

#include <memory>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/anim/AnimationClip.h"
#include "kit/anim/Model.h"
#include "kit/gfx/Material.h"

namespace Games::DogRacing {

// The numbers that fit the model to the track, read from the record as they are.
struct DogModelTuning {
    float modelLength = 1;
    float noseZ = 0.41f;
    float raceLength = 1.9f;
    float runClipHz = 2.5f;
    float walkClipHz = 1.65f;
    float runStrideModel = 1.3f;
    float walkStrideModel = 0.38f;
    float minRunHz = 1.6f;
    float maxRunHz = 3.2f;
};

class DogModelSet : public HorseRacing::PackagedModels::RunnerParts, public DogModelTuning {
public:
    static constexpr const char* ResourceName = "DogModel/DogModelSet";

    std::shared_ptr<Kit::Gfx::Material> furCards;
    std::shared_ptr<Kit::Anim::AnimationClip> run;

    // The packaged record ({"model": glTF path, "coat", "furCards": material paths, "idle", "walk",
    // "run": clip names in the model, and the numbers above}); none unless it, its model and its run
    // clip are all present. A miss is never looked at again.
    static const DogModelSet* Current();
    // Puts a set in place of the packaged one (tests, tools); nullptr means none is packaged.
    static void Override(std::shared_ptr<DogModelSet> set);

    static void Reset();
};

}  // namespace Games::DogRacing
