#pragma once
// Number handling shared by the renderer stages. Every float field is stored rounded to
// single; right-hand sides are evaluated in double from the stored values; conversions to
// integers round to nearest with ties to even (the default rounding mode).
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace render {

inline float Single(double x) { return static_cast<float>(x); }

// A column or row bound x (an integer value, any size) clamped to 0..limit; NaN counts as 0.
// The test comes before the conversion, which would be undefined out of int32_t's range.
inline int32_t ScreenIndex(double x, int32_t limit) {
  if (!(x > 0)) return 0;
  return x < limit ? static_cast<int32_t>(x) : limit;
}

// 32-bit two's-complement arithmetic that wraps instead of overflowing.
inline int32_t Wrap32(uint32_t x) { return static_cast<int32_t>(x); }
inline int32_t Sub32(int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t Add32(int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t Neg32(int32_t a) { return Wrap32(0u - static_cast<uint32_t>(a)); }
inline int32_t Shl8(int32_t a) { return Wrap32(static_cast<uint32_t>(a) << 8); }

// Nearest integer, ties to even, for |x| < 2^51, without a library call (the default x86-64
// target has no rounding instruction, and std::nearbyint becomes a call). Adding 1.5 * 2^52
// moves x into the binade where the spacing of doubles is 1, so the addition itself rounds
// to an integer in the current rounding mode, ties to even (1.5 * 2^52 is even); taking the
// constant away again is exact.
inline constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
inline constexpr double kRoundingLimit = 2251799813685248.0;   // 2^51
inline int64_t NearestSmall(double x) {
  // Without fast-math options no compiler may fold the two operations into nothing.
  const double shifted = x + kRoundingShift;
  return static_cast<int64_t>(shifted - kRoundingShift);
}

// Screen rows and columns. Edges of a segment seen nearly edge-on can lie far outside the
// 32-bit range (or be NaN after an infinite step); they are saturated to +-2^30, where the
// clamping against the clip arrays takes over and no later difference of two rows can
// overflow. Results inside the range are the plain nearest integers.
inline constexpr double kRowLimit = 1073741824.0;  // 2^30
inline int32_t NearestRow(double x) {
  // One test for the usual case; NaN fails it and takes the saturating path.
  if (x >= -kRowLimit && x <= kRowLimit) return static_cast<int32_t>(NearestSmall(x));
  if (std::isnan(x)) return -static_cast<int32_t>(kRowLimit);
  return static_cast<int32_t>(x > 0 ? kRowLimit : -kRowLimit);
}

// The same for a float. SSE converts a float to the nearest int32 in the current rounding
// mode, ties to even by default, in one instruction; every float inside the 2^30 range is
// such an int32 away from its nearest integer, which is what the double path gives.
inline int32_t NearestRow(float x) {
#if defined(__SSE__)
  constexpr float kLimit = static_cast<float>(kRowLimit);
  if (x >= -kLimit && x <= kLimit) return _mm_cvtss_si32(_mm_set_ss(x));
#endif
  return NearestRow(static_cast<double>(x));
}

// Texture positions and steps keep only their low bits. The exact low 32 bits of the nearest
// integer are returned for every finite value (values in the 32-bit range are unchanged);
// non-finite values give 0.
inline uint32_t NearestLowBits(double x) {
  if (std::fabs(x) < kRoundingLimit) return static_cast<uint32_t>(NearestSmall(x));
  const double r = std::nearbyint(x);
  if (!std::isfinite(r)) return 0;
  if (std::fabs(r) < 9.0e15) return static_cast<uint32_t>(static_cast<int64_t>(r));
  const double m = std::fmod(r, 4294967296.0);  // exact
  return static_cast<uint32_t>(static_cast<int64_t>(m));
}
inline uint16_t NearestU16(double x) { return static_cast<uint16_t>(NearestLowBits(x)); }

// Shade level 0..254 of a quotient: nearest, clamped. NaN counts as below range.
inline constexpr int32_t kFullBrightness = 254;
inline int32_t ShadeLevel(double q) {
  if (!(q >= 0.0)) return 0;
  if (q > kFullBrightness) return kFullBrightness;
  return static_cast<int32_t>(NearestSmall(q));
}

// The shade offset of a side's light L (0..255, as a WAD sector's): 4L - 1020, 0 for full light.
// The offset is added to the distance shade, so a dark room is bright only close to the eye.
// Why 4 a step: at 2 levels a step, the distance shade 163840 / depth would keep every wall
// nearer than 400 units fully bright in a dim room; at 4 a corridor of light 128 darkens from
// about 250 units on.
inline constexpr int32_t ShadeOffset(int32_t light) { return 4 * light - 4 * 255; }

// The distance shade of a quotient before clamping: the nearest integer, ties to even, 0 for
// NaN and negatives, at most kRawShadeLimit (far beyond the brightest level any offset reaches).
inline constexpr int32_t kRawShadeLimit = 1 << 20;
inline int32_t RawShadeLevel(double q) {
  if (!(q >= 0.0)) return 0;
  if (q > kRawShadeLimit) return kRawShadeLimit;
  return static_cast<int32_t>(NearestSmall(q));
}

// A raw distance shade with a side's offset, clamped to 0..254. With offset 0 this is
// ShadeLevel of the same quotient.
inline int32_t LitShadeLevel(int32_t raw, int32_t offset) {
  const int32_t level = raw + offset;
  return level < 0 ? 0 : level > kFullBrightness ? kFullBrightness : level;
}

}  // namespace render
