/*
 * Builds, chains, inverts and takes apart 4x4 transforms, each a plain value of sixteen floats.
 * Factories fill the array from vectors, a quaternion or projection settings, the product joins
 * the results, and the Multiply methods carry points and directions through them. A usual chain is
 * Perspective * View * TRS, which takes an object-space point to clip space. TRS and View both
 * take their rotation block from Rotate, which expects a unit quaternion: View normalises first,
 * while TRS passes on what it is given.
 */
#pragma once
// Matrix4x4: column-major 4x4 float matrix (m[col * 4 + row]), ready for glUniformMatrix4fv with
// transpose = GL_FALSE. Points are columns: M * v; A * B applies B first.
// Clip space: view space is left-handed and looks along +z; Perspective/Orthographic map it to GL's
// clip space (NDC x, y, z in -1..1, z = -1 at near, +1 at far, w = view z for perspective); since NDC
// is left-handed too there is no flip, and a front face ((b-a)x(c-a) toward the viewer) is clockwise
// on screen (glFrontFace(GL_CW)).

#include <array>
#include <cmath>
#include <optional>

#include "kit/math/Mathf.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"
#include "kit/math/Vector4.h"

namespace Kit {

struct Matrix4x4 {
    // Entries 0..2, 4..6 and 8..10 are the images of the x, y and z axes, 12..14 the translation.
    // Entries 3, 7, 11 and 15 form the bottom row, which is 0, 0, 0, 1 in an affine matrix.
    std::array<float, 16> m{};  // column-major; zero by default

    // All zeros, not the identity: a factory that starts from this must set m[15] itself if it
    // needs w = 1, as Scale does.
    constexpr Matrix4x4() = default;

    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static constexpr Matrix4x4 Zero() { return Matrix4x4{}; }

    // Takes the row first although storage runs by column: (0, 3) is m[12], the x translation.
    // Both must be in 0..3; nothing checks them.
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    const float* Data() const { return m.data(); }

    constexpr Vector4 Column(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr Vector4 Row(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetColumn(int col, Vector4 v) {
        m[col * 4] = v.x, m[col * 4 + 1] = v.y, m[col * 4 + 2] = v.z, m[col * 4 + 3] = v.w;
    }
    constexpr void SetRow(int row, Vector4 v) {
        m[row] = v.x, m[4 + row] = v.y, m[8 + row] = v.z, m[12 + row] = v.w;
    }

    // Compares exactly, entry by entry, so results reached by different arithmetic may differ in
    // the last bits; ApproxEqual is for those.
    constexpr bool operator==(const Matrix4x4&) const = default;

    // Each entry is a row of this matrix dotted with a column of b. Order matters: Translate(1, 0,
    // 0) * Scale(2, 2, 2) takes x = 1 to 3, the reverse product takes it to 4.
    constexpr Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, c);
                r(row, c) = s;
            }
        return r;
    }
    constexpr Vector4 operator*(Vector4 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }

    // Full transform of a point with the perspective divide (w = 0 leaves the divide out).
    Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = *this * Vector4{p, 1.0f};
        // Affine matrices give w = 1 and skip the divide. Under Perspective w is the view z, so a
        // point behind the camera has a negative w and is still divided, which flips the signs of
        // x and y.
        if (r.w != 0.0f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
        return r.XYZ();
    }
    // Affine transform of a point (rotation, scale, translation; no divide).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        // The bottom row isn't read, so this agrees with MultiplyPoint only when that row is 0, 0,
        // 0, 1; a projection needs MultiplyPoint.
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transform of a direction (no translation).
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        // Scale still applies, so a unit direction may come back with another length. Surface
        // normals under uneven scale need the inverse transpose instead.
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // For a pure rotation this is also the inverse.
    constexpr Matrix4x4 Transposed() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int c = 0; c < 4; ++c) r(c, row) = (*this)(row, c);
        return r;
    }

    double Determinant() const {
        const auto& a = m;
        // Expansion by 2x2 minors: s0..s5 come from rows 0 and 1, c0..c5 from rows 2 and 3, and
        // each product pairs a minor with the one from the two other columns. Scale(2, 3, 4) has
        // s0 = 6 and c5 = 4, the rest cancel, giving 24.
        double s0 = double(a[0]) * a[5] - double(a[4]) * a[1], s1 = double(a[0]) * a[9] - double(a[8]) * a[1];
        double s2 = double(a[0]) * a[13] - double(a[12]) * a[1],
               s3 = double(a[4]) * a[9] - double(a[8]) * a[5];
        double s4 = double(a[4]) * a[13] - double(a[12]) * a[5],
               s5 = double(a[8]) * a[13] - double(a[12]) * a[9];
        double c5 = double(a[10]) * a[15] - double(a[14]) * a[11],
               c4 = double(a[6]) * a[15] - double(a[14]) * a[7];
        double c3 = double(a[6]) * a[11] - double(a[10]) * a[7],
               c2 = double(a[2]) * a[15] - double(a[14]) * a[3];
        double c1 = double(a[2]) * a[11] - double(a[10]) * a[3],
               c0 = double(a[2]) * a[7] - double(a[6]) * a[3];
        return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    }

    // Inverse; none for a singular matrix.
    std::optional<Matrix4x4> TryInverse() const {
        // Cofactors in double; m is column-major, so a[c*4+r].
        const auto& a = m;
        // Holds the signed 3x3 minors already transposed and in the same layout as m, so only the
        // division by the determinant is left.
        double inv[16];
        inv[0] = double(a[5]) * a[10] * a[15] - double(a[5]) * a[11] * a[14] - double(a[9]) * a[6] * a[15] +
                 double(a[9]) * a[7] * a[14] + double(a[13]) * a[6] * a[11] - double(a[13]) * a[7] * a[10];
        inv[4] = -double(a[4]) * a[10] * a[15] + double(a[4]) * a[11] * a[14] + double(a[8]) * a[6] * a[15] -
                 double(a[8]) * a[7] * a[14] - double(a[12]) * a[6] * a[11] + double(a[12]) * a[7] * a[10];
        inv[8] = double(a[4]) * a[9] * a[15] - double(a[4]) * a[11] * a[13] - double(a[8]) * a[5] * a[15] +
                 double(a[8]) * a[7] * a[13] + double(a[12]) * a[5] * a[11] - double(a[12]) * a[7] * a[9];
        inv[12] = -double(a[4]) * a[9] * a[14] + double(a[4]) * a[10] * a[13] + double(a[8]) * a[5] * a[14] -
                  double(a[8]) * a[6] * a[13] - double(a[12]) * a[5] * a[10] + double(a[12]) * a[6] * a[9];
        inv[1] = -double(a[1]) * a[10] * a[15] + double(a[1]) * a[11] * a[14] + double(a[9]) * a[2] * a[15] -
                 double(a[9]) * a[3] * a[14] - double(a[13]) * a[2] * a[11] + double(a[13]) * a[3] * a[10];
        inv[5] = double(a[0]) * a[10] * a[15] - double(a[0]) * a[11] * a[14] - double(a[8]) * a[2] * a[15] +
                 double(a[8]) * a[3] * a[14] + double(a[12]) * a[2] * a[11] - double(a[12]) * a[3] * a[10];
        inv[9] = -double(a[0]) * a[9] * a[15] + double(a[0]) * a[11] * a[13] + double(a[8]) * a[1] * a[15] -
                 double(a[8]) * a[3] * a[13] - double(a[12]) * a[1] * a[11] + double(a[12]) * a[3] * a[9];
        inv[13] = double(a[0]) * a[9] * a[14] - double(a[0]) * a[10] * a[13] - double(a[8]) * a[1] * a[14] +
                  double(a[8]) * a[2] * a[13] + double(a[12]) * a[1] * a[10] - double(a[12]) * a[2] * a[9];
        inv[2] = double(a[1]) * a[6] * a[15] - double(a[1]) * a[7] * a[14] - double(a[5]) * a[2] * a[15] +
                 double(a[5]) * a[3] * a[14] + double(a[13]) * a[2] * a[7] - double(a[13]) * a[3] * a[6];
        inv[6] = -double(a[0]) * a[6] * a[15] + double(a[0]) * a[7] * a[14] + double(a[4]) * a[2] * a[15] -
                 double(a[4]) * a[3] * a[14] - double(a[12]) * a[2] * a[7] + double(a[12]) * a[3] * a[6];
        inv[10] = double(a[0]) * a[5] * a[15] - double(a[0]) * a[7] * a[13] - double(a[4]) * a[1] * a[15] +
                  double(a[4]) * a[3] * a[13] + double(a[12]) * a[1] * a[7] - double(a[12]) * a[3] * a[5];
        inv[14] = -double(a[0]) * a[5] * a[14] + double(a[0]) * a[6] * a[13] + double(a[4]) * a[1] * a[14] -
                  double(a[4]) * a[2] * a[13] - double(a[12]) * a[1] * a[6] + double(a[12]) * a[2] * a[5];
        inv[3] = -double(a[1]) * a[6] * a[11] + double(a[1]) * a[7] * a[10] + double(a[5]) * a[2] * a[11] -
                 double(a[5]) * a[3] * a[10] - double(a[9]) * a[2] * a[7] + double(a[9]) * a[3] * a[6];
        inv[7] = double(a[0]) * a[6] * a[11] - double(a[0]) * a[7] * a[10] - double(a[4]) * a[2] * a[11] +
                 double(a[4]) * a[3] * a[10] + double(a[8]) * a[2] * a[7] - double(a[8]) * a[3] * a[6];
        inv[11] = -double(a[0]) * a[5] * a[11] + double(a[0]) * a[7] * a[9] + double(a[4]) * a[1] * a[11] -
                  double(a[4]) * a[3] * a[9] - double(a[8]) * a[1] * a[7] + double(a[8]) * a[3] * a[5];
        inv[15] = double(a[0]) * a[5] * a[10] - double(a[0]) * a[6] * a[9] - double(a[4]) * a[1] * a[10] +
                  double(a[4]) * a[2] * a[9] + double(a[8]) * a[1] * a[6] - double(a[8]) * a[2] * a[5];
        // Expands along the first column, reusing four of the minors above.
        double det =
            double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
        // Only an exact zero counts as singular, so small scales still invert: Scale by 0.001 has
        // a determinant near 1e-9. The finite test turns away input with NaN or infinite entries.
        if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
        Matrix4x4 r;
        for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
        return r;
    }
    // Inverse; the zero matrix for a singular one.
    Matrix4x4 Inverse() const { return TryInverse().value_or(Zero()); }

    static constexpr Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 r = Identity();
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }
    static constexpr Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z, r.m[15] = 1.0f;
        return r;
    }
    // The columns become the images of Right, Up and Forward. A 90 degree turn about Up has y = w
    // = 0.7071, so yy = wy = 0.5 and the third column is (1, 0, 0): Forward lands on Right.
    static Matrix4x4 Rotate(Quaternion q) {
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Matrix4x4 r = Identity();
        r(0, 0) = 1.0f - 2.0f * (yy + zz), r(0, 1) = 2.0f * (xy - wz), r(0, 2) = 2.0f * (xz + wy);
        r(1, 0) = 2.0f * (xy + wz), r(1, 1) = 1.0f - 2.0f * (xx + zz), r(1, 2) = 2.0f * (yz - wx);
        r(2, 0) = 2.0f * (xz - wy), r(2, 1) = 2.0f * (yz + wx), r(2, 2) = 1.0f - 2.0f * (xx + yy);
        return r;
    }
    // Translation * Rotation * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
        Matrix4x4 r = Rotate(rotation);
        // Scaling the columns equals multiplying by Scale on the right, without a full matrix
        // product.
        for (int c = 0; c < 3; ++c) {
            float s = scale[c];
            r.m[c * 4] *= s, r.m[c * 4 + 1] *= s, r.m[c * 4 + 2] *= s;
        }
        r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z;
        return r;
    }

    // Object-to-world matrix of something at `from` looking at `to` (use its Inverse as a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::Up()) {
        // If from equals to, the forward vector is zero and the rotation falls back to the
        // identity.
        return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
    }
    // View matrix (world to camera) of a camera at position with rotation: the inverse of its TRS
    // without scale.
    static Matrix4x4 View(Vector3 position, Quaternion rotation) {
        Matrix4x4 r = Rotate(Quaternion::Inverse(rotation.Normalized()));
        // Undoing "rotate, then move" means moving by -position first, so the offset must itself
        // go through the inverse rotation. An unrotated camera at (0, 0, -10) sees the world
        // origin at z = 10.
        Vector3 t = r.MultiplyVector(-position);
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }

    // Perspective projection: vertical field of view in degrees, width / height, near and far > 0.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
        // Cotangent of half the field of view: 90 degrees gives 1, and a narrower angle gives more
        // and so magnifies.
        float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
        Matrix4x4 r;
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        // These two terms send near to -1 and far to +1 after the divide by w. With near 1 and far
        // 3 they are 2 and -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1, but z = 2 gives
        // 0.5, as depth isn't linear. Near and far must differ.
        r(2, 2) = (zFar + zNear) / (zFar - zNear);
        r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
        // Copies view z into w for the later divide; m[15] has to stay 0 for that, hence the start
        // from zeros rather than Identity.
        r(3, 2) = 1.0f;
        return r;
    }
    // Orthographic projection of the view-space box left..right, bottom..top, near..far.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
        // Each axis is scaled to a length of 2 and then shifted to centre on 0; w stays 1, so
        // depth is linear. For left 0 and right 800 the terms are 0.0025 and -1, taking x = 800 to
        // 1. Opposite sides must differ.
        Matrix4x4 r = Identity();
        r(0, 0) = 2.0f / (right - left);
        r(1, 1) = 2.0f / (top - bottom);
        r(2, 2) = 2.0f / (zFar - zNear);
        r(0, 3) = -(right + left) / (right - left);
        r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    // Parts of a TRS matrix.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Column lengths carry no sign, so a scale of -2 reads back as 2.
    Vector3 LossyScale() const {
        return {Column(0).XYZ().Magnitude(), Column(1).XYZ().Magnitude(), Column(2).XYZ().Magnitude()};
    }
    // LookRotation normalises its axes, so positive scale drops out. The x column isn't read, and
    // a mirrored x therefore doesn't show in the result.
    Quaternion GetRotation() const {
        Vector3 f = Column(2).XYZ(), u = Column(1).XYZ();
        return Quaternion::LookRotation(f, u);
    }

    // The tolerance is absolute for each entry. Floats near 1000 are about 6e-5 apart, so large
    // translations need more than the default.
    static bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-5f) {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
        return true;
    }
};

}  // namespace Kit
