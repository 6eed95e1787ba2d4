#pragma once
// The procedural spectator: torso, pelvis, neck, head and nose, hair or headwear, legs and arms made
// of ShapeMesh shapes in one of eleven poses, coloured from the crowd palette, with small seeded
// variations. Each person draws from its own generator, so the same pose, seed and jitter always
// give the same person.

#include "games/racing/presentation/PersonLook.h"
#include "games/racing/presentation/ShapeMesh.h"
#include "games/racing/venue/SeededRandom.h"

namespace Games::HorseRacing {

class HumanBuilder {
public:
    struct Arm {
        float Raise = 0, Out = 0, Elbow = 0;  // degrees
    };
    struct PoseData {
        float Lean = 0, HeadYaw = 0, HeadPitch = 0;  // degrees
        Arm Left, Right;
        bool Phone = false;  // the right hand holds a phone
    };

    // A pose outside the table gives the StandingIdle row.
    static PoseData Describe(PoseKind pose);
    static PoseKind IdlePose(bool seated, int32_t variation);
    static PoseKind CheerPose(bool seated, int32_t variation);

    // One person placed by `placement` in the mesh's frame; jitter 0 to 1 scales the variations
    // (the draws are made either way).
    static void AddPerson(ShapeMesh& mesh, const PersonLook& look, PoseKind pose,
                          const Kit::Matrix4x4& placement, float jitter);
};

}  // namespace Games::HorseRacing
