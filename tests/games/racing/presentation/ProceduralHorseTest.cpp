/*
 * Tests the generated horse from its looks to its moving skeleton. HorseLooks turns a runner
 * number and silks colour into coat and proportions, HorseMeshBuilder supplies one mesh for all
 * runners, and the factory joins them under a scene object with bones, labels and camera anchors.
 * The animator then turns race frames into a RunnerPose, which its rig writes to the bones. The
 * tests enter this chain at different points, and most compare against values worked out from the
 * bone tables or the gait model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/presentation/HorseAnimatorHost.h"
#include "games/racing/presentation/HorseLooks.h"
#include "games/racing/presentation/HorseMeshBuilder.h"
#include "games/racing/presentation/HorseSkeleton.h"
#include "games/racing/presentation/ProceduralHorseAnimator.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Color;
using Kit::Vector3;

// Compares channel by channel with a small tolerance, for colours that are typed as decimals here
// but may be computed in the code under test.
void ExpectColour(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST(HorseLooksTest, ProportionsComeFromTheUnsignedHashOfTheNumber) {
    struct Case {
        int number;
        Vector3 proportions;
    };
    // Worked out independently with 32-bit unsigned arithmetic.
    const Case cases[] = {
        {1, {0.96235523f, 0.97598154f, 0.95438544f}},  {2, {1.00676204f, 1.03435645f, 1.03679026f}},
        {11, {0.96493858f, 1.02769741f, 1.03746471f}}, {0, {0.95724346f, 0.96448692f, 1.02540093f}},
        {-3, {1.04454490f, 0.96103838f, 1.04836576f}},
    };
    for (const Case& c : cases) {
        // The silks colour is arbitrary here, as the proportions are expected to follow from the
        // number. Zero and a negative number are included because they too must hash to a valid
        // size.
        const HorseLooks looks = HorseLooks::For(c.number, Color::White());
        EXPECT_NEAR(looks.Proportions.x, c.proportions.x, 1e-6f) << c.number;
        EXPECT_NEAR(looks.Proportions.y, c.proportions.y, 1e-6f) << c.number;
        EXPECT_NEAR(looks.Proportions.z, c.proportions.z, 1e-6f) << c.number;
    }
}

TEST(HorseLooksTest, CoatRowRepeatsEveryTenNumbersAndAnyNumberPicksOne) {
    const Color silks{0.2f, 0.4f, 0.9f, 1};
    // Numbers 1 and 11 both land on row index 0, since (1 - 1) and (11 - 1) leave no remainder by
    // 10. Their proportions come from the full number, so two runners with the same coat still
    // differ in build.
    const HorseLooks one = HorseLooks::For(1, silks), eleven = HorseLooks::For(11, silks);
    EXPECT_EQ(one.Coat, eleven.Coat);
    EXPECT_EQ(one.Mane, eleven.Mane);
    EXPECT_NE(one.Proportions, eleven.Proportions);
    ExpectColour(one.Coat, {0.5f, 0.28f, 0.14f, 1});
    ExpectColour(HorseLooks::For(8, silks).Coat, {0.97f, 0.97f, 0.95f, 1});
    // 0 is row 10 and -1 row 9, as (n - 1) mod 10 taken non-negative.
    ExpectColour(HorseLooks::For(0, silks).Coat, {0.55f, 0.4f, 0.36f, 1});
    ExpectColour(HorseLooks::For(-1, silks).Mane, {0.12f, 0.09f, 0.06f, 1});
    // The smallest int, written as a subtraction because its digits alone do not fit an int.
    // Subtracting 1 from it would overflow 32 bits, so the row needs wider arithmetic: -2147483649
    // leaves -9 by 10, which becomes index 1 once 10 is added.
    ExpectColour(HorseLooks::For(-2147483647 - 1, silks).Coat, HorseLooks::Coats[1].coat);
    ExpectColour(one.Hooves, {0.12f, 0.1f, 0.09f, 1});
    // The muzzle is the coat moved 55% of the way towards a dark tone. Red, for example, goes from
    // 0.5 towards 0.1 and ends at 0.28.
    ExpectColour(one.Muzzle, {0.5f + (0.1f - 0.5f) * 0.55f, 0.28f + (0.08f - 0.28f) * 0.55f,
                              0.14f + (0.07f - 0.14f) * 0.55f, 1});
    EXPECT_EQ(one.Silks, silks);
    // Each axis stays within 5% of the modelled size, for numbers on both sides of zero.
    for (int n = -50; n <= 50; ++n) {
        const Vector3 p = HorseLooks::For(n, silks).Proportions;
        for (float f : {p.x, p.y, p.z}) {
            EXPECT_GE(f, 0.95f);
            EXPECT_LE(f, 1.05f);
        }
    }
}

TEST(HorseMeshTest, SharedMeshHasSeventeenBonesFiveSubMeshesAndEachPartOnItsBone) {
    const auto& mesh = HorseMeshBuilder::Shared();
    // Compares pointers, not contents: a second call must hand back the same mesh rather than
    // build another.
    EXPECT_EQ(mesh, HorseMeshBuilder::Shared());
    EXPECT_EQ(mesh->Name(), "ProceduralHorse");
    ASSERT_EQ(mesh->BindPoses().size(), 17u);
    EXPECT_EQ(mesh->SubMeshCount(), HorseMeshBuilder::SubmeshCount);
    // A bind pose takes a point from model space into its bone's space, so the bone's own rest
    // position must land on the origin. If the position table and the bind poses drift apart, the
    // skin is displaced even at rest.
    for (size_t b = 0; b < HorseSkeleton::Count; ++b)
        EXPECT_NEAR((mesh->BindPoses()[b].MultiplyPoint3x4(HorseSkeleton::Positions[b])).Magnitude(), 0,
                    1e-6f);
    // Which bones each sub-mesh's vertices ride.
    const std::set<int> expected[HorseMeshBuilder::SubmeshCount] = {
        {HorseSkeleton::Body, HorseSkeleton::Neck, HorseSkeleton::Head, 5, 6, 8, 9, 11, 12, 14, 15},
        {HorseSkeleton::Neck, HorseSkeleton::Head, HorseSkeleton::Tail},
        {HorseSkeleton::Head, 7, 10, 13, 16},
        {HorseSkeleton::Body},
        {HorseSkeleton::Head}};
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        std::set<int> bones;
        for (uint32_t v : mesh->Triangles(s)) {
            const auto& w = mesh->BoneWeights()[v];
            // Full weight on the first bone makes the skinning rigid: a vertex follows one bone
            // and is not blended across a joint.
            EXPECT_EQ(w.weight[0], 1.0f);
            bones.insert(w.bone[0]);
        }
        EXPECT_EQ(bones, expected[s]) << "sub-mesh " << s;
    }
    // Hooves reach the ground; the rider's head is the top.
    EXPECT_NEAR(mesh->GetBounds().Min().y, 0.015f - 0.06f, 1e-4f);
    EXPECT_NEAR(mesh->GetBounds().Max().y, 2.22f + 0.012f, 1e-3f);
}

// A parent object with a factory on it, from which the tests make runners. The parent is declared
// first because members are initialised in order and the factory is added to it.
struct Field {
    Kit::SceneObject& horses = Kit::SceneObject::Create("Horses");
    ProceduralHorseFactory& factory = horses.AddComponent<ProceduralHorseFactory>();

    HorseVisual& Make(int number, bool player = false, Color colour = {}) {
        // A default-constructed colour stands for "not given" and is replaced by the number's
        // standard colour. A test therefore cannot ask for that exact colour.
        if (colour == Color{}) colour = HorseColors::For(number);
        return factory.Create(HorseDefinition(number, "Runner"), colour, player, horses.Transform(), nullptr);
    }
};

// Requires a finished runner: the "Skin" object and its renderer are used without a null check.
Kit::Gfx::SkinnedMeshRenderer& SkinOf(HorseVisual& visual) {
    return *visual.Owner().FindDescendant("Skin")->GetComponent<Kit::Gfx::SkinnedMeshRenderer>();
}

Color SubMeshColour(const Kit::Gfx::Renderer& renderer, int subMesh) {
    Kit::Gfx::PropertyBlock block;
    renderer.GetPropertyBlock(block, subMesh);
    // An unset colour comes back as transparent black, so a sub-mesh that was never coloured does
    // not pass for an opaque one.
    return block.GetColor("_BaseColor").value_or(Color{0, 0, 0, 0});
}

TEST(ProceduralHorseFactoryTest, RunnerHasItsSkeletonSkinColoursLabelsAndAnchors) {
    Field field;
    HorseVisual& visual = field.Make(3);
    Kit::SceneObject& root = visual.Owner();
    EXPECT_EQ(root.Name(), "Horse 3 Runner");
    Kit::SceneObject* model = root.FindDescendant("Model");
    ASSERT_NE(model, nullptr);
    // Worked out again from the number and colour, so the factory's result is compared with a
    // separate call rather than with its own copy.
    const HorseLooks looks = HorseLooks::For(3, HorseColors::For(3));
    EXPECT_EQ(model->Transform().LocalScale(), looks.Proportions);
    ASSERT_NE(visual.Looks(), nullptr);
    EXPECT_EQ(visual.Looks()->Coat, looks.Coat);
    EXPECT_FALSE(visual.LabelFacesCamera());

    auto& skin = SkinOf(visual);
    EXPECT_EQ(skin.SharedMesh(), HorseMeshBuilder::Shared());
    const auto bones = skin.Bones();
    ASSERT_EQ(bones.size(), 17u);
    for (size_t b = 0; b < bones.size(); ++b) {
        ASSERT_NE(bones[b], nullptr);
        EXPECT_EQ(bones[b]->Owner().Name(), HorseSkeleton::Names[b]);
        const int parent = HorseSkeleton::Parents[b];
        // Bones hang from one another as the parent table says, and a negative parent means the
        // bone hangs directly from the model object. That object carries the proportions, so the
        // scale reaches the whole skeleton.
        EXPECT_EQ(bones[b]->Parent(), parent < 0 ? &model->Transform() : bones[static_cast<size_t>(parent)]);
    }
    EXPECT_EQ(skin.RootBone(), bones[0]);
    EXPECT_EQ(skin.SharedMaterials().size(), 5u);
    // This order must match the sub-mesh order of the mesh, because each colour is looked up by
    // its index.
    const Color expected[5] = {looks.Coat, looks.Mane, looks.Hooves, looks.Silks, looks.Muzzle};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(SubMeshColour(skin, s), expected[s]) << s;

    // At rest the skin sits where the mesh was modelled, scaled by the proportions.
    visual.Owner().Transform().SetPosition({10, 0, 5});
    RunnerPose rest;
    auto* host = root.GetComponent<HorseAnimatorHost>();
    ASSERT_NE(host, nullptr);
    auto* animator = dynamic_cast<ProceduralHorseAnimator*>(host->Animator());
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(visual.Movement()->Animator(), animator);
    // The rest pose has to be applied before baking, or the vertices would show whatever pose the
    // bones last held.
    animator->Rig().Apply(rest);
    const auto baked = skin.BakeWorldPositions();
    const auto& vertices = skin.SharedMesh()->Vertices();
    // A stride of 37 samples the whole mesh without checking each vertex.
    for (size_t i = 0; i < vertices.size(); i += 37) {
        const Vector3 p = vertices[i];
        const Vector3 want = Vector3{10, 0, 5} + Vector3{p.x * looks.Proportions.x, p.y * looks.Proportions.y,
                                                         p.z * looks.Proportions.z};
        EXPECT_NEAR((baked[i] - want).Magnitude(), 0, 1e-4f) << i;
    }

    for (const char* name : {"NumberTop", "NumberLeft", "NumberRight"}) {
        Kit::SceneObject* label = root.FindDescendant(name);
        ASSERT_NE(label, nullptr) << name;
        // Hanging from the body bone keeps the numbers on the runner as the body bobs and pitches.
        EXPECT_EQ(label->Transform().Parent(), bones[HorseSkeleton::Body]);
        EXPECT_EQ(label->GetComponent<Kit::Gfx::TextMesh>()->Text(), "3");
    }
    EXPECT_EQ(visual.NumberLabel(), root.FindDescendant("NumberTop")->GetComponent<Kit::Gfx::TextMesh>());
    ASSERT_NE(root.FindDescendant("ContactShadow"), nullptr);
    ASSERT_NE(visual.CameraRoot(), nullptr);
    EXPECT_EQ(visual.CameraRoot()->Owner().Name(), "HorseCameraRoot");
    EXPECT_EQ(visual.HeadCamera()->Owner().Name(), "HorseHeadCamera");
    EXPECT_EQ(visual.SideCamera()->Owner().Name(), "HorseSideCamera");
    // The side anchor looks back across the runner.
    EXPECT_NEAR((visual.SideCamera()->Forward() - Vector3{-1, 0, 0}).Magnitude(), 0, 1e-5f);
}

TEST(ProceduralHorseFactoryTest, NumbersAreReadableOnTheSilksColour) {
    struct Case {
        Color background;
        Color ink;
    };
    const Color dark{0.08f, 0.08f, 0.1f, 1};
    // Dark ink needs a background brighter than 0.55. One strong green channel is enough to pass,
    // while strong red and blue together are not, so a plain average of the channels would get
    // these two cases wrong.
    const Case cases[] = {{{1, 1, 1, 1}, dark},
                          {{0.1f, 0.9f, 0.1f, 1}, dark},  // green weighs most
                          {{0.9f, 0.1f, 0.9f, 1}, Color::White()},
                          {{0, 0, 0, 1}, Color::White()},
                          {{0.55f, 0.55f, 0.55f, 1}, Color::White()}};  // exactly 0.55 is not above
    for (const Case& c : cases) EXPECT_EQ(ProceduralHorseFactory::ReadableOn(c.background), c.ink);
    Field field;
    // Pale yellow silks show that the factory applies the same choice to the label it builds.
    HorseVisual& light = field.Make(1, false, {0.95f, 0.95f, 0.2f, 1});
    EXPECT_EQ(light.NumberLabel()->GetColor(), dark);
}

TEST(ProceduralHorseFactoryTest, OnlyThePlayersRunnerCarriesTheRing) {
    Field field;
    HorseVisual& mine = field.Make(2, true);
    HorseVisual& other = field.Make(4, false);
    ASSERT_NE(mine.PlayerMarker(), nullptr);
    EXPECT_EQ(mine.PlayerMarker()->Name(), "PlayerMarker");
    EXPECT_EQ(mine.PlayerMarker()->GetComponent<Kit::Gfx::MeshRenderer>()->GetMesh(),
              ProceduralHorseFactory::RingMesh());
    EXPECT_EQ(other.PlayerMarker(), nullptr);
    EXPECT_EQ(other.Owner().FindDescendant("PlayerMarker"), nullptr);
}

TEST(ProceduralHorseFactoryTest, RunnersShareOneMeshButNotTheirColours) {
    Field field;
    HorseVisual& a = field.Make(1);
    HorseVisual& b = field.Make(2);
    EXPECT_EQ(SkinOf(a).SharedMesh().get(), SkinOf(b).SharedMesh().get());
    EXPECT_EQ(SkinOf(a).SharedMaterials(), SkinOf(b).SharedMaterials());
    Kit::Gfx::PropertyBlock block;
    // Recolours the silks of the first runner alone. Since both runners share their materials, the
    // colour must live in each renderer's property block; in the material it would change the
    // second runner too.
    block.SetColor("_BaseColor", {1, 0, 1, 1});
    SkinOf(a).SetPropertyBlock(block, HorseMeshBuilder::Silks);
    EXPECT_EQ(SubMeshColour(SkinOf(b), HorseMeshBuilder::Silks), HorseColors::For(2));
}

TEST(ProceduralHorseFactoryTest, RingAndShadowMeshesAreMadeOnceAndFaceUp) {
    const auto& ring = ProceduralHorseFactory::RingMesh();
    EXPECT_EQ(ring, ProceduralHorseFactory::RingMesh());
    EXPECT_EQ(ring->Name(), "SelectionRing");
    // Two vertices for each of 28 segments. Twelve indices a segment make four triangles, two for
    // each side of the flat ring.
    EXPECT_EQ(ring->VertexCount(), 56);
    EXPECT_EQ(ring->Triangles().size(), 28u * 12);
    int up = 0, down = 0;
    const auto& t = ring->Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const auto& v = ring->Vertices();
        // The y of the cross product of two edges tells which way a triangle faces. Edges (0, 0,
        // 1) and (1, 0, 0) give +1, which is up. Here 112 triangles should split into 56 and 56.
        const float y = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y;
        (y > 0 ? up : down)++;
    }
    EXPECT_EQ(up, down);  // seen from both sides
    const auto& quad = ProceduralHorseFactory::ShadowQuad();
    const auto& q = quad->Triangles();
    ASSERT_EQ(q.size(), 6u);
    for (size_t i = 0; i < q.size(); i += 3) {
        const auto& v = quad->Vertices();
        // The shadow has no underside, so both its triangles must wind upwards.
        EXPECT_GT(Vector3::Cross(v[q[i + 1]] - v[q[i]], v[q[i + 2]] - v[q[i]]).y, 0);
    }
}

// Builds a frame from the three values these tests vary and leaves the other fields at their
// defaults.
HorseFrame Frame(double speed, double energy = 1, bool finished = false) {
    HorseFrame f;
    f.Speed = speed;
    f.Energy = energy;
    f.HasFinished = finished;
    return f;
}

TEST(ProceduralHorseAnimatorTest, FirstTickHasNoAccelerationSpikeAndLaterTicksFollowSpeed) {
    Field field;
    HorseVisual& visual = field.Make(5);
    auto& animator =
        *dynamic_cast<ProceduralHorseAnimator*>(visual.Owner().GetComponent<HorseAnimatorHost>()->Animator());
    // There is no earlier speed to compare with on the first tick. Taking it as 0 would read as
    // 750 units of acceleration (15 / 0.02) and throw the horse into the wrong state.
    animator.Tick(Frame(15), 0.02f);
    EXPECT_EQ(animator.SmoothedAcceleration(), 0);
    EXPECT_EQ(animator.State(), HorseAnimState::Running);
    EXPECT_NEAR(animator.Phase(), HorseGaitModel::CycleHz(15) * 0.02f, 1e-6f);
    animator.Tick(Frame(16), 0.1f);
    // The speed rises by 1 in 0.1 s, a raw acceleration of 10. Smoothing lets through 1 -
    // exp(-0.4), about 0.33 of it, so about 3.3 is expected, which is enough to leave the Running
    // state.
    const float k = 1 - std::exp(-0.4f);
    EXPECT_NEAR(animator.SmoothedAcceleration(), 10 * k, 1e-4f);
    EXPECT_EQ(animator.State(), HorseAnimState::Accelerating);
    EXPECT_EQ(animator.CycleHz(), HorseGaitModel::CycleHz(16));
}

TEST(ProceduralHorseAnimatorTest, ZeroStepKeepsPhaseAndAccelerationButPosesAgain) {
    Field field;
    HorseVisual& visual = field.Make(6);
    auto& animator =
        *dynamic_cast<ProceduralHorseAnimator*>(visual.Owner().GetComponent<HorseAnimatorHost>()->Animator());
    animator.Tick(Frame(12), 0.05f);
    // The second tick gives the animator a non-zero acceleration, so the check that it is kept
    // means something.
    animator.Tick(Frame(13), 0.05f);
    const float phase = animator.Phase(), acceleration = animator.SmoothedAcceleration();
    Kit::Transform& leg = *animator.Rig().Bones()[HorseSkeleton::FlUpper];
    // Turns the leg to an angle about an axis the rig does not use for legs. It can be right again
    // only if the zero-length tick writes the pose once more.
    leg.SetLocalRotation(Kit::Quaternion::Euler(0, 0, 45));
    animator.Tick(Frame(20), 0);
    EXPECT_EQ(animator.Phase(), phase);
    EXPECT_EQ(animator.SmoothedAcceleration(), acceleration);
    // The pose uses the new speed of 20 with the old phase, so a paused frame still reflects its
    // own speed without advancing the stride.
    const RunnerPose want = HorseGaitModel::Evaluate(animator.State(), phase, 20, 1);
    EXPECT_EQ(animator.LastPose().FrontLeft.Upper, want.FrontLeft.Upper);
    EXPECT_TRUE(Kit::Quaternion::Dot(leg.LocalRotation(),
                                     Kit::Quaternion::Euler(-want.FrontLeft.Upper, 0, 0)) > 0.99999f);
}

TEST(ProceduralHorseAnimatorTest, RigPosesBodyNeckTailAndEveryLegJoint) {
    Field field;
    HorseVisual& visual = field.Make(7);
    auto& rig =
        dynamic_cast<ProceduralHorseAnimator*>(visual.Owner().GetComponent<HorseAnimatorHost>()->Animator())
            ->Rig();
    RunnerPose pose;
    // Nearly every joint gets its own angle, so a value written to the wrong bone or leg shows up
    // as a mismatch.
    pose.BodyBob = 0.05f;
    pose.BodyPitch = 3;
    pose.NeckPitch = 10;
    pose.HeadPitch = -5;
    pose.TailPitch = 20;
    pose.TailYaw = 7;
    pose.FrontLeft = {10, 20, 30};
    pose.FrontRight = {11, 21, 31};
    pose.HindLeft = {12, 22, 32};
    pose.HindRight = {13, 23, 33};
    rig.Apply(pose);
    const auto& b = rig.Bones();
    auto same = [](Kit::Quaternion a, Kit::Quaternion e) {
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped.
        return std::fabs(Kit::Quaternion::Dot(a, e)) > 0.99999f;
    };
    EXPECT_NEAR((b[HorseSkeleton::Body]->LocalPosition() - Vector3{0, 1.2f, 0}).Magnitude(), 0, 1e-6f);
    EXPECT_TRUE(same(b[HorseSkeleton::Body]->LocalRotation(), Kit::Quaternion::Euler(3, 0, 0)));
    EXPECT_TRUE(same(b[HorseSkeleton::Neck]->LocalRotation(), Kit::Quaternion::Euler(10, 0, 0)));
    EXPECT_TRUE(same(b[HorseSkeleton::Head]->LocalRotation(), Kit::Quaternion::Euler(-5, 0, 0)));
    EXPECT_TRUE(same(b[HorseSkeleton::Tail]->LocalRotation(), Kit::Quaternion::Euler(20, 7, 0)));
    for (int leg = 0; leg < 4; ++leg) {
        const int u = HorseSkeleton::LegUpper[static_cast<size_t>(leg)];
        // The legs follow the order in which the pose was filled: for leg 2, the hind left, the
        // base is 12 and its joints expect -12, -22 and -32 degrees. The sign is flipped because
        // the rig applies leg angles as negative x rotations. The two lower joints are found as
        // the bones right after the upper one.
        const float base = 10.0f + static_cast<float>(leg);
        EXPECT_TRUE(same(b[static_cast<size_t>(u)]->LocalRotation(), Kit::Quaternion::Euler(-base, 0, 0)))
            << leg;
        EXPECT_TRUE(
            same(b[static_cast<size_t>(u + 1)]->LocalRotation(), Kit::Quaternion::Euler(-base - 10, 0, 0)));
        EXPECT_TRUE(
            same(b[static_cast<size_t>(u + 2)]->LocalRotation(), Kit::Quaternion::Euler(-base - 20, 0, 0)));
    }
}

}  // namespace
