#pragma once
// Single-precision sin, cos and asin that give the same bits on every machine: no C library call
// whose result may differ between libraries, only IEEE arithmetic, each operation in the order
// written (the build keeps -ffp-contract=off). Worked in double inside, so each result is the float
// nearest the true value but for the rarest halfway cases. For code whose results a server or another
// device recomputes (fish paths); other code keeps Mathf.

namespace Kit::Deterministic {

// The argument is reduced exactly enough for |x| up to about 1e15; beyond that the result is still
// the same everywhere, though no longer close to the true sine. NaN and infinities give NaN.
float Sin(float radians);
float Cos(float radians);
// NaN outside -1..1.
float Asin(float value);
// IEEE remainder of the division truncated toward zero; exact (the C library's fmod is exact on
// every conforming system), sign of x.
float Fmod(float x, float y);

// The same in double, for callers that keep their own precision.
double Sin(double radians);
double Cos(double radians);
double Asin(double value);

}  // namespace Kit::Deterministic
