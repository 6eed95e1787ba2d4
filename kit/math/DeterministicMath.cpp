#include "kit/math/DeterministicMath.h"

#include <cmath>
#include <limits>

namespace Kit::Deterministic {

namespace {

// 2*pi and pi/2 as a double and the rest of their true value.
constexpr double TwoPiHi = 6.283185307179586;
constexpr double TwoPiLo = 2.4492935982947064e-16;
constexpr double HalfPiHi = 1.5707963267948966;
constexpr double HalfPiLo = 6.123233995736766e-17;

// Reduces x to y in about -pi/4..pi/4 with x = y + quadrant * pi/2 (mod 2*pi).
double Reduce(double x, int& quadrant) {
    if (std::fabs(x) <= 0.7853981633974483) {  // already there (and -0 keeps its sign)
        quadrant = 0;
        return x;
    }
    double r = std::fmod(x, TwoPiHi);  // exact
    const double turns = std::nearbyint((x - r) / TwoPiHi);
    // Each whole turn of TwoPiHi falls short of 2*pi by TwoPiLo; past 2^30 turns the product would
    // swamp r, and such arguments carry no fraction of a turn in a float anyway.
    if (std::fabs(turns) < 1073741824.0) r = r - turns * TwoPiLo;
    const double k = std::nearbyint(r / HalfPiHi);
    const double y = (r - k * HalfPiHi) - k * HalfPiLo;
    int q = static_cast<int>(k) % 4;
    if (q < 0) q += 4;
    quadrant = q;
    return y;
}

// Taylor series, exact to well below a double's precision on |y| <= pi/4 + a little.
double SinKernel(double y) {
    if (y == 0) return y;  // keeps the sign of zero
    const double z = y * y;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;   // 1/15!
    p = p * z + 1.0 / 6227020800.0;      // 1/13!
    p = p * z - 1.0 / 39916800.0;        // 1/11!
    p = p * z + 1.0 / 362880.0;          // 1/9!
    p = p * z - 1.0 / 5040.0;            // 1/7!
    p = p * z + 1.0 / 120.0;             // 1/5!
    p = p * z - 1.0 / 6.0;               // 1/3!
    return y + y * (z * p);
}

double CosKernel(double y) {
    const double z = y * y;
    double p = 1.0 / 6402373705728000.0;  // 1/18!
    p = p * z - 1.0 / 20922789888000.0;   // 1/16!
    p = p * z + 1.0 / 87178291200.0;      // 1/14!
    p = p * z - 1.0 / 479001600.0;        // 1/12!
    p = p * z + 1.0 / 3628800.0;          // 1/10!
    p = p * z - 1.0 / 40320.0;            // 1/8!
    p = p * z + 1.0 / 720.0;              // 1/6!
    p = p * z - 1.0 / 24.0;               // 1/4!
    p = p * z + 0.5;                      // 1/2!
    return 1.0 - z * p;
}

// asin on 0..0.5 by its power series; 28 terms reach below 1e-18.
double AsinSeries(double x) {
    const double z = x * x;
    double term = x;
    double sum = x;
    for (int n = 0; n < 28; ++n) {
        const double a = 2.0 * n + 1.0;
        term = term * z * (a * a) / ((a + 1.0) * (a + 2.0));
        sum = sum + term;
    }
    return sum;
}

}  // namespace

double Sin(double radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<double>::quiet_NaN();
    int quadrant = 0;
    const double y = Reduce(radians, quadrant);
    switch (quadrant) {
        case 0:
            return SinKernel(y);
        case 1:
            return CosKernel(y);
        case 2:
            return -SinKernel(y);
        default:
            return -CosKernel(y);
    }
}

double Cos(double radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<double>::quiet_NaN();
    int quadrant = 0;
    const double y = Reduce(radians, quadrant);
    switch (quadrant) {
        case 0:
            return CosKernel(y);
        case 1:
            return -SinKernel(y);
        case 2:
            return -CosKernel(y);
        default:
            return SinKernel(y);
    }
}

double Asin(double value) {
    if (!(value >= -1.0 && value <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    const double a = std::fabs(value);
    double result;
    if (a <= 0.5) {
        result = AsinSeries(a);
    } else {
        // asin(a) = pi/2 - 2 asin(sqrt((1 - a) / 2)); sqrt is exactly rounded everywhere.
        const double s = std::sqrt((1.0 - a) * 0.5);
        result = (HalfPiHi - 2.0 * AsinSeries(s)) + HalfPiLo;
    }
    return value < 0 ? -result : result;
}

float Sin(float radians) { return static_cast<float>(Sin(static_cast<double>(radians))); }
float Cos(float radians) { return static_cast<float>(Cos(static_cast<double>(radians))); }
float Asin(float value) { return static_cast<float>(Asin(static_cast<double>(value))); }
float Fmod(float x, float y) { return std::fmod(x, y); }

}  // namespace Kit::Deterministic
