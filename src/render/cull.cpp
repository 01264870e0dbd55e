// Which subtrees cannot draw anything in the frame, and the mirror of the open columns.
#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "renderer.h"

namespace {
// Whether any of the bits first..last (inclusive, 0..639) of the column mask whose word w is
// word(w) is set.
template <class TWord>
bool AnyBit(int32_t first, int32_t last, TWord word) {
  if (first > last) return false;
  const int32_t w0 = first >> 6, w1 = last >> 6;
  const uint64_t head = ~uint64_t{0} << (first & 63), tail = ~uint64_t{0} >> (63 - (last & 63));
  if (w0 == w1) return (word(w0) & head & tail) != 0;
  if (word(w0) & head) return true;
  for (int32_t w = w0 + 1; w < w1; ++w)
    if (word(w)) return true;
  return (word(w1) & tail) != 0;
}
bool AnySet(const uint64_t* mask, int32_t first, int32_t last) {
  return AnyBit(first, last, [mask](int32_t w) { return mask[w]; });
}
}  // namespace

void TRenderStages::MarkColumns(uint64_t* mask, int32_t first, int32_t end) {
  for (int32_t w = first >> 6; w <= (end - 1) >> 6; ++w) mask[w] |= ColumnBits(w, first, end - 1);
}

bool TRenderStages::AnyOpen(int32_t first, int32_t last) const { return AnySet(OpenMask, first, last); }
bool TRenderStages::AnyUnsettled(int32_t first, int32_t last) const { return AnySet(UnsettledMask, first, last); }
bool TRenderStages::AnyMid(int32_t first, int32_t last) const { return AnySet(MidMask, first, last); }

namespace {

// The corners of a box seen from the eye: the offsets (x0 or x1, y0 or y1) from the eye
// rotated by cosine c and sine s, x c - y s across and x s + y c in depth. Depths gives the
// least and greatest depth of the corners; Ratios, for use once every corner widened by the
// slack in both directions lies in front of the eye, the extreme ratios x / z of the widened
// corners (the least from the lower x over the depth that makes it least, the greatest alike).
struct TRange {
  double Low, High;
};

// The floor and the ceiling of a finite a below 2^52 in size, by truncation and a correction
// instead of the library's rounding. The ratios below are under 2^33 in size (32-bit offsets
// over depths above 0.5), so 320 times them is well inside the range.
int64_t Floor(double a) {
  const int64_t i = static_cast<int64_t>(a);
  return i - (a < static_cast<double>(i));
}
int64_t Ceil(double a) {
  const int64_t i = static_cast<int64_t>(a);
  return i + (a > static_cast<double>(i));
}
#if defined(__SSE2__) && defined(__x86_64__)
// Two corners in each pair of SSE2 lanes: the same products, sums and quotients as one corner
// at a time, with the divisions of two corners in one instruction.
class TBoxCorners {
 public:
  TBoxCorners(double x0, double x1, double y0, double y1, double c, double s) {
    const __m128d xs = _mm_set_pd(x1, x0), xc = _mm_mul_pd(xs, _mm_set1_pd(c)), xsn = _mm_mul_pd(xs, _mm_set1_pd(s));
    Vx[0] = _mm_sub_pd(xc, _mm_set1_pd(y0 * s));
    Vx[1] = _mm_sub_pd(xc, _mm_set1_pd(y1 * s));
    Vz[0] = _mm_add_pd(xsn, _mm_set1_pd(y0 * c));
    Vz[1] = _mm_add_pd(xsn, _mm_set1_pd(y1 * c));
  }
  TRange Depths() const { return {Lowest(_mm_min_pd(Vz[0], Vz[1])), Highest(_mm_max_pd(Vz[0], Vz[1]))}; }
  TRange Ratios(double slack) const {
    const __m128d sl = _mm_set1_pd(slack), zero = _mm_setzero_pd();
    __m128d least[2], greatest[2];
    for (int k = 0; k < 2; ++k) {
      const __m128d xl = _mm_sub_pd(Vx[k], sl), xh = _mm_add_pd(Vx[k], sl);
      const __m128d zl = _mm_sub_pd(Vz[k], sl), zh = _mm_add_pd(Vz[k], sl);
      least[k] = _mm_div_pd(xl, Select(_mm_cmpge_pd(xl, zero), zh, zl));
      greatest[k] = _mm_div_pd(xh, Select(_mm_cmpge_pd(xh, zero), zl, zh));
    }
    return {Lowest(_mm_min_pd(least[0], least[1])), Highest(_mm_max_pd(greatest[0], greatest[1]))};
  }

 private:
  static double Lowest(__m128d a) { return _mm_cvtsd_f64(_mm_min_sd(a, _mm_unpackhi_pd(a, a))); }
  static double Highest(__m128d a) { return _mm_cvtsd_f64(_mm_max_sd(a, _mm_unpackhi_pd(a, a))); }
  static __m128d Select(__m128d mask, __m128d a, __m128d b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }
  __m128d Vx[2], Vz[2];
};
#else
class TBoxCorners {
 public:
  TBoxCorners(double x0, double x1, double y0, double y1, double c, double s) {
    for (int k = 0; k < 4; ++k) {
      const double dx = k & 1 ? x1 : x0, dy = k >> 1 ? y1 : y0;
      Vx[k] = dx * c - dy * s;
      Vz[k] = dx * s + dy * c;
    }
  }
  TRange Depths() const {
    return {std::min(std::min(Vz[0], Vz[1]), std::min(Vz[2], Vz[3])), std::max(std::max(Vz[0], Vz[1]), std::max(Vz[2], Vz[3]))};
  }
  TRange Ratios(double slack) const {
    TRange r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int k = 0; k < 4; ++k) {
      const double xl = Vx[k] - slack, xh = Vx[k] + slack, zl = Vz[k] - slack, zh = Vz[k] + slack;
      r.Low = std::min(r.Low, xl / (xl >= 0 ? zh : zl));
      r.High = std::max(r.High, xh / (xh >= 0 ? zl : zh));
    }
    return r;
  }

 private:
  double Vx[4], Vz[4];
};
#endif

}  // namespace

// The set-ups rotate single-precision copies of each end's offsets from the viewer, so their
// view-space values differ from the exact ones by a few units in the 24th bit of the offsets.
// The test below works with the exact values of the box's corners widened by Slack, far more
// than that difference, so that whatever it calls hidden the set-ups would reject or confine
// to the columns it looked at.
bool TRenderStages::SubtreeHidden(int32_t Index) const {
  if (!Bounds->Valid()) return false;
  const TBox& b = Bounds->Box(Index);
  const int64_t x0 = int64_t{b.MinX} - Viewer.X, x1 = int64_t{b.MaxX} - Viewer.X;
  const int64_t y0 = int64_t{b.MinY} - Viewer.Y, y1 = int64_t{b.MaxY} - Viewer.Y;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (x0 < kMin || x1 > kMax || y0 < kMin || y1 > kMax) return false;  // the offsets would wrap

  const double c = CosA, s = SinA;
  const double slack = (static_cast<double>(std::max(-x0, x1)) + static_cast<double>(std::max(-y0, y1))) * 0x1p-20 + 0x1p-20;
  const TBoxCorners corners(static_cast<double>(x0), static_cast<double>(x1), static_cast<double>(y0),
                            static_cast<double>(y1), c, s);
  const TRange depth = corners.Depths();
  // Every end at or behind the eye plane: each set-up rejects its segment.
  if (depth.High + slack <= 0) return true;

  int32_t first = 0, last = kScreenWidth - 1;
  if (depth.Low - slack > 0.5) {
    // Wholly in front: every end projects between the extreme ratios of the widened corners.
    // Two columns more on each side cover the rounding of the projection and of the run ends.
    const TRange t = corners.Ratios(slack);
    const int64_t lo = Floor(t.Low * 320.0) - 2, hi = Ceil(t.High * 320.0) + 2;
    if (hi < -320 || lo >= 320) return true;
    first = static_cast<int32_t>(std::max<int64_t>(lo, -320)) + 320;
    last = static_cast<int32_t>(std::min<int64_t>(hi, 319)) + 320;
  }
  // An end at or behind the eye is drawn from a screen edge: any column may be reached. Its
  // pieces would be recorded in closed columns only, where they could hide no sprite that is not
  // hidden there already, unless a column is still unsettled. Both masks are looked at in one
  // pass over their words.
  if (!RecordPieces) return !AnyOpen(first, last);
  return !AnyBit(first, last, [this](int32_t w) { return OpenMask[w] | UnsettledMask[w]; });
}
