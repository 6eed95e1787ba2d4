/*
 * Checks how local position, rotation and scale combine through a parent into a world pose, and
 * how world values are turned back into local ones. The numbers are small enough to work out by
 * hand and are compared with a tolerance. No frame is stepped: a pose must be right as soon as it
 * is set, also for children of the changed object.
 */
#include <gtest/gtest.h>

#include "kit/core/SceneObject.h"
#include "kit/core/Transform.h"

namespace {

using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;

// Rotations leave small float errors, so each component may be off by 1e-4.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TransformTest, ChildWorldPoseComposesParentTranslationRotationAndScale) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.Transform().SetLocalPosition({10, 0, 0});
    parent.Transform().SetLocalEulerAngles({0, 90, 0});  // turns +z toward +x (left-handed, y up)
    parent.Transform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child", &parent);
    child.Transform().SetLocalPosition({0, 0, 1});

    ExpectNear(parent.Transform().Forward(), {1, 0, 0});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to
    // (2, 0, 0) and moves to (12, 0, 0).
    ExpectNear(child.Transform().Position(), {12, 0, 0});
    ExpectNear(child.Transform().LossyScale(), {2, 2, 2});
    ExpectNear(child.Transform().InverseTransformPoint(child.Transform().Position()), {0, 0, 0});
    // The same steps undone in reverse: subtract 10 to get (2, 0, 0), turn back to (0, 0, 2),
    // halve to (0, 0, 1).
    ExpectNear(parent.Transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(TransformTest, MovingTheParentMovesTheChildAndRaisesItsVersion) {
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = SceneObject::Create("child", &parent);
    child.Transform().SetLocalPosition({1, 2, 3});
    ExpectNear(child.Transform().Position(), {1, 2, 3});
    const uint64_t version = child.Transform().Version();
    parent.Transform().SetPosition({-1, 0, 0});
    // The child's local values did not change, yet its version rises, so comparing versions also
    // reveals movement inherited from a parent.
    EXPECT_GT(child.Transform().Version(), version);
    ExpectNear(child.Transform().Position(), {0, 2, 3});
}

TEST(TransformTest, SetWorldPoseUnderARotatedScaledParent) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.Transform().SetLocalPosition({0, 5, 0});
    parent.Transform().SetLocalEulerAngles({30, 45, 60});
    // Uneven scale under a rotation is the hard case for converting world values to local ones.
    parent.Transform().SetLocalScale({1, 3, 0.5f});
    SceneObject& child = SceneObject::Create("child", &parent);
    child.Transform().SetPosition({4, -2, 7});
    const Quaternion wanted = Quaternion::Euler(10, 20, 30);
    child.Transform().SetRotation(wanted);
    // Read after SetRotation, so this also shows that turning the child leaves its world position
    // alone.
    ExpectNear(child.Transform().Position(), {4, -2, 7});
    EXPECT_TRUE(Quaternion::ApproxEqual(child.Transform().Rotation(), wanted, 1e-2f));
}

TEST(TransformTest, ReparentKeepsTheWorldPoseUnlessAskedNotTo) {
    SceneObject& a = SceneObject::Create("a");
    a.Transform().SetPosition({5, 0, 0});
    a.Transform().SetLocalScale({2, 2, 2});
    SceneObject& b = SceneObject::Create("b");
    b.Transform().SetPosition({1, 1, 1});
    b.SetParent(&a);
    ExpectNear(b.Transform().Position(), {1, 1, 1});
    // The local position is recomputed to hold the world one: (1 - 5) / 2 = -2, and 1 / 2 = 0.5 on
    // the other axes.
    ExpectNear(b.Transform().LocalPosition(), {-2, 0.5f, 0.5f});
    ExpectNear(b.Transform().LossyScale(), {1, 1, 1});
    SceneObject& c = SceneObject::Create("c");
    c.Transform().SetLocalPosition({1, 0, 0});
    c.SetParent(&a, false);
    // With false the local position is kept instead, and the world position follows from it: 5 + 2
    // * 1 = 7.
    ExpectNear(c.Transform().Position(), {7, 0, 0});
}

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
    SceneObject& o = SceneObject::Create("o");
    o.Transform().SetEulerAngles({90, 90, 0});
    // About x by 90 sends forward (+z) down to -y; y then leaves -y alone.
    ExpectNear(o.Transform().Forward(), {0, -1, 0});
    // Up: x sends +y to +z, then y by 90 sends +z to +x.
    ExpectNear(o.Transform().Up(), {1, 0, 0});
    // At 90 degrees about x several angle triples describe the same orientation, so the angles
    // read back may differ from those set. Applying them to a second object compares the
    // orientation instead.
    const Vector3 angles = o.Transform().EulerAngles();
    SceneObject& p = SceneObject::Create("p");
    p.Transform().SetEulerAngles(angles);
    ExpectNear(p.Transform().Forward(), {0, -1, 0});
    ExpectNear(p.Transform().Up(), {1, 0, 0});
}

TEST(TransformTest, LookAtTurnsForwardToTheTarget) {
    SceneObject& o = SceneObject::Create("o");
    o.Transform().SetPosition({1, 0, 1});
    o.Transform().LookAt({1, 0, 5});
    ExpectNear(o.Transform().Forward(), {0, 0, 1});
    // From (1, 0, 1) this target lies 4 units along -x, a quarter turn from the previous one.
    o.Transform().LookAt({-3, 0, 1});
    ExpectNear(o.Transform().Forward(), {-1, 0, 0});
    // Two units ahead along the new forward: x goes from 1 to -1 and z stays 1.
    ExpectNear(o.Transform().TransformPoint({0, 0, 2}), {-1, 0, 1});
}

}  // namespace
