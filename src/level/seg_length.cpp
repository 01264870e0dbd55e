#include "seg_length.h"

#include <cmath>

long double RoundedSegmentLength(const TSeg& s) {
  const auto dx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.X2) - static_cast<uint32_t>(s.X1)));
  const auto dy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.Y2) - static_cast<uint32_t>(s.Y1)));
  const long double ldx = dx, ldy = dy;
  return std::nearbyint(std::sqrt(ldx * ldx + ldy * ldy));
}

std::optional<int32_t> LoaderSegmentLength(const TSeg& s) {
  const long double length = RoundedSegmentLength(s);
  if (!(length <= 2147483647.0L)) return std::nullopt;
  return static_cast<int32_t>(length);
}
