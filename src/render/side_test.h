#pragma once
// Which side of a segment's line the viewer is on. The products are exact in 64 bits, so the
// answer holds for every pair of 32-bit coordinate differences.
#include <cstdint>

#include "numerics.h"
#include "seg.h"

namespace render {

struct TSideProducts {
  int64_t Lhs, Rhs;  // (Y1 - Y2)(X1 - PlayerX) and (X1 - X2)(Y1 - PlayerY)
  bool Front() const { return Lhs > Rhs; }
  bool OnLine() const { return Lhs == Rhs; }
};

inline TSideProducts SideProducts(const TSeg& s, int32_t playerX, int32_t playerY) {
  return {int64_t{Sub32(s.Y1, s.Y2)} * Sub32(s.X1, playerX), int64_t{Sub32(s.X1, s.X2)} * Sub32(s.Y1, playerY)};
}

}  // namespace render
