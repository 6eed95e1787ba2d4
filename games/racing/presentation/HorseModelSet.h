#pragma once
// The optional packaged horse model set: one rigged horse model copied for every runner, its
// materials, the idle, walk and gallop clips and the tuning that fits the model to the track.
// Looked up once per process; none is shipped, so runners fall back to the procedural horse.

#include <cstdint>
#include <memory>
#include <vector>

#include "games/racing/presentation/PackagedModelSet.h"
#include "kit/anim/AnimationClip.h"
#include "kit/anim/Model.h"
#include "kit/gfx/Material.h"

namespace Games::HorseRacing {

// The numbers that fit the model to the track, read from the record as they are.
struct HorseModelTuning {
    float modelLength = 30;
    float noseForward = 0;
    int32_t forwardSign = 1;
    float groundY = 0;
    float raceLength = 3.4f;
    float gallopClipHz = 1.04f;
    float walkClipHz = 1;
    float gallopHzAtRaceSpeed = 2.2f;
    float raceSpeedReference = 16;
    float minGallopHz = 1.3f;
    float maxGallopHz = 2.8f;
    float walkHzPerMps = 0.55f;
};

class HorseModelSet : public PackagedModels::RunnerParts, public HorseModelTuning {
public:
    static constexpr const char* ResourceName = "HorseModel/HorseModelSet";

    std::shared_ptr<Kit::Gfx::Material> hair, horseshoe, saddle, cornea;
    std::vector<std::shared_ptr<Kit::Gfx::Material>> saddleByHorse;  // entry 0 for runner 1
    std::shared_ptr<Kit::Anim::AnimationClip> gallop;

    // The packaged record ({"model": glTF path, "coat": material path, ..., "saddleByHorse":
    // [paths], "idle", "walk", "gallop": clip names in the model, and the numbers above}); none
    // without a model and a gallop clip, or while ProceduralOnly is set.
    static const HorseModelSet* Current();
    static bool ProceduralOnly();
    static void SetProceduralOnly(bool proceduralOnly);
    // Puts a set in place of the packaged one (tests, tools); nullptr means none is packaged.
    static void Override(std::shared_ptr<HorseModelSet> set);

    // The runner's own saddle when listed, else the common one.
    std::shared_ptr<Kit::Gfx::Material> SaddleFor(int32_t horseNumber) const;

    static void Reset();
};

}  // namespace Games::HorseRacing
