/*
 * Drives a horse's idle, walk and gallop clips from its speed, and the rider's blend shapes from
 * the gallop, and checks the lookups for coats, saddles and model sets. Each tick of
 * ClipHorseAnimator sets weights and playback speeds on a mixer whose inputs 0, 1 and 2 are idle,
 * walk and gallop; JockeyMotion then takes a gallop weight and a phase. HorseModelSet keeps a
 * process-wide override, which its test has to undo at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "games/racing/presentation/ClipHorseAnimator.h"
#include "games/racing/presentation/HorseVariationSystem.h"
#include "games/racing/presentation/JockeyMotion.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Quaternion;

// A clip that turns the "Leg" bone from 0 to 90 degrees about x over its length.
std::shared_ptr<Kit::Anim::AnimationClip> Swing(const char* name, float length) {
    auto clip = Kit::Anim::AnimationClip::Create(name, length, true);
    clip->SetRotationCurve("Leg", {{0, Quaternion::Identity()}, {length, Quaternion::Euler(90, 0, 0)}});
    return clip;
}

// A horse with a single bone, wired to an animator. The members are initialised in the order they
// are declared, so the model must come before the leg and the animator that are made from it.
struct Rigged {
    Kit::SceneObject& model = Kit::SceneObject::Create("Horse model");
    Kit::SceneObject& leg = Kit::SceneObject::Create("Leg", &model);
    Kit::Anim::Animator& animator = model.AddComponent<Kit::Anim::Animator>();
    std::shared_ptr<HorseModelSet> set = std::make_shared<HorseModelSet>();

    Rigged(bool allClips = true) {
        set->gallop = Swing("gallop", 0.8f);
        if (allClips) {
            set->idle = Swing("idle", 2);
            set->walk = Swing("walk", 1);
        }
    }
};

HorseFrame Frame(double speed) {
    HorseFrame f;
    f.Speed = speed;
    f.Energy = 1;
    return f;
}

TEST(ClipHorseAnimatorTest, WeightsFollowTheSpeed) {
    struct Case {
        float speed, idle, walk, gallop;
    };
    // The three weights in each row add up to 1. At 5 m/s walk and gallop share evenly and idle is
    // already out.
    const Case cases[] = {
        {0, 1, 0, 0}, {2.2f, 0, 1, 0}, {5, 0, 0.5f, 0.5f},
        {7, 0, 0, 1}, {18, 0, 0, 1},   {1.3f, 0.5f, 0.5f, 0},  // half way from 0.4 to 2.2
    };
    for (const Case& c : cases) {
        // A fresh rig for each speed, so that no case starts from the state the previous one left
        // behind.
        Rigged rig;
        ClipHorseAnimator animator(rig.animator, rig.set, 0);
        animator.Tick(Frame(c.speed), 1 / 60.0f);
        EXPECT_NEAR(animator.IdleWeight(), c.idle, 1e-6f) << c.speed;
        EXPECT_NEAR(animator.WalkWeight(), c.walk, 1e-6f) << c.speed;
        EXPECT_NEAR(animator.GallopWeight(), c.gallop, 1e-6f) << c.speed;
        EXPECT_NEAR(rig.animator.Mixer().Weight(2), c.gallop, 1e-6f);
    }
}

TEST(ClipHorseAnimatorTest, GallopRateFollowsSpeedWithinItsBounds) {
    const HorseModelSet set;
    // The rate scales with speed from 2.2 at 16 m/s. At 4 m/s that would be 0.55, raised to 1.3,
    // and at 40 m/s it would be 5.5, held to 2.8.
    EXPECT_NEAR(ClipHorseAnimator::GallopHzFor(set, 16), 2.2f, 1e-6f);
    EXPECT_NEAR(ClipHorseAnimator::GallopHzFor(set, 4), 1.3f, 1e-6f);
    EXPECT_NEAR(ClipHorseAnimator::GallopHzFor(set, 40), 2.8f, 1e-6f);
    HorseModelSet slow;
    slow.raceSpeedReference = 0.2f;  // counts as 1
    // With the reference of 0.2 taken as it stands, the rate would be 11 and end at the upper
    // bound of 2.8.
    EXPECT_NEAR(ClipHorseAnimator::GallopHzFor(slow, 1), 2.2f, 1e-6f);
}

// A model-set record is not checked: bounds the wrong way round or not numbers must still give a rate.
TEST(ClipHorseAnimatorTest, GallopBoundsFromAnUncheckedRecordStillGiveARate) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float min, max, speed, hz;
    };
    // With the bounds swapped the upper one wins: 0.55 is raised to 2.8 and then cut to 1.3. A
    // bound that is not a number has no effect, so 0.55 and 2.2 pass through, and an infinite one
    // lets 5.5 through. std::clamp would not do here, since its behaviour is undefined when the
    // lower bound exceeds the upper.
    const Case cases[] = {
        {2.8f, 1.3f, 16, 1.3f}, {2.8f, 1.3f, 4, 1.3f}, {nan, 2.0f, 4, 0.55f},
        {1.0f, inf, 40, 5.5f},  {1.0f, nan, 16, 2.2f},
    };
    for (const Case& c : cases) {
        HorseModelSet set;
        set.minGallopHz = c.min, set.maxGallopHz = c.max;
        EXPECT_NEAR(ClipHorseAnimator::GallopHzFor(set, c.speed), c.hz, 1e-6f) << c.min << ".." << c.max;
    }
}

TEST(ClipHorseAnimatorTest, FirstTickTakesTheTargetCadenceAndLaterTicksApproachIt) {
    Rigged rig;
    ClipHorseAnimator animator(rig.animator, rig.set, 0);
    animator.Tick(Frame(16), 0.1f);
    // The first tick takes the target at once, 2.2 * 1.18 = 2.596, whatever the step length.
    // Easing up from zero would make the horse start in slow motion.
    EXPECT_NEAR(animator.GallopCadence(), 2.2f * 1.18f, 1e-5f);
    EXPECT_NEAR(animator.WalkCadence(), 1.6f, 1e-6f);
    // 12 m/s: target 1.65 * 1.18; one step of 0.05 s covers 1 - e^-0.3 of the way.
    animator.Tick(Frame(12), 0.05f);
    // About 0.259 of the gap is closed, which takes the cadence from 2.596 to roughly 2.428 on its
    // way to 1.947. The exponential form makes the result depend on elapsed time and not on how
    // many ticks it is split into.
    const float k = 1 - std::exp(-0.3f);
    EXPECT_NEAR(animator.GallopCadence(), 2.596f + (1.65f * 1.18f - 2.596f) * k, 1e-5f);
    EXPECT_NEAR(rig.animator.Mixer().Speed(2), animator.GallopCadence() / 1.04f, 1e-5f);
    // Fifteen seconds of ticks leave a remainder of e^-90 of the gap, so the cadence has to settle
    // on the target itself.
    for (int i = 0; i < 300; ++i) animator.Tick(Frame(12), 0.05f);
    EXPECT_NEAR(animator.GallopCadence(), 1.65f * 1.18f, 1e-4f);
}

TEST(ClipHorseAnimatorTest, ClipsStartAtThePhaseOffsetAndZeroStepsHoldThem) {
    Rigged rig;
    ClipHorseAnimator animator(rig.animator, rig.set, 0.11f);
    auto& mixer = rig.animator.Mixer();
    // The offset is a fraction of the clip and not a time: 0.11 starts the clips of 2, 1 and 0.8 s
    // at 0.22, 0.11 and 0.088 s, all at the same point of their cycle.
    EXPECT_NEAR(mixer.Time(0), 2 * 0.11f, 1e-6f);
    EXPECT_NEAR(mixer.Time(1), 0.11f, 1e-6f);
    EXPECT_NEAR(mixer.Time(2), 0.8f * 0.11f, 1e-6f);
    animator.Tick(Frame(10), 0.1f);
    animator.Tick(Frame(11), 0.1f);
    const double time = mixer.Time(2);
    const float acceleration = animator.Acceleration();
    // A step of zero with a jump in speed must neither move the clip nor divide the speed change
    // by zero; the last acceleration is kept.
    animator.Tick(Frame(20), 0);
    EXPECT_EQ(mixer.Time(2), time);
    EXPECT_EQ(animator.Acceleration(), acceleration);
    // The phase is the fractional part of the clip time counted in clip lengths of 0.8 s, so it
    // stays in 0..1 however many cycles have been played.
    const double cycles = time / 0.8;
    EXPECT_NEAR(animator.GallopPhase(), cycles - std::floor(cycles), 1e-5f);
    // The gallop clip poses the leg; time only moves in Tick.
    EXPECT_FALSE(std::fabs(Quaternion::Dot(rig.leg.Transform().LocalRotation(), Quaternion::Identity())) >
                 0.99999f);
}

TEST(ClipHorseAnimatorTest, GallopStandsInForMissingIdleAndWalkClips) {
    Rigged rig(false);
    ClipHorseAnimator animator(rig.animator, rig.set, 0);
    for (int input = 0; input < 3; ++input) EXPECT_EQ(rig.animator.Mixer().Clip(input), rig.set->gallop);
}

TEST(JockeyMotionTest, PoseWeightsBlendNeighboursAndFadeWithTheGallop) {
    Rigged rig;
    ClipHorseAnimator animator(rig.animator, rig.set, 0);
    Kit::SceneObject& jockey = Kit::SceneObject::Create("Jockey");
    auto mesh = Kit::Gfx::Mesh::Create("Rider");
    mesh->SetVertices({{0, 0, 0}});
    // Six shapes against the eight poses JockeyMotion starts with, so weights 6 and 7 are computed
    // but have no shape to drive.
    for (int k = 0; k < 6; ++k) mesh->AddBlendShape({"pose" + std::to_string(k), {{0, 0.1f, 0}}, {}});
    auto& renderer = jockey.AddComponent<Kit::Gfx::SkinnedMeshRenderer>(mesh);
    auto& motion = jockey.AddComponent<JockeyMotion>();
    motion.Apply(1, 0.5f);  // no renderer or animator yet: nothing
    EXPECT_EQ(motion.Weights(), std::vector<float>(8, 0.0f));
    motion.SetRenderer(&renderer);
    motion.SetAnimator(&animator);
    struct Case {
        float gallop, phase;
        std::vector<float> weights;
    };
    // The fraction of the phase times the pose count gives the pose. 0.9375 * 8 = 7.5 lies half
    // way between pose 7 and pose 0, as the cycle closes on itself. 2.0625 drops its whole cycles,
    // lands at 0.5 between poses 0 and 1, and the gallop weight of 0.5 halves both shares to 0.25.
    const Case cases[] = {
        {1, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
        {1, 0.5f, {0, 0, 0, 0, 1, 0, 0, 0}},
        {1, 0.9375f, {0.5f, 0, 0, 0, 0, 0, 0, 0.5f}},
        {0.5f, 2.0625f, {0.25f, 0.25f, 0, 0, 0, 0, 0, 0}},
        {0, 0.3f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        motion.Apply(c.gallop, c.phase);
        ASSERT_EQ(motion.Weights().size(), 8u);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(motion.Weights()[k], c.weights[k], 1e-5f) << c.phase << " " << k;
        // Only the mesh's six shapes are driven, on the 0..100 scale.
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(renderer.GetBlendShapeWeight(k), c.weights[static_cast<size_t>(k)] * 100, 1e-3f);
    }
    // With three poses the same phase falls at 0.5 * 3 = 1.5, shared by poses 1 and 2.
    motion.SetPoseCount(3);
    motion.Apply(1, 0.5f);
    EXPECT_EQ(motion.Weights().size(), 3u);
    EXPECT_NEAR(motion.Weights()[1], 0.5f, 1e-5f);
    EXPECT_NEAR(motion.Weights()[2], 0.5f, 1e-5f);
    // At least one pose is kept, so the phase arithmetic never works with a count of zero.
    motion.SetPoseCount(0);
    EXPECT_EQ(motion.PoseCount(), 1);
}

TEST(HorseVariationSystemTest, CoatsByRunnerNumberClampToTheTable) {
    EXPECT_EQ(HorseVariationSystem::For(1).Name, "Black");
    EXPECT_EQ(HorseVariationSystem::For(0).Name, "Black");
    // The smallest int, written this way because 2147483648 does not fit an int literal.
    // Subtracting 1 from it to get an index would overflow, so the number has to be clamped first.
    EXPECT_EQ(HorseVariationSystem::For(-2147483647 - 1).Name, "Black");
    EXPECT_EQ(HorseVariationSystem::For(11).Name, "Liver chestnut");
    const HorseCoat& white = HorseVariationSystem::For(7);
    EXPECT_EQ(white.Name, "White");
    EXPECT_EQ(white.Picture, "HorseCoat/White_Albedo");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(HorseVariationSystem::For(n).Picture.has_value(), n == 7) << n;
    // The red factor of 1.1 shows that coat colours may exceed 1 and must not be cut to the 0..1
    // range.
    EXPECT_EQ(HorseVariationSystem::For(2).Coat, (Kit::Color{1.1f, 0.62f, 0.38f, 1}));
}

TEST(HorseModelSetTest, SaddlesByRunnerFallBackToTheCommonOne) {
    HorseModelSet set;
    set.saddle = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Saddle");
    const auto own = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Saddle 3");
    // Runner n uses entry n - 1, so the third entry belongs to runner 3.
    set.saddleByHorse = {nullptr, nullptr, own};
    EXPECT_EQ(set.SaddleFor(3), own);
    EXPECT_EQ(set.SaddleFor(2), set.saddle);  // a gap
    EXPECT_EQ(set.SaddleFor(4), set.saddle);  // past the list
    EXPECT_EQ(set.SaddleFor(0), set.saddle);
}

TEST(HorseModelSetTest, OnlyASetWithAModelAndAGallopClipIsCurrent) {
    EXPECT_EQ(HorseModelSet::Current(), nullptr);  // none is packaged
    auto set = std::make_shared<HorseModelSet>();
    set->model = std::make_shared<const Kit::Anim::Model>();
    HorseModelSet::Override(set);
    EXPECT_EQ(HorseModelSet::Current(), nullptr);
    // The set is completed after it was handed to Override, and Current sees the change, so
    // completeness is judged at the time of the call.
    set->gallop = Swing("gallop", 1);
    EXPECT_EQ(HorseModelSet::Current(), set.get());
    // This switch outranks even a complete override.
    HorseModelSet::SetProceduralOnly(true);
    EXPECT_EQ(HorseModelSet::Current(), nullptr);
    // The override and the switch are static and would otherwise carry over into later tests.
    HorseModelSet::Reset();
}

}  // namespace
