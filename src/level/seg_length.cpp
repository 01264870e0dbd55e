/*
 * Measures a record in floating point and narrows the result to 32 bits only once it is known to
 * fit.
 */
#include "seg_length.h"

#include <cmath>

TExtended RoundedSegmentLength(const TSeg& s) {
  // Subtracting as unsigned makes the wrap well defined, where signed overflow would not be.
  const auto dx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.X2) - static_cast<uint32_t>(s.X1)));
  const auto dy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.Y2) - static_cast<uint32_t>(s.Y1)));
  const TExtended ldx = dx, ldy = dy;
  using std::nearbyint, std::sqrt;
  return nearbyint(sqrt(ldx * ldx + ldy * ldy));
}

std::optional<int32_t> LoaderSegmentLength(const TSeg& s) {
  const TExtended length = RoundedSegmentLength(s);
  if (!(length <= TExtended(2147483647))) return std::nullopt;
  return static_cast<int32_t>(length);
}
