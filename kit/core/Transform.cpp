/*
 * Stores position, rotation and scale relative to the parent and derives world values from them on
 * demand. Setters end in MarkWorldDirty, which flags this transform and its descendants;
 * LocalToWorldMatrix rebuilds a flagged matrix at the next read, parents first. World setters
 * convert their value into the parent's space and go through the local setters, so changes take
 * one path. Rotation and LossyScale walk up the chain and use no cache.
 */
#include "kit/core/Transform.h"

#include "kit/core/SceneObject.h"

namespace Kit {

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->Transform() : nullptr;
}

// Goes down the whole subtree even where the flag is already set, because version_ must rise at
// every change, read or not. LocalToWorldMatrix relies on a change above flagging everything below
// when it returns its cached matrix.
void Transform::MarkWorldDirty() {
    ++version_;
    worldDirty_ = true;
    for (std::size_t i = 0; i < owner_->ChildCount(); ++i) owner_->Child(i).Transform().MarkWorldDirty();
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Normalised here because SetRotation, Rotate and the Euler setters all arrive here, and
    // products of quaternions drift from unit length through rounding.
    localRotation_ = rotation.Normalized();
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkWorldDirty();
}

Vector3 Transform::LocalEulerAngles() const { return localRotation_.ToEuler(); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

Vector3 Transform::Position() const { return LocalToWorldMatrix().GetPosition(); }

void Transform::SetPosition(const Vector3& position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* parent = Parent();
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::EulerAngles() const { return Rotation().ToEuler(); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (worldDirty_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        const Transform* parent = Parent();
        world_ = parent ? parent->LocalToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::Right() const { return Rotation() * Vector3{1, 0, 0}; }
Vector3 Transform::Up() const { return Rotation() * Vector3{0, 1, 0}; }
Vector3 Transform::Forward() const { return Rotation() * Vector3{0, 0, 1}; }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Undo the chain step by step: exact for every chain the forward matrices describe.
    const Transform* parent = Parent();
    // Parents undo their part first. Then, at local x 1 and scale 2 without rotation, a
    // parent-space x of 5 becomes 5 - 1 = 4 and 4 / 2 = 2.
    const Vector3 inParent = parent ? parent->InverseTransformPoint(point) : point;
    const Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to 0 has no inverse; it gives 0 in place of infinity or NaN.
    auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {divide(unrotated.x, localScale_.x), divide(unrotated.y, localScale_.y),
            divide(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return LocalToWorldMatrix().MultiplyVector(vector);
}

void Transform::Translate(const Vector3& offset) { SetPosition(Position() + offset); }

void Transform::Rotate(const Vector3& degrees) {
    SetLocalRotation(localRotation_ * Quaternion::Euler(degrees));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 forward = target - Position();
    // A target at this very position gives no direction to face, so the rotation stays.
    if (forward.SqrMagnitude() == 0) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

uint64_t Transform::Version() const { return version_; }

}  // namespace Kit
