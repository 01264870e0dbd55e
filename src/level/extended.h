#pragma once
// Arithmetic with a 64-bit significand, every operation rounded to nearest with ties to even:
// the long double of x86. Where long double has that format, TExtended is long double itself;
// elsewhere (WebAssembly, whose long double is a 113-bit software type) it is TSoftExtended,
// which gives the same bits from integer arithmetic, so that lengths, light tables and
// partition trees come out alike on every platform.
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

// A finite extended value: sign, exponent and a normalised 64-bit significand, the value being
// Sig * 2^(Exp - 63); zero has Sig 0 and keeps its sign, as IEEE zeros do. The exponent is not bounded, so scaling by a power of two
// is always exact; infinities and NaNs have no representation, and an operation that would
// make one (a division by zero, the root of a negative number) throws std::domain_error.
class TSoftExtended {
 public:
  constexpr TSoftExtended() = default;
  template <std::integral T>
  TSoftExtended(T v) : TSoftExtended(FromInteger(IsNegative(v), Magnitude(v))) {}
  TSoftExtended(double v);
  TSoftExtended(float v) : TSoftExtended(static_cast<double>(v)) {}

  explicit operator double() const;
  explicit operator float() const;
  // Truncates towards zero, as a conversion of long double does; the value must fit.
  explicit operator int64_t() const;
  explicit operator int32_t() const { return static_cast<int32_t>(static_cast<int64_t>(*this)); }

  friend TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator-(const TSoftExtended& a, const TSoftExtended& b) { return a + (-b); }
  friend TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b);
  TSoftExtended operator-() const {
    TSoftExtended r = *this;
    r.Neg_ = !Neg_;
    return r;
  }
  TSoftExtended& operator+=(const TSoftExtended& b) { return *this = *this + b; }
  TSoftExtended& operator-=(const TSoftExtended& b) { return *this = *this - b; }
  TSoftExtended& operator*=(const TSoftExtended& b) { return *this = *this * b; }
  TSoftExtended& operator/=(const TSoftExtended& b) { return *this = *this / b; }

  friend bool operator==(const TSoftExtended& a, const TSoftExtended& b) { return Compare(a, b) == 0; }
  friend bool operator<(const TSoftExtended& a, const TSoftExtended& b) { return Compare(a, b) < 0; }
  friend bool operator>(const TSoftExtended& a, const TSoftExtended& b) { return Compare(a, b) > 0; }
  friend bool operator<=(const TSoftExtended& a, const TSoftExtended& b) { return Compare(a, b) <= 0; }
  friend bool operator>=(const TSoftExtended& a, const TSoftExtended& b) { return Compare(a, b) >= 0; }

  friend TSoftExtended sqrt(const TSoftExtended& x);
  friend TSoftExtended nearbyint(const TSoftExtended& x);
  friend TSoftExtended abs(const TSoftExtended& x) { return x.Neg_ ? -x : x; }

  bool Negative() const { return Neg_; }
  int32_t Exponent() const { return Exp_; }
  uint64_t Significand() const { return Sig_; }

  // The value m * 2^exp2, plus something below m's lowest bit when `sticky`, rounded to a
  // 64-bit significand. A sticky m must have at least 66 significant bits.
  static TSoftExtended Round(bool negative, int32_t exp2, unsigned __int128 m, bool sticky);

 private:
  static TSoftExtended FromInteger(bool negative, uint64_t magnitude) { return Round(negative, 0, magnitude, false); }
  template <std::integral T>
  static constexpr bool IsNegative(T v) {
    if constexpr (std::is_signed_v<T>) return v < 0;
    return false;
  }
  template <std::integral T>
  static constexpr uint64_t Magnitude(T v) {
    return IsNegative(v) ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  }
  static int Compare(const TSoftExtended& a, const TSoftExtended& b);
  // The significand rounded to `bits` bits, and the exponent of its lowest bit.
  void RoundTo(int bits, uint64_t& sig, int32_t& exp2) const;
  template <class T>
  T Narrowed() const;

  bool Neg_ = false;
  int32_t Exp_ = 0;
  uint64_t Sig_ = 0;
};

// std::hypot as glibc computes it, of long double or double, for operands whose squares
// neither overflow nor underflow: the root of the sum of squares, corrected by one step that
// accounts for the rounding of the squares; a leg below `tiny` (a quarter of the format's
// epsilon) times the other adds nothing but rounding. Written for any type with the five
// rounded operations, so that another platform follows the library step by step.
template <class T>
T LibraryHypot(T x, T y, T tiny) {
  using std::abs;
  using std::sqrt;
  x = abs(x);
  y = abs(y);
  const T ax = x < y ? y : x, ay = x < y ? x : y;
  if (ay <= ax * tiny) return ax + ay;
  T h = sqrt(ax * ax + ay * ay), t1, t2;
  if (h <= T(2) * ay) {
    const T delta = h - ay;
    t1 = ax * (T(2) * delta - ax);
    t2 = (delta - T(2) * (ax - ay)) * delta;
  } else {
    const T delta = h - ax;
    t1 = T(2) * delta * (ax - T(2) * ay);
    t2 = (T(4) * delta - ay) * ay + delta * delta;
  }
  h -= (t1 + t2) / (T(2) * h);
  return h;
}

#if LDBL_MANT_DIG == 64
using TExtended = long double;
#else
using TExtended = TSoftExtended;
#endif

inline constexpr double kExtendedTiny = 0x1p-65, kDoubleTiny = 0x1p-54;

// The hypotenuse with a 64-bit significand: std::hypot on long double where that is the
// native format, the same steps on the soft type elsewhere.
inline TExtended Hypot(TExtended x, TExtended y) {
#if LDBL_MANT_DIG == 64
  return std::hypot(x, y);
#else
  return LibraryHypot(x, y, TExtended(kExtendedTiny));
#endif
}

// The hypotenuse in double: std::hypot with glibc, whose steps other C libraries do not take,
// and those steps elsewhere.
inline double Hypot(double x, double y) {
#ifdef __GLIBC__
  return std::hypot(x, y);
#else
  return LibraryHypot(x, y, kDoubleTiny);
#endif
}
