/*
 * Builds view and projection matrices from the object's transform and the lens settings, and maps
 * points between world, viewport and screen with them. Enabled cameras sit in a shared registry,
 * joined on enable and left on disable or destruction; the main camera and the draw order are
 * worked out from it on each call. Overlays reach the draw order only through the stack of a base
 * camera, which holds them weakly. The screen conversions go through the viewport ones, so both
 * follow the same projection rules.
 */
#include "kit/gfx/Camera.h"

#include <algorithm>
#include <cmath>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Graphics.h"

namespace Kit::Gfx {
namespace {

// Plain pointers without ownership, in the order the cameras were enabled; that order decides ties
// in depth.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}

}  // namespace

// Covers a camera destroyed while still registered; erasing one that is not listed does nothing.
Camera::~Camera() { std::erase(Registry(), this); }

void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() { std::erase(Registry(), this); }
void Camera::Reset() { Registry().clear(); }
KIT_STATIC_RESET(Camera::Reset);

std::vector<Camera*> Camera::Stack() const {
    std::vector<Camera*> out;
    // Destroyed overlays are skipped but disabled ones are kept, unlike in AllCameras.
    for (const auto& weak : stack_)
        if (Camera* c = weak.Get()) out.push_back(c);
    return out;
}

void Camera::AddToStack(Camera& overlay) {
    // Keeps one entry per overlay and moves a repeated one to the end: adding A to A, B gives B,
    // A, so A now draws last.
    RemoveFromStack(overlay);
    stack_.emplace_back(&overlay);
}

void Camera::RemoveFromStack(Camera& overlay) {
    // Also sweeps out entries whose camera is gone.
    std::erase_if(stack_, [&](const Weak<Camera>& w) { return w.Get() == &overlay || !w; });
}

float Camera::Aspect() const {
    if (aspect_) return *aspect_;
    // On a 1920 x 1080 screen a viewport of half width and full height gives 960 / 1080, about
    // 0.89. A height of zero falls back to 1.
    const float w = static_cast<float>(Graphics::ScreenWidth()) * viewport_.width;
    const float h = static_cast<float>(Graphics::ScreenHeight()) * viewport_.height;
    return h > 0 ? w / h : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const auto& t = Transform();
    // Only position and rotation are used, so the object's scale does not affect the view.
    return Matrix4x4::View(t.Position(), t.Rotation());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        return Matrix4x4::Orthographic(-h * aspect, h * aspect, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4{v, 1.0f};
    // Avoids dividing by zero for a point in the camera's own plane. Behind a perspective camera w
    // stays negative and the point lands mirrored, so callers must look at the sign of z.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    const float sw = static_cast<float>(Graphics::ScreenWidth()),
                sh = static_cast<float>(Graphics::ScreenHeight());
    return {(viewport_.x + vp.x * viewport_.width) * sw, (viewport_.y + vp.y * viewport_.height) * sh, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // Point on the view ray at view-space depth z.
    const float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic_) {
        // Depth does not widen an orthographic view, so x and y do not use z.
        local = {ndcX * orthographicSize_ * Aspect(), ndcY * orthographicSize_, viewport.z};
    } else {
        const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
        // The view widens with depth: at 60 degrees and z = 10 the half-height is 0.577 * 10,
        // about 5.8. At z = 0 every viewport point is the camera's position.
        local = {ndcX * tanHalf * Aspect() * viewport.z, ndcY * tanHalf * viewport.z, viewport.z};
    }
    const auto& t = Transform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float sw = static_cast<float>(Graphics::ScreenWidth()),
                sh = static_cast<float>(Graphics::ScreenHeight());
    // Undoes WorldToScreenPoint; the screen and the viewport must have a size other than zero.
    const float vx = (screen.x / sw - viewport_.x) / viewport_.width;
    const float vy = (screen.y / sh - viewport_.y) / viewport_.height;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

std::pair<Vector3, Vector3> Camera::ScreenPointToRay(Vector3 screen) const {
    // Two depths on the same pixel give the direction for both projections: spreading rays in
    // perspective, parallel ones in orthographic. The origin lies on the near plane, not at the
    // camera.
    const Vector3 a = ScreenToWorldPoint({screen.x, screen.y, near_});
    const Vector3 b = ScreenToWorldPoint({screen.x, screen.y, near_ + 1.0f});
    return {a, (b - a).Normalized()};
}

CameraView Camera::View() const {
    CameraView v;
    const auto& t = Transform();
    v.view = WorldToCameraMatrix();
    v.projection = ProjectionMatrix();
    v.position = t.Position();
    v.right = t.Right();
    v.forward = t.Forward();
    v.viewport = viewport_;
    v.clear = clear_;
    v.background = background_;
    v.overlay = type_ == CameraType::Overlay;
    v.postProcess = post_;
    v.groupTies = groupTies_;
    return v;
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Registry())
        if (c->type_ == CameraType::Base && (!best || c->depth_ < best->depth_)) best = c;
    return best;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    // Base cameras by depth, stably (an insertion sort: there are only ever a few).
    for (Camera* c : Registry()) {
        if (c->type_ != CameraType::Base) continue;
        // Stops at an equal depth, so depths 1, 0, 1 give the 0 first and then the two 1s in the
        // order they were enabled.
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->depth_ > c->depth_) --at;
        out.insert(at, c);
    }
    // Each base followed by its live overlays.
    for (size_t i = 0; i < out.size(); ++i) {
        Camera* base = out[i];
        if (base->type_ != CameraType::Base) continue;
        size_t next = i + 1;
        for (const Weak<Camera>& held : base->stack_) {
            Camera* overlay = held.Get();
            // The weak reference may lead to a disabled camera or one since changed to Base, so
            // both are checked here.
            if (overlay && overlay->ActiveAndEnabled() && overlay->type_ == CameraType::Overlay)
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(next++), overlay);
        }
        // Jumps over the overlays just inserted: a base at 0 with two overlays leaves next at 3
        // and i at 2, and the loop goes on at 3.
        i = next - 1;
    }
}

}  // namespace Kit::Gfx
