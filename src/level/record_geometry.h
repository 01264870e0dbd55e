#pragma once
// Exact side tests on the end points of level records. Coordinates are any 32-bit values, so
// differences take 33 bits and their products 66: every product is taken in 128 bits.
#include <cstdint>

#include "seg.h"

struct TRecordPoint {
  int64_t X = 0, Y = 0;
  friend bool operator==(const TRecordPoint&, const TRecordPoint&) = default;
  friend bool operator<(const TRecordPoint& a, const TRecordPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }
};

using TWide = __int128;

inline TRecordPoint StartOf(const TSeg& s) { return {s.X1, s.Y1}; }
inline TRecordPoint EndOf(const TSeg& s) { return {s.X2, s.Y2}; }

// Twice the signed area of the triangle a, b, c: positive when c lies left of a->b.
inline TWide Cross(TRecordPoint a, TRecordPoint b, TRecordPoint c) {
  return TWide{b.X - a.X} * (c.Y - a.Y) - TWide{b.Y - a.Y} * (c.X - a.X);
}
