#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Exact integer geometry on map points. Coordinates stay within -65534..65534 (doubled map
// coordinates included), so every cross product fits 64 bits with room to spare.
struct TPoint {
  int64_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Twice the signed area of the triangle a, b, c: positive when c lies left of a->b.
inline int64_t Cross(TPoint a, TPoint b, TPoint c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

inline int Sign(int64_t v) { return (v > 0) - (v < 0); }

// The renderer's side value: positive exactly when p lies on the front (right-hand) side of
// the directed line a->b. The same comparison as the walk's, but without 32-bit limits.
inline int64_t FrontSide(TPoint a, TPoint b, TPoint p) {
  return (a.Y - b.Y) * (a.X - p.X) - (a.X - b.X) * (a.Y - p.Y);
}

// p on the closed segment a-b, given that a, b, p are collinear.
inline bool WithinBox(TPoint a, TPoint b, TPoint p) {
  return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
         p.Y <= std::max(a.Y, b.Y);
}

// How two closed segments meet.
enum class TMeet {
  Apart,     // no common point
  Touch,     // exactly one common point, where at least one of them ends
  Cross,     // one common point inside both
  Overlap,   // collinear with a common piece of positive length
};

inline TMeet Meet(TPoint a, TPoint b, TPoint c, TPoint d) {
  const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d));
  const int o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
  if (o1 == 0 && o2 == 0) {
    // Collinear: compare the projections on the longer axis of a-b.
    const bool alongX = std::abs(b.X - a.X) >= std::abs(b.Y - a.Y);
    auto key = [&](TPoint p) { return alongX ? p.X : p.Y; };
    const int64_t lo = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
    const int64_t hi = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
    if (hi > lo) return TMeet::Overlap;
    return hi == lo ? TMeet::Touch : TMeet::Apart;
  }
  if (o1 * o2 < 0 && o3 * o4 < 0) return TMeet::Cross;
  if ((o1 == 0 && WithinBox(a, b, c)) || (o2 == 0 && WithinBox(a, b, d)) ||
      (o3 == 0 && WithinBox(c, d, a)) || (o4 == 0 && WithinBox(c, d, b)))
    return TMeet::Touch;
  return TMeet::Apart;
}

// Where p lies against a closed polygon: -1 outside, 0 on its boundary, 1 inside.
inline int Locate(const std::vector<TPoint>& polygon, TPoint p) {
  bool inside = false;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint a = polygon[i], b = polygon[(i + 1) % n];
    if (Cross(a, b, p) == 0 && WithinBox(a, b, p)) return 0;
    // Half-open rule on Y so that a vertex on the ray is counted once.
    if ((a.Y > p.Y) != (b.Y > p.Y)) {
      const int64_t c = Cross(a, b, p);
      if ((c > 0) == (b.Y > a.Y)) inside = !inside;
    }
  }
  return inside ? 1 : -1;
}

// Twice the signed area: positive for a counter-clockwise polygon (Y up).
inline int64_t DoubleArea(const std::vector<TPoint>& polygon) {
  int64_t sum = 0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint a = polygon[i], b = polygon[(i + 1) % n];
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}
