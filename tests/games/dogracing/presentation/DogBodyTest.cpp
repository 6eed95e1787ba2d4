/*
 * Checks the dog's body from its colours to its moving bones. Looks are worked out from the dog's
 * number, the skeleton gives each bone a parent and a rest position, the shared mesh is weighted
 * to those bones, and the rig turns a runner's pose into bone positions and rotations. The rig
 * test builds a real bone hierarchy from the skeleton tables, so those tables and the rig are
 * tested together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "games/dogracing/presentation/DogAnimator.h"
#include "games/dogracing/presentation/DogLooks.h"
#include "games/dogracing/presentation/DogMeshBuilder.h"
#include "games/dogracing/presentation/DogSkeleton.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::RunnerPose;
using Kit::Color;
using Kit::Vector3;

// The expected figures include zero and a negative number, where signed and unsigned hashing can
// part ways. The sweep that follows checks that each axis stays within 4 percent of full size and
// that asking twice gives the same answer.
TEST(DogLooksTest, ProportionsComeFromTheUnsignedHashOfTheNumber) {
    struct Case {
        int number;
        Vector3 proportions;
    };
    // Worked out independently with 32-bit unsigned arithmetic.
    const Case cases[] = {
        {1, {0.96988418f, 0.98078523f, 0.96350835f}},
        {2, {1.00540963f, 1.02748516f, 1.02943221f}},
        {0, {0.96579477f, 0.97158953f, 1.02032074f}},
        {-3, {1.03563592f, 0.96883070f, 1.03869261f}},
    };
    for (const Case& c : cases) {
        const DogLooks looks = DogLooks::For(c.number, Color::White());
        EXPECT_NEAR(looks.Proportions.x, c.proportions.x, 1e-6f) << c.number;
        EXPECT_NEAR(looks.Proportions.y, c.proportions.y, 1e-6f) << c.number;
        EXPECT_NEAR(looks.Proportions.z, c.proportions.z, 1e-6f) << c.number;
    }
    for (int n = -20; n <= 40; ++n) {
        const Vector3 p = DogLooks::For(n, Color::White()).Proportions;
        EXPECT_EQ(p, DogLooks::For(n, Color::White()).Proportions);
        for (float axis : {p.x, p.y, p.z}) {
            EXPECT_GE(axis, 0.96f) << n;
            EXPECT_LE(axis, 1.04f) << n;
        }
    }
}

TEST(DogLooksTest, CoatsWrapRoundTheTenAndTheMuzzleDarkensTheCoat) {
    const Color jacket{0.9f, 0.1f, 0.1f, 1};
    EXPECT_EQ(DogLooks::For(1, jacket).Coat, DogLooks::For(11, jacket).Coat);
    // Coats are indexed by the number less one, wrapped to 0 to 9: dog 0 gives -1 and so coat 9,
    // dog -1 gives -2 and so coat 8. A plain remainder would be negative here.
    EXPECT_EQ(DogLooks::For(0, jacket).Coat, DogLooks::Coats[9]);
    EXPECT_EQ(DogLooks::For(-1, jacket).Coat, DogLooks::Coats[8]);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int. One less
    // is -2147483649, which wraps to 1, but taking the one off in int arithmetic would overflow.
    EXPECT_EQ(DogLooks::For(-2147483647 - 1, jacket).Coat, DogLooks::Coats[1]);
    const DogLooks one = DogLooks::For(1, jacket);
    EXPECT_EQ(one.Coat, (Color{0.7f, 0.52f, 0.32f, 1}));
    // The muzzle lies 55 percent of the way from the coat to a near black: red goes from 0.7 to
    // about 0.35 and green from 0.52 to about 0.27, while alpha stays at 1.
    EXPECT_NEAR(one.Muzzle.r, 0.7f + (0.07f - 0.7f) * 0.55f, 1e-6f);
    EXPECT_NEAR(one.Muzzle.g, 0.52f + (0.06f - 0.52f) * 0.55f, 1e-6f);
    EXPECT_NEAR(one.Muzzle.a, 1, 1e-6f);
    EXPECT_EQ(one.Dark, (Color{0.05f, 0.05f, 0.06f, 1}));
    EXPECT_EQ(one.Jacket, jacket);
}

TEST(DogSkeletonTest, BonesHangFromEarlierBonesAndBindAtTheirRest) {
    const auto binds = DogSkeleton::BindPoses();
    ASSERT_EQ(binds.size(), static_cast<size_t>(DogSkeleton::Count));
    EXPECT_EQ(binds[DogSkeleton::Root], Kit::Matrix4x4::Identity());
    for (int i = 1; i < DogSkeleton::Count; ++i) {
        // A parent's index is lower than its child's, so a single pass from the front can build
        // the skeleton with each parent ready in time.
        EXPECT_LT(DogSkeleton::Parents[static_cast<size_t>(i)], i);
        EXPECT_GE(DogSkeleton::Parents[static_cast<size_t>(i)], 0);
        const Vector3 rest = DogSkeleton::Positions[static_cast<size_t>(i)];
        // A bind pose carries the bone's rest position in the model to the bone's own origin, so
        // the result has to be zero.
        EXPECT_LT(Vector3::Distance(binds[static_cast<size_t>(i)].MultiplyPoint(rest), Vector3{}), 1e-6f);
    }
    EXPECT_EQ(DogSkeleton::Parents[DogSkeleton::FlUpper], DogSkeleton::Front);
    EXPECT_EQ(DogSkeleton::Parents[DogSkeleton::HrUpper], DogSkeleton::Body);
    EXPECT_STREQ(DogSkeleton::Names[DogSkeleton::HrPaw], "HR_Paw");
}

TEST(DogMeshTest, OneSharedMeshOfFourPartsWithTheJacketOnBodyAndChestOnly) {
    const auto& mesh = DogMeshBuilder::Shared();
    ASSERT_TRUE(mesh);
    // The same pointer has to come back, so that all dogs draw from one mesh and not from equal
    // copies.
    EXPECT_EQ(mesh.get(), DogMeshBuilder::Shared().get());
    EXPECT_EQ(mesh->Name(), "ProceduralGreyhound");
    ASSERT_EQ(mesh->SubMeshCount(), DogMeshBuilder::SubmeshCount);
    const auto& weights = mesh->BoneWeights();
    for (int s = 0; s < DogMeshBuilder::SubmeshCount; ++s) {
        const auto triangles = mesh->Triangles(s);
        EXPECT_FALSE(triangles.empty()) << s;
        std::set<int> bones;
        // Only the first bone of each vertex is gathered, which is enough to tell which bones a
        // part hangs on.
        for (uint32_t index : triangles) bones.insert(weights[index].bone[0]);
        if (s == DogMeshBuilder::Jacket) {
            EXPECT_EQ(bones, (std::set<int>{DogSkeleton::Body, DogSkeleton::Front}));
        } else if (s == DogMeshBuilder::Muzzle) {
            EXPECT_EQ(bones, (std::set<int>{DogSkeleton::Head}));
        } else if (s == DogMeshBuilder::Coat) {
            EXPECT_EQ(bones.size(), static_cast<size_t>(DogSkeleton::Count - 1));
        }
    }
    // Stands on the ground, nose forward of the chest, tail behind.
    const Kit::Gfx::Bounds b = mesh->GetBounds();
    EXPECT_NEAR(b.Min().y, 0.003f, 0.01f);
    EXPECT_GT(b.Max().z, 0.8f);
    EXPECT_LT(b.Min().z, -0.78f);
}

// Builds the bones as scene objects at rest. It relies on parents standing earlier in the table,
// since a child takes its parent from the array being filled.
struct RigFixture {
    Kit::SceneObject& model = Kit::SceneObject::Create("Model");
    std::array<Kit::Transform*, DogSkeleton::Count> bones{};
    RigFixture() {
        for (size_t i = 0; i < DogSkeleton::Count; ++i) {
            const int32_t parent = DogSkeleton::Parents[i];
            Kit::SceneObject& bone = Kit::SceneObject::Create(
                DogSkeleton::Names[i], parent < 0 ? &model : &bones[static_cast<size_t>(parent)]->Owner());
            // The table holds positions in the model, but a transform wants them relative to its
            // parent, so the parent's position is taken off.
            bone.Transform().SetLocalPosition(
                DogSkeleton::Positions[i] -
                (parent < 0 ? Vector3{} : DogSkeleton::Positions[static_cast<size_t>(parent)]));
            bones[i] = &bone.Transform();
        }
    }
};

TEST(DogRigTest, TheZeroPoseIsTheRestPoseAndLegAnglesTurnTheOtherWay) {
    RigFixture f;
    DogRig rig(f.bones);
    RunnerPose bent;
    bent.BodyBob = 0.05f;
    bent.SpineFlex = 7;
    bent.HindLeft = {20, -30, 10};
    rig.Apply(bent);
    EXPECT_NEAR(f.bones[DogSkeleton::Body]->LocalPosition().y, 0.67f, 1e-6f);
    EXPECT_NEAR(f.bones[DogSkeleton::Front]->LocalEulerAngles().x, 7, 1e-3f);
    const Kit::Quaternion hip = f.bones[DogSkeleton::HlUpper]->LocalRotation();
    // The rig negates leg angles: 20, -30 and 10 in the pose become -20, 30 and -10 about x, while
    // the spine's 7 keeps its sign. Rotations are compared by the angle between them, because an
    // Euler reading may give -20 as 340.
    EXPECT_NEAR(Kit::Quaternion::Angle(hip, Kit::Quaternion::Euler(-20, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(Kit::Quaternion::Angle(f.bones[DogSkeleton::HlLower]->LocalRotation(),
                                       Kit::Quaternion::Euler(30, 0, 0)),
                0, 1e-3f);
    EXPECT_NEAR(Kit::Quaternion::Angle(f.bones[DogSkeleton::HlPaw]->LocalRotation(),
                                       Kit::Quaternion::Euler(-10, 0, 0)),
                0, 1e-3f);

    // The zero pose follows the bent one on purpose: the rig has to set each bone from its rest,
    // and any bend added to the previous frame would remain here.
    rig.Apply(RunnerPose{});
    for (size_t i = 0; i < DogSkeleton::Count; ++i) {
        const int32_t parent = DogSkeleton::Parents[i];
        const Vector3 rest = DogSkeleton::Positions[i] -
                             (parent < 0 ? Vector3{} : DogSkeleton::Positions[static_cast<size_t>(parent)]);
        EXPECT_LT(Vector3::Distance(f.bones[i]->LocalPosition(), rest), 1e-6f) << DogSkeleton::Names[i];
        EXPECT_NEAR(Kit::Quaternion::Angle(f.bones[i]->LocalRotation(), Kit::Quaternion::Identity()), 0,
                    1e-4f)
            << DogSkeleton::Names[i];
        // With no rotation left, the local offsets add up along the chain to the table's model
        // positions.
        EXPECT_LT(Vector3::Distance(f.bones[i]->Position(), DogSkeleton::Positions[i]), 1e-5f);
    }
}

}  // namespace
