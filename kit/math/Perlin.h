#pragma once
// Two-dimensional gradient (Perlin) noise in 0..1, smooth with features about one unit apart.
// Repeats every 256 units; integer lattice points give exactly 0.5. Uses no C library maths beyond
// floor, so it gives the same values everywhere.

namespace Kit::Mathf {

float PerlinNoise(float x, float y);

}  // namespace Kit::Mathf
