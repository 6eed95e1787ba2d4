/*
 * The four-component member of the vector family, with the same value semantics and near-zero rule
 * as Vector3. All four components are treated alike: w counts in lengths, dot products, scaling
 * and comparison, and nothing here divides by it.
 */
#pragma once
// Vector4: a 4D float vector (homogeneous points, shader parameters).

#include <cmath>

#include "kit/math/Mathf.h"
#include "kit/math/Vector3.h"

namespace Kit {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w has no default, so the caller must choose: by the usual homogeneous convention, 1 for a
    // point and 0 for a direction.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Indices 0 to 2 are x, y and z; anything else is w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    // Drops w without dividing by it, so a projected point needs its perspective divide
    // separately.
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        float m = Magnitude();
        // The length includes w: (0, 0, 3, 4) becomes (0, 0, 0.6, 0.8).
        return m > 1e-5f ? *this / m : Zero();
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(Vector4 o) { return *this = *this + o; }
    Vector4& operator-=(Vector4 o) { return *this = *this - o; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector4&) const = default;

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t is clamped, so the result stays between a and b.
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static bool ApproxEqual(Vector4 a, Vector4 b, float tolerance = 1e-5f) {
        // Squares on both sides avoid a root; a difference in w alone can fail the test.
        return (a - b).SqrMagnitude() <= tolerance * tolerance;
    }
};

constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }

}  // namespace Kit
