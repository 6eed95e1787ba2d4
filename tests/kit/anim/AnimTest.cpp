/*
 * Checks animation from clip to finished pose: how clips map time, how the mixer blends them, how
 * the two-bone solver bends an arm, and how the animator runs these in order. The tests build
 * small rigs of scene objects, drive them with hand-made clips or goals, and read the resulting
 * transforms back. Curves find their targets by object path below the rig's root, and the animator
 * finds its bones in a rig with the same kind of names, so the names used here matter.
 */
#include <gtest/gtest.h>

#include "kit/anim/Animator.h"
#include "kit/core/SceneObject.h"

namespace Kit::Anim {
namespace {

TEST(AnimationMixerTest, WeightedInputsBlendPositionsAndRotations) {
    SceneObject& root = SceneObject::Create("Rig");
    SceneObject& hips = SceneObject::Create("Hips", &root);
    SceneObject::Create("Spine", &hips);
    hips.Transform().SetLocalPosition({0, 1, 0});

    auto walk = AnimationClip::Create("walk", 1.0f);
    // Two keys a second apart: at 0.5 s the position is (0, 1, 1), the value the blend below
    // starts from.
    walk->SetPositionCurve("Hips", {{0.0f, {0, 1, 0}}, {1.0f, {0, 1, 2}}});
    walk->SetRotationCurve("Hips/Spine", {{0.0f, Quaternion::Identity()}});
    auto turn = AnimationClip::Create("turn", 1.0f);
    // A single key holds at any time, so turn's own time never has to be set in this test.
    turn->SetPositionCurve("Hips", {{0.0f, {4, 1, 0}}});
    turn->SetRotationCurve("Hips/Spine", {{0.0f, Quaternion::Euler(0, 90, 0)}});
    turn->SetPositionCurve("Missing/Bone", {{0.0f, {9, 9, 9}}});  // not in the rig: ignored

    AnimationMixer mixer(root);
    const int a = mixer.AddInput(walk, 0.75f);
    const int b = mixer.AddInput(turn, 0.25f);
    mixer.SetTime(a, 0.5);
    mixer.Evaluate();
    // Position: 0.75 * (0, 1, 1) + 0.25 * (4, 1, 0).
    EXPECT_TRUE(Vector3::ApproxEqual(hips.Transform().LocalPosition(), {1.0f, 1.0f, 0.75f}, 1e-5f));
    // Rotation: a quarter of the way to 90 degrees about y (normalised sum, close to slerp).
    const Kit::Transform& spine = hips.Child(0).Transform();
    // The normalised sum of 0.75 identity and 0.25 of the 90-degree turn comes to about 21.6
    // degrees, while slerp gives 22.5; the tolerance of one degree covers the difference.
    EXPECT_NEAR(spine.LocalEulerAngles().y, 22.5f, 1.0f);

    // Speed and manual advance: walk at double speed reaches its end after half a second.
    mixer.SetWeight(b, 0.0f);
    mixer.SetWeight(a, 1.0f);
    mixer.SetTime(a, 0.0);
    mixer.SetSpeed(a, 2.0f);
    // 0.45 s at double speed puts walk at 0.9 s, and z, which runs from 0 to 2 over the second, at
    // 1.8.
    mixer.Advance(0.45f);
    mixer.Evaluate();
    EXPECT_NEAR(hips.Transform().LocalPosition().z, 1.8f, 1e-4);

    // Weights above one are normalised; below one the rest pose fills in.
    mixer.SetWeight(a, 2.0f);
    // Weights 2 and 2 count as a half each: x is 0.5 * 0 + 0.5 * 4 = 2.
    mixer.SetWeight(b, 2.0f);
    mixer.SetTime(a, 0.0);
    mixer.Evaluate();
    EXPECT_NEAR(hips.Transform().LocalPosition().x, 2.0f, 1e-5);
    mixer.SetWeight(a, 0.0f);
    // The hips already stand at x = 2 from the last evaluation. The rest pose must be the one from
    // before the mixer ran: filling in from the current pose would give 3, not 2.
    mixer.SetWeight(b, 0.5f);
    mixer.Evaluate();
    EXPECT_NEAR(hips.Transform().LocalPosition().x, 2.0f, 1e-5);  // half of 4, half of the rest 0
}

// Looping wraps in both directions: 5.0 in a clip of 2 s is 1.0, and -0.5 counts back from the end
// to 1.5. Without looping, a time past the end stays at the end.
TEST(AnimationClipTest, LoopingWrapsAndOnceHolds) {
    AnimationClip looping("l", 2.0f, true), once("o", 2.0f, false);
    EXPECT_FLOAT_EQ(looping.LocalTime(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(looping.LocalTime(-0.5f), 1.5f);
    EXPECT_FLOAT_EQ(once.LocalTime(5.0f), 2.0f);
}

// A right arm along +x from the shoulder: upper arm 1, forearm 1.
struct Arm {
    // Members are initialised in the order they are declared, so each parent exists before its
    // child names it; keep that order. The struct holds references only, and the objects outlive
    // it unless they are destroyed.
    SceneObject& root = SceneObject::Create("Rig");
    SceneObject& shoulder = SceneObject::Create("RightUpperArm", &root);
    SceneObject& elbow = SceneObject::Create("RightLowerArm", &shoulder);
    SceneObject& hand = SceneObject::Create("RightHand", &elbow);
    Arm() {
        // With these offsets the hand starts at (2, 1.5, 0), the full reach of 2 from the
        // shoulder.
        shoulder.Transform().SetLocalPosition({0, 1.5f, 0});
        elbow.Transform().SetLocalPosition({1, 0, 0});
        hand.Transform().SetLocalPosition({1, 0, 0});
    }
};

// The goals lie about 1.41, 1.14 and 1.45 from the shoulder, inside the reach of 2, so the arm has
// to bend and the hint decides which way.
TEST(TwoBoneIkTest, ReachesAReachableGoalBendingTowardTheHint) {
    struct Case {
        Vector3 goal;
        Vector3 hint;
    };
    const Case cases[] = {
        {{1.0f, 1.5f, 1.0f}, {0.5f, 1.5f, -1.0f}},
        {{0.5f, 2.5f, 0.2f}, {1.0f, 1.0f, 0.0f}},
        {{1.2f, 0.8f, -0.4f}, {0.4f, 1.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        Arm arm;
        SolveTwoBone(arm.shoulder.Transform(), arm.elbow.Transform(), arm.hand.Transform(), c.goal, c.hint);
        const Vector3 s = arm.shoulder.Transform().Position(), e = arm.elbow.Transform().Position(),
                      h = arm.hand.Transform().Position();
        EXPECT_TRUE(Vector3::ApproxEqual(h, c.goal, 1e-3f)) << h.x << "," << h.y << "," << h.z;
        EXPECT_NEAR((e - s).Magnitude(), 1.0f, 1e-4);  // bone lengths kept
        EXPECT_NEAR((h - e).Magnitude(), 1.0f, 1e-4);
        // The elbow lies on the hint's side of the shoulder-hand line.
        const Vector3 line = (h - s).Normalized();
        // Taking out the part along the shoulder-hand line leaves the direction of the bend. A
        // positive dot product means the elbow is within 90 degrees of the hint's side.
        const Vector3 elbowOff = Vector3::ProjectOnPlane(e - s, line);
        const Vector3 hintOff = Vector3::ProjectOnPlane(c.hint - s, line);
        EXPECT_GT(Vector3::Dot(elbowOff, hintOff), 0.0f);
        // An Arm going out of scope leaves its objects in the scene, so the rig is removed before
        // the next case builds one with the same names.
        arm.root.Destroy();
        SceneObject::DestroyMarked();
    }
}

// The goal is 5 away and the arm reaches 2. No hint is given, as a straight arm has no bend to
// direct. A dot product over 0.9999 allows less than one degree off the goal's direction.
TEST(TwoBoneIkTest, AnUnreachableGoalStraightensTheArmTowardIt) {
    Arm arm;
    const Vector3 goal{0, 1.5f, 5};
    SolveTwoBone(arm.shoulder.Transform(), arm.elbow.Transform(), arm.hand.Transform(), goal, std::nullopt);
    const Vector3 s = arm.shoulder.Transform().Position(), h = arm.hand.Transform().Position();
    EXPECT_NEAR((h - s).Magnitude(), 2.0f, 1e-2);  // clamped to the arm's length
    EXPECT_GT(Vector3::Dot((h - s).Normalized(), (goal - s).Normalized()), 0.9999f);
}

// The hand goes from (2, 1.5, 0) to (1.5, 1.5, 0.5), the midpoint between its start and the goal.
TEST(TwoBoneIkTest, HalfWeightMovesHalfWay) {
    Arm arm;
    const Vector3 start = arm.hand.Transform().Position();
    const Vector3 goal{1.0f, 1.5f, 1.0f};
    SolveTwoBone(arm.shoulder.Transform(), arm.elbow.Transform(), arm.hand.Transform(), goal,
                 Vector3{1, 1.5f, -1}, 0.5f);
    EXPECT_TRUE(
        Vector3::ApproxEqual(arm.hand.Transform().Position(), Vector3::Lerp(start, goal, 0.5f), 1e-3f));
}

TEST(AnimatorTest, IkRunsAfterTheMixerAndRaisesTheAfterAnimationHook) {
    Arm arm;
    SceneObject& head = SceneObject::Create("Head", &arm.root);
    head.Transform().SetLocalPosition({0, 1.8f, 0});
    auto& animator = arm.root.AddComponent<Animator>();
    ASSERT_NE(animator.GetBoneTransform(HumanBone::RightHand), nullptr);
    ASSERT_NE(animator.GetBoneTransform(HumanBone::Head), nullptr);

    auto lift = AnimationClip::Create("lift");
    // The clip lifts the arm by 45 degrees, away from the goal. The hand can only end on the goal
    // if the solver runs after the mixer.
    lift->SetRotationCurve("RightUpperArm", {{0.0f, Quaternion::Euler(0, 0, 45)}});
    animator.Mixer().AddInput(lift, 1.0f);
    const Vector3 goal{0.8f, 1.0f, 0.8f};
    int before = 0;
    std::optional<Vector3> handAfter;
    auto s1 = animator.BeforeIk().Subscribe([&](Animator& a) {
        ++before;
        a.Ik().SetGoalPosition(IkGoal::RightHand, goal);
        a.Ik().SetGoalPositionWeight(IkGoal::RightHand, 1.0f);
        a.Ik().SetLookAtPosition({5, 1.8f, 0});
        // The clamp of 0.75 leaves a quarter of 180 degrees. The target is straight along +x, 90
        // degrees from the head's +z, so the limit applies.
        a.Ik().SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.75f);  // 45 degrees at most
    });
    auto s2 = animator.AfterAnimation().Subscribe(
        [&](Animator& a) { handAfter = a.BoneWorldPosition(HumanBone::RightHand); });

    Animator::EvaluateAll(1.0f / 60.0f);
    EXPECT_EQ(before, 1);
    ASSERT_TRUE(handAfter);
    EXPECT_TRUE(Vector3::ApproxEqual(*handAfter, goal, 1e-3f));
    // The head turned from +z toward +x, by the clamp's 45 degrees rather than the full 90.
    const Vector3 facing = head.Transform().Forward();
    EXPECT_NEAR(Vector3::Angle(facing, {0, 0, 1}), 45.0f, 0.5f);
    EXPECT_GT(facing.x, 0.0f);

    // A rotation override replaces the animated local rotation.
    animator.Ik().SetGoalPositionWeight(IkGoal::RightHand, 0.0f);
    // The first handler is still subscribed and sets the hand's weight back to 1 on each
    // evaluation. This one is subscribed later and has to run after it for the weight to end at 0.
    auto s3 = animator.BeforeIk().Subscribe([](Animator& a) {
        a.Ik().SetGoalPositionWeight(IkGoal::RightHand, 0.0f);
        a.Ik().SetBoneLocalRotation(HumanBone::RightUpperArm, Quaternion::Identity());
    });
    // The mixer writes the 45-degree lift again here, so an identity rotation shows that the
    // override is applied on top of the clip.
    animator.Evaluate();
    EXPECT_TRUE(Quaternion::ApproxEqual(arm.shoulder.Transform().LocalRotation(), Quaternion::Identity()));
}

}  // namespace
}  // namespace Kit::Anim
