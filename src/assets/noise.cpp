/*
 * Turns integer positions and a seed into repeatable values: ValueNoise draws its lattice corners
 * through HashBelow, which reduces Hash, and nothing is kept between calls.
 */
#include "noise.h"

uint32_t Hash(int32_t a, int32_t b, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(a) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(b) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

int HashBelow(int32_t a, int32_t b, uint32_t seed, int n) {
  return static_cast<int>(Hash(a, b, seed) % static_cast<uint32_t>(n));
}

int ValueNoise(int x, int y, int cell, int period, uint32_t seed) {
  const int cells = period / cell;
  const int cx = Wrap(x, period) / cell, cy = Wrap(y, period) / cell;
  const int fx = Wrap(x, period) % cell, fy = Wrap(y, period) % cell;
  // The modulo closes the seam: with period 64 and cell 16, the corner right of cell 3 is number 4
  // % 4 = 0.
  auto corner = [&](int i, int j) { return HashBelow((cx + i) % cells, (cy + j) % cells, seed, 256); };
  const int top = corner(0, 0) * (cell - fx) + corner(1, 0) * fx;
  const int bottom = corner(0, 1) * (cell - fx) + corner(1, 1) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}
