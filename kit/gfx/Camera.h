#pragma once
// Camera: draws the scene from its object's transform (looking along +z, roll about z).
// Perspective (vertical field of view) or orthographic (half-height); clears to the sky, a solid
// colour, depth only or nothing; culls by layer mask. An Overlay camera draws on top of the Base
// camera whose stack lists it, clearing only depth. Cameras draw in ascending Depth order.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/core/Component.h"
#include "kit/core/Weak.h"
#include "kit/gfx/RenderTypes.h"
#include "kit/math/Color.h"
#include "kit/math/Matrix4x4.h"
#include "kit/math/Rect.h"
#include "kit/math/Vector3.h"

namespace Kit::Gfx {

enum class CameraType { Base, Overlay };

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    ClearMode ClearFlags() const { return clear_; }
    void SetClearFlags(ClearMode clear) { clear_ = clear; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Normalised viewport (0..1 of the screen, origin bottom-left).
    Rect ViewportRect() const { return viewport_; }
    void SetViewportRect(Rect rect) { viewport_ = rect; }
    // Transparent draws that tie on sorting order, queue and depth are drawn grouped by material
    // and texture instead of in the order their renderers were enabled, so that more of them share
    // a sprite batch. For scenes that give every layer its own sorting order (a 2D sea).
    bool GroupTies() const { return groupTies_; }
    void SetGroupTies(bool group) { groupTies_ = group; }
    bool RenderPostProcessing() const { return post_; }
    void SetRenderPostProcessing(bool post) { post_ = post; }

    CameraType RenderType() const { return type_; }
    void SetRenderType(CameraType type) { type_ = type; }
    // Overlay cameras drawn after this base camera, in order.
    std::vector<Camera*> Stack() const;
    void AddToStack(Camera& overlay);
    void RemoveFromStack(Camera& overlay);
    void ClearStack() { stack_.clear(); }

    // Width / height: the viewport's in pixels unless set.
    float Aspect() const;
    void SetAspect(std::optional<float> aspect) { aspect_ = aspect; }

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // Pixel coordinates from the bottom-left of the screen; z is the distance along the view axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Viewport coordinates 0..1; z is the distance along the view axis.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at screen pixel (x, y) and distance z along the view axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // A ray from the camera through a screen pixel: origin and unit direction.
    std::pair<Vector3, Vector3> ScreenPointToRay(Vector3 screen) const;

    // The view as the renderer needs it.
    CameraView View() const;

    // The enabled base camera with the lowest depth (nullptr when none).
    static Camera* Main();
    // Enabled cameras on active objects, in the order they draw.
    static std::vector<Camera*> AllCameras();
    // The same into `out`, reusing its room (a renderer's frame allocates nothing once warmed).
    static void AllCameras(std::vector<Camera*>& out);
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    ClearMode clear_ = ClearMode::Sky;
    Color background_{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask_ = 0xFFFFFFFFu;
    float depth_ = 0.0f;
    Rect viewport_{0, 0, 1, 1};
    bool post_ = false;
    bool groupTies_ = false;
    CameraType type_ = CameraType::Base;
    std::vector<Weak<Camera>> stack_;
    std::optional<float> aspect_;
};

}  // namespace Kit::Gfx
