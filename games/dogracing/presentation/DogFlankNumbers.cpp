/*
 * Enables one of two flank labels at each late update, by the side of the body the main camera is
 * on.
 */
#include "games/dogracing/presentation/DogFlankNumbers.h"

#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"

namespace Games::DogRacing {

void DogFlankNumbers::Set(Kit::Gfx::TextMesh& left, Kit::Gfx::TextMesh& right) {
    left_ = &left;
    right_ = &right;
}

void DogFlankNumbers::ShowToward(Kit::Vector3 viewer) {
    Kit::Gfx::TextMesh* left = left_.Get();
    Kit::Gfx::TextMesh* right = right_.Get();
    if (!left || !right) return;
    const Kit::Transform* body = left->Transform().Parent();
    if (!body) return;
    // A negative dot product puts the viewer on the body's left; exactly 0 counts as right.
    const bool fromLeft = Kit::Vector3::Dot(viewer - body->Position(), body->Right()) < 0;
    if (left->Enabled() != fromLeft) left->SetEnabled(fromLeft);
    // Being equal to fromLeft means the right label is in the wrong state, so SetEnabled runs only
    // on a change.
    if (right->Enabled() == fromLeft) right->SetEnabled(!fromLeft);
}

void DogFlankNumbers::LateUpdate() {
    if (const Kit::Gfx::Camera* camera = Kit::Gfx::Camera::Main()) ShowToward(camera->Transform().Position());
}

}  // namespace Games::DogRacing
