#pragma once
// Small helpers shared by the sea's files: angle wrapping, clamping and placing scene objects.

#include <algorithm>
#include <cmath>

#include "kit/core/SceneObject.h"
#include "kit/gfx/Sprite.h"
#include "kit/math/Vector2.h"

namespace Games::Fishing::Sea {

// Into (-180, 180].
inline float Wrap(float a) {
    const float r = a - 360.0f * std::floor(a / 360.0f);
    return r > 180 ? r - 360 : r;
}
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0, 1); }
constexpr float Deg = 57.29578f;
constexpr float Pi = 3.14159265f;

inline void SetAngle(Kit::SceneObject& o, float degrees) {
    o.Transform().SetLocalEulerAngles({0, 0, degrees});
}
inline float AngleOf(const Kit::SceneObject& o) { return o.Transform().LocalEulerAngles().z; }
inline void SetUniformScale(Kit::SceneObject& o, float s) { o.Transform().SetLocalScale({s, s, 1}); }
inline void SetAlpha(Kit::Gfx::SpriteRenderer* r, float a) {
    if (!r) return;
    Kit::Color c = r->GetColor();
    c.a = a;
    r->SetColor(c);
}
inline Kit::SceneObject& ObjectOf(Kit::Gfx::SpriteRenderer* r) { return r->Owner(); }
// Pixel width of a renderer's sprite over 100 (its width in units), or a fallback without one.
inline float UnitWidth(const Kit::Gfx::SpriteRenderer* r, float fallback) {
    if (!r || !r->GetSprite()) return fallback;
    return r->GetSprite()->TextureRect().width / 100.0f;
}

}  // namespace Games::Fishing::Sea
