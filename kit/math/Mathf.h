#pragma once
// Mathf: scalar helpers shared by the whole kit (clamping, interpolation, angles, smoothing, rounding).
// Angles are in degrees unless a name says otherwise. Rounding is half to even everywhere.
// Not for deterministic code: Sin/Cos/... call the C library (see Deterministic*.h there).

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Kit::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr double PId = 3.14159265358979323846;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// Smallest positive float (denormal), as a tolerance of last resort.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float ToRadians(float degrees) { return degrees * Deg2Rad; }
inline float ToDegrees(float radians) { return radians * Rad2Deg; }
inline double ToRadians(double degrees) { return degrees * (PId / 180.0); }
inline double ToDegrees(double radians) { return radians * (180.0 / PId); }

// Bounds take the value's type, so Clamp(x, 0, 1) works for a float x.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    return value < min ? min : (value > max ? max : value);
}
template <class T>
constexpr T Clamp01(T value) {
    return Clamp<T>(value, T(0), T(1));
}
template <class T>
constexpr T Min(T a, std::type_identity_t<T> b) {
    return a < b ? a : b;
}
template <class T>
constexpr T Max(T a, std::type_identity_t<T> b) {
    return a > b ? a : b;
}

inline float Abs(float v) { return std::fabs(v); }
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }  // 1 for zero, as games expect
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Asin(float v) { return std::asin(v); }
inline float Acos(float v) { return std::acos(v); }
inline float Atan(float v) { return std::atan(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float x, float p) { return std::pow(x, p); }
inline float Exp(float v) { return std::exp(v); }
inline float Log(float v) { return std::log(v); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

// Half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0. Relies on the default rounding mode,
// which nothing in the program changes.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
inline float Round(float v) { return std::nearbyint(v); }
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }
inline int64_t RoundToInt64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
// Half to even at `decimals` places of the value as the binary number scales
// (RoundHalfEven(2.5, 0) == 2, RoundHalfEven(0.125, 2) == 0.12).
inline double RoundHalfEven(double v, int decimals) {
    if (decimals <= 0) return std::nearbyint(v);
    double scale = 1.0;
    for (int i = 0; i < decimals && i < 15; ++i) scale *= 10.0;
    double scaled = v * scale;
    if (!std::isfinite(scaled)) return v;
    return std::nearbyint(scaled) / scale;
}

// a + (b - a) * t with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline double InverseLerp(double a, double b, double v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0; }
// Hermite ease between from and to.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// t wrapped into 0..length (never negative).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference target - current in degrees, in -180..180.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Moves current toward target by at most maxDelta (a negative maxDelta moves away).
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped spring toward target; velocity carries between calls. Never overshoots.
// deltaTime <= 0 leaves everything as it is.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = Infinity) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed = Infinity) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// Equal within a relative tolerance (1e-6 of the larger magnitude, at least 8 * float epsilon).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           Max(1e-6f * Max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

}  // namespace Kit::Mathf
