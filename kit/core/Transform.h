#pragma once
// Transform: a scene object's position, rotation and scale relative to its parent, and the
// world values and matrices derived from them (cached, recomputed after a change above).
// Left-handed, y up, x right, z forward; Euler angles in degrees applied about z, then x, then y.

#include <cstdint>

#include "kit/math/Matrix4x4.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Kit {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *owner_; }
    // The parent's transform (nullptr for a root).
    Transform* Parent() const;

    // Relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // In the world.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    // The world scale as the product of the scales up the chain (exact without skew).
    Vector3 LossyScale() const;

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    // The local axes in the world.
    Vector3 Right() const;
    Vector3 Up() const;
    Vector3 Forward() const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;

    // Moves by `offset` in world space.
    void Translate(const Vector3& offset);
    // Rotates by Euler angles (degrees) about the local axes.
    void Rotate(const Vector3& degrees);
    // Turns the forward axis toward `target` (world point), keeping `worldUp` up where possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3{0, 1, 0});

    // Raised by one at every change of this transform or one above it (for caches of renderers).
    uint64_t Version() const;

private:
    friend class SceneObject;
    void MarkWorldDirty();

    SceneObject* owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{0, 0, 0, 1};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{};
    mutable bool worldDirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace Kit
