#pragma once
#include <cstdint>

// Deterministic pseudo-random values: every value is a pure function of its position and a
// seed, so the pictures come out the same on every run and every machine.

// A well-mixed 32-bit hash of two coordinates and a seed.
uint32_t Hash(int32_t a, int32_t b, uint32_t seed);

// A value in 0 .. n - 1 from Hash.
int HashBelow(int32_t a, int32_t b, uint32_t seed, int n);

// Smooth value noise in 0..255: random values on a lattice of cell x cell pixels,
// interpolated bilinearly. The lattice repeats every `period` pixels (a multiple of cell),
// so a texture of that size tiles without seams.
int ValueNoise(int x, int y, int cell, int period, uint32_t seed);

// The non-negative remainder of a by b (b > 0).
inline int Wrap(int a, int b) { return ((a % b) + b) % b; }

// A small per-pixel variation in -amount .. +amount.
inline int Jitter(int x, int y, uint32_t seed, int amount) {
  return HashBelow(x, y, seed, 2 * amount + 1) - amount;
}
