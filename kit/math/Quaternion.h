#pragma once
// Quaternion: a rotation as (x, y, z, w). Rotations follow the left-handed frame: AngleAxis(90, Up)
// turns Forward into Right. Euler angles are degrees applied about z, then x, then y
// (Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward)).
// q1 * q2 applies q2 first, then q1.

#include <cmath>

#include "kit/math/Mathf.h"
#include "kit/math/Vector3.h"

namespace Kit {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr bool operator==(const Quaternion&) const = default;

    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Quaternion& operator*=(Quaternion q) { return *this = *this * q; }

    // Rotates v by this (unit) quaternion.
    Vector3 operator*(Vector3 v) const {
        // v + 2w(u x v) + 2u x (u x v), with u the vector part.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion Normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        if (m < 1e-8f) return Identity();
        return {x / m, y / m, z / m, w / m};
    }
    void Normalize() { *this = Normalized(); }

    // The opposite rotation (the conjugate divided by the squared length).
    static Quaternion Inverse(Quaternion q) {
        float sq = Dot(q, q);
        if (sq < 1e-16f) return Identity();
        return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
    }
    Quaternion Inverse() const { return Inverse(*this); }

    // Rotation of angleDegrees about axis (any length but zero; zero gives the identity).
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        if (n.SqrMagnitude() == 0.0f) return Identity();
        double half = static_cast<double>(angleDegrees) * (Mathf::PId / 360.0);
        float s = static_cast<float>(std::sin(half));
        return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
    }
    // Angle in degrees (0..360) and unit axis of this rotation; the axis is Right for the identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const {
        Quaternion q = Normalized();
        double cw = Mathf::Clamp(static_cast<double>(q.w), -1.0, 1.0);
        angleDegrees = static_cast<float>(2.0 * std::acos(cw) * (180.0 / Mathf::PId));
        double s = std::sqrt(1.0 - cw * cw);
        if (s < 1e-6) {
            axis = Vector3::Right();
        } else {
            axis = Vector3{static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                           static_cast<float>(q.z / s)};
        }
    }

    // Degrees applied about z, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
        const double k = Mathf::PId / 360.0;
        double hx = xDegrees * k, hy = yDegrees * k, hz = zDegrees * k;
        double sx = std::sin(hx), cx = std::cos(hx);
        double sy = std::sin(hy), cy = std::cos(hy);
        double sz = std::sin(hz), cz = std::cos(hz);
        // qy * qx * qz expanded.
        return {
            static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
    }
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // Euler angles in degrees, each in 0..360, such that Euler(ToEuler()) is this rotation.
    // At x = +-90 (gimbal lock) z is 0 and y carries the whole turn.
    Vector3 ToEuler() const {
        Quaternion q = Normalized();
        double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
        // Rotation matrix entries m[row][col] that the z-x-y order needs.
        double m12 = 2.0 * (qy * qz - qw * qx);
        double ex, ey, ez;
        double sinX = Mathf::Clamp(-m12, -1.0, 1.0);
        if (std::fabs(sinX) < 0.999999) {
            double m02 = 2.0 * (qx * qz + qw * qy);
            double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
            double m10 = 2.0 * (qx * qy + qw * qz);
            double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
            ex = std::asin(sinX);
            ey = std::atan2(m02, m22);
            ez = std::atan2(m10, m11);
        } else {
            double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
            double m20 = 2.0 * (qx * qz - qw * qy);
            ex = sinX > 0 ? Mathf::PId / 2.0 : -Mathf::PId / 2.0;
            ey = std::atan2(-m20, m00);
            ez = 0.0;
        }
        auto wrap = [](double rad) {
            double d = rad * (180.0 / Mathf::PId);
            d = std::fmod(d, 360.0);
            if (d < 0.0) d += 360.0;
            float f = static_cast<float>(d);
            return f >= 360.0f ? 0.0f : f;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    // Rotation that turns Forward into forward and keeps Up as close to upwards as it can.
    // A zero forward gives the identity; an upwards parallel to forward picks another up.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::Up()) {
        Vector3 f = forward.Normalized();
        if (f.SqrMagnitude() == 0.0f) return Identity();
        Vector3 r = Vector3::Cross(upwards, f);
        if (r.SqrMagnitude() < 1e-12f) {
            // Up is parallel to forward: any up orthogonal to forward will do.
            Vector3 alt = std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
            if (std::fabs(Vector3::Dot(alt, f)) > 0.9f) alt = Vector3::Right();
            r = Vector3::Cross(alt, f);
        }
        r = r.Normalized();
        Vector3 u = Vector3::Cross(f, r);
        return FromBasis(r, u, f);
    }

    // Rotation whose images of Right, Up, Forward are the given orthonormal axes.
    static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
        double m00 = right.x, m10 = right.y, m20 = right.z;
        double m01 = up.x, m11 = up.y, m21 = up.z;
        double m02 = forward.x, m12 = forward.y, m22 = forward.z;
        double trace = m00 + m11 + m22;
        double qx, qy, qz, qw;
        if (trace > 0.0) {
            double s = std::sqrt(trace + 1.0) * 2.0;
            qw = 0.25 * s;
            qx = (m21 - m12) / s;
            qy = (m02 - m20) / s;
            qz = (m10 - m01) / s;
        } else if (m00 > m11 && m00 > m22) {
            double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
            qw = (m21 - m12) / s;
            qx = 0.25 * s;
            qy = (m01 + m10) / s;
            qz = (m02 + m20) / s;
        } else if (m11 > m22) {
            double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
            qw = (m02 - m20) / s;
            qx = (m01 + m10) / s;
            qy = 0.25 * s;
            qz = (m12 + m21) / s;
        } else {
            double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
            qw = (m10 - m01) / s;
            qx = (m02 + m20) / s;
            qy = (m12 + m21) / s;
            qz = 0.25 * s;
        }
        return Quaternion{static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                          static_cast<float>(qw)}
            .Normalized();
    }

    // Shortest rotation that turns from's direction into to's. Opposite vectors turn 180 degrees
    // about some axis orthogonal to both; a zero vector gives the identity.
    static Quaternion FromToRotation(Vector3 from, Vector3 to) {
        Vector3 a = from.Normalized(), b = to.Normalized();
        if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
        float d = Vector3::Dot(a, b);
        if (d < -0.999999f) {
            Vector3 axis = Vector3::Cross(Vector3::Right(), a);
            if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(a, b);
        return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
    }

    // Angle in degrees between two rotations, 0..180.
    static float Angle(Quaternion a, Quaternion b) {
        float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : static_cast<float>(2.0 * std::acos(d) * (180.0 / Mathf::PId));
    }

    // Spherical interpolation along the shorter arc; t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
        double d = Dot(a, b);
        double bx = b.x, by = b.y, bz = b.z, bw = b.w;
        if (d < 0.0) {
            d = -d;
            bx = -bx, by = -by, bz = -bz, bw = -bw;
        }
        double wa, wb;
        if (d > 0.9995) {
            // Nearly the same rotation: a normalised lerp is exact enough and avoids dividing by ~0.
            wa = 1.0 - t;
            wb = t;
        } else {
            double theta = std::acos(d);
            double s = std::sin(theta);
            wa = std::sin((1.0 - t) * theta) / s;
            wb = std::sin(t * theta) / s;
        }
        return Quaternion{static_cast<float>(wa * a.x + wb * bx), static_cast<float>(wa * a.y + wb * by),
                          static_cast<float>(wa * a.z + wb * bz), static_cast<float>(wa * a.w + wb * bw)}
            .Normalized();
    }
    // Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        return Quaternion{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t,
                          a.z + (b.z * sign - a.z) * t, a.w + (b.w * sign - a.w) * t}
            .Normalized();
    }
    // Turns from toward to by at most maxDegrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle == 0.0f) return to;
        return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
    }

    static bool ApproxEqual(Quaternion a, Quaternion b, float toleranceDegrees = 1e-3f) {
        return Angle(a, b) <= toleranceDegrees;
    }
};

}  // namespace Kit
