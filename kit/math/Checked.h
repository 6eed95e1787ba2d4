#pragma once
// Checked: integer arithmetic that cannot overflow, for figures that come from outside (server
// answers, stored records) and so may sit anywhere in their type's range.
//
//   Checked*    the exact result, or nothing when it does not fit.
//   Saturating* the exact result, or the nearest limit of the type when it does not fit.
//   SaturatingCast / SaturatingRound  a float or double to an integer: truncated toward zero
//               (or rounded half to even), clamped to the type's range; NaN gives the fallback.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace Kit::Checked {

template <std::integral T>
constexpr std::optional<T> Add(T a, T b) {
    T out;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

template <std::integral T>
constexpr std::optional<T> Subtract(T a, T b) {
    T out;
    if (__builtin_sub_overflow(a, b, &out)) return std::nullopt;
    return out;
}

template <std::integral T>
constexpr std::optional<T> Multiply(T a, T b) {
    T out;
    if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
    return out;
}

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
    T out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    if constexpr (std::is_signed_v<T>)
        return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    else
        return std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T SaturatingSubtract(T a, T b) {
    T out;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    if constexpr (std::is_signed_v<T>)
        return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    else
        return std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T SaturatingMultiply(T a, T b) {
    T out;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    if constexpr (std::is_signed_v<T>)
        return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    else
        return std::numeric_limits<T>::max();
}

// The magnitude |v| without overflow: the most negative value gives the type's maximum.
template <std::signed_integral T>
constexpr T SaturatingAbs(T v) {
    return v >= 0 ? v : (v == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : -v);
}

template <std::integral T, std::floating_point F>
T SaturatingCast(F value, T nan = T{0}) {
    if (std::isnan(value)) return nan;
    // 2^digits is the first value past the maximum, exact in every floating type; the minimum of a
    // signed type is -2^digits, exact too. A plain cast outside them is undefined.
    constexpr F past = static_cast<F>(static_cast<T>(T{1} << (std::numeric_limits<T>::digits - 1))) * F{2};
    if (value >= past) return std::numeric_limits<T>::max();
    if constexpr (std::is_signed_v<T>) {
        if (value <= -past) return std::numeric_limits<T>::min();
    } else {
        if (value <= F{-1}) return T{0};
    }
    return static_cast<T>(value);
}

template <std::integral T, std::floating_point F>
T SaturatingRound(F value, T nan = T{0}) {
    return SaturatingCast<T>(std::nearbyint(value), nan);
}

}  // namespace Kit::Checked
