#include "extended.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace {

using U128 = unsigned __int128;

int BitLength(U128 m) {
  const auto high = static_cast<uint64_t>(m >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<uint64_t>(m));
}

// The whole square root of n, rounded down.
uint64_t FloorSqrt(U128 n) {
  // The double root is within 2^13 of the true one, so this start lies above it, and Newton's
  // steps from above fall to the floor of the root.
  const double estimate = std::sqrt(static_cast<double>(n));
  U128 x = estimate >= 0x1p64 - 0x1p13 ? ~uint64_t{0} : static_cast<uint64_t>(estimate) + (uint64_t{1} << 13);
  for (;;) {
    const U128 y = (x + n / x) / 2;
    if (y >= x) break;
    x = y;
  }
  while (x * x > n) --x;
  while (x < ~uint64_t{0} && (x + 1) * (x + 1) <= n) ++x;
  return static_cast<uint64_t>(x);
}

}  // namespace

TSoftExtended TSoftExtended::Round(bool negative, int32_t exp2, U128 m, bool sticky) {
  TSoftExtended r;
  r.Neg_ = negative;
  if (m == 0) return r;
  const int length = BitLength(m);
  if (length <= 64) {
    if (sticky) throw std::logic_error("TSoftExtended::Round: too few bits before the sticky bit");
    r.Sig_ = static_cast<uint64_t>(m) << (64 - length);
    r.Exp_ = exp2 + length - 1;
    r.Neg_ = negative;
    return r;
  }
  const int shift = length - 64;
  U128 keep = m >> shift;
  const U128 rest = m & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (keep & 1) != 0))) ++keep;
  int32_t exp = exp2 + length - 1;
  if (keep >> 64 != 0) {
    keep >>= 1;
    ++exp;
  }
  r.Sig_ = static_cast<uint64_t>(keep);
  r.Exp_ = exp;
  r.Neg_ = negative;
  return r;
}

// Read from the double's fields: the light table converts millions of values.
TSoftExtended::TSoftExtended(double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  const auto field = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field == 0x7FF) throw std::domain_error("TSoftExtended: no finite value");
  const bool negative = (bits >> 63) != 0;
  if (field == 0) {
    *this = Round(negative, -1074, fraction, false);  // zero or subnormal
    return;
  }
  Neg_ = negative;
  Exp_ = field - 1023;
  Sig_ = (fraction | uint64_t{1} << 52) << 11;
}

void TSoftExtended::RoundTo(int bits, uint64_t& sig, int32_t& exp2) const {
  const int shift = 64 - bits;
  uint64_t keep = Sig_ >> shift;
  const uint64_t rest = Sig_ & ((uint64_t{1} << shift) - 1), half = uint64_t{1} << (shift - 1);
  exp2 = Exp_ - (bits - 1);
  if (rest > half || (rest == half && (keep & 1) != 0)) ++keep;
  if (keep >> bits != 0) {
    keep >>= 1;
    ++exp2;
  }
  sig = keep;
}

// Both conversions round the 64-bit significand once, to 53 or 24 bits; the values the code
// converts lie in the normal range of the narrower type.
template <class T>
T TSoftExtended::Narrowed() const {
  if (Sig_ == 0) return Neg_ ? -T(0) : T(0);
  uint64_t sig;
  int32_t exp2;
  RoundTo(std::numeric_limits<T>::digits, sig, exp2);
  const T v = std::ldexp(static_cast<T>(sig), exp2);
  return Neg_ ? -v : v;
}

TSoftExtended::operator double() const { return Narrowed<double>(); }
TSoftExtended::operator float() const { return Narrowed<float>(); }

TSoftExtended::operator int64_t() const {
  if (Sig_ == 0 || Exp_ < 0) return 0;
  if (Exp_ > 63 || (Exp_ == 63 && !(Neg_ && Sig_ == uint64_t{1} << 63)))
    throw std::domain_error("TSoftExtended: outside the 64-bit integers");
  const uint64_t magnitude = Sig_ >> (63 - Exp_);
  return Neg_ ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Both significands move 62 bits up so that the sum has room for a carry and the shifted-out
// part of the smaller one survives as the sticky bit; a difference that was not exact is one
// below the exact difference of the kept bits, with the sticky bit standing for the rest.
TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b) {
  if (a.Sig_ == 0 && b.Sig_ == 0) return a.Neg_ && b.Neg_ ? a : TSoftExtended{};
  if (b.Sig_ == 0) return a;
  if (a.Sig_ == 0) return b;
  const bool aLarger = a.Exp_ > b.Exp_ || (a.Exp_ == b.Exp_ && a.Sig_ >= b.Sig_);
  const TSoftExtended& big = aLarger ? a : b;
  const TSoftExtended& small = aLarger ? b : a;
  const int64_t gap = int64_t{big.Exp_} - small.Exp_;
  const U128 mb = U128{big.Sig_} << 62;
  U128 ms = 0;
  bool sticky = false;
  if (gap < 126) {
    const U128 full = U128{small.Sig_} << 62;
    ms = full >> gap;
    sticky = (ms << gap) != full;
  } else {
    sticky = true;
  }
  const int32_t exp2 = big.Exp_ - 63 - 62;
  if (big.Neg_ == small.Neg_) return TSoftExtended::Round(big.Neg_, exp2, mb + ms, sticky);
  const U128 difference = mb - ms - (sticky ? 1 : 0);
  if (difference == 0) return {};  // an exact cancellation is +0
  return TSoftExtended::Round(big.Neg_, exp2, difference, sticky);
}

TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b) {
  if (a.Sig_ == 0 || b.Sig_ == 0) return TSoftExtended::Round(a.Neg_ != b.Neg_, 0, 0, false);
  return TSoftExtended::Round(a.Neg_ != b.Neg_, a.Exp_ + b.Exp_ - 126, U128{a.Sig_} * b.Sig_, false);
}

// The quotient to 72 or 73 bits in two steps of long division, its remainder as the sticky bit.
TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b) {
  if (b.Sig_ == 0) throw std::domain_error("TSoftExtended: division by zero");
  if (a.Sig_ == 0) return TSoftExtended::Round(a.Neg_ != b.Neg_, 0, 0, false);
  const U128 n = U128{a.Sig_} << 64;
  const U128 q1 = n / b.Sig_, r1 = n % b.Sig_;
  const U128 q2 = (r1 << 8) / b.Sig_, r2 = (r1 << 8) % b.Sig_;
  return TSoftExtended::Round(a.Neg_ != b.Neg_, a.Exp_ - b.Exp_ - 64 - 8, (q1 << 8) | q2, r2 != 0);
}

// With an even exponent below the significand, the root is that of a 127- or 128-bit
// integer, whose floor has exactly 64 bits; the root is never halfway between two integers,
// so it rounds up exactly when the remainder exceeds the floor.
TSoftExtended sqrt(const TSoftExtended& x) {
  if (x.Sig_ == 0) return x;
  if (x.Neg_) throw std::domain_error("TSoftExtended: root of a negative number");
  const int32_t e = x.Exp_ - 63;
  const bool even = (e & 1) == 0;
  const U128 n = U128{x.Sig_} << (even ? 64 : 63);
  const int32_t half = (even ? e - 64 : e - 63) / 2;
  const uint64_t q = FloorSqrt(n);
  const U128 remainder = n - U128{q} * q;
  return TSoftExtended::Round(false, half, U128{q} + (remainder > q ? 1 : 0), false);
}

TSoftExtended nearbyint(const TSoftExtended& x) {
  if (x.Sig_ == 0 || x.Exp_ >= 63) return x;
  if (x.Exp_ < -1) return TSoftExtended::Round(x.Neg_, 0, 0, false);
  const int fraction = 63 - x.Exp_;  // 1 .. 64 bits below the units
  const U128 m = x.Sig_;
  U128 whole = m >> fraction;
  const U128 rest = m & ((U128{1} << fraction) - 1), half = U128{1} << (fraction - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  return TSoftExtended::Round(x.Neg_, 0, whole, false);
}

int TSoftExtended::Compare(const TSoftExtended& a, const TSoftExtended& b) {
  if (a.Sig_ == 0 && b.Sig_ == 0) return 0;
  if (a.Sig_ == 0) return b.Neg_ ? 1 : -1;
  if (b.Sig_ == 0) return a.Neg_ ? -1 : 1;
  if (a.Neg_ != b.Neg_) return a.Neg_ ? -1 : 1;
  int magnitude = 0;
  if (a.Exp_ != b.Exp_)
    magnitude = a.Exp_ < b.Exp_ ? -1 : 1;
  else if (a.Sig_ != b.Sig_)
    magnitude = a.Sig_ < b.Sig_ ? -1 : 1;
  return a.Neg_ ? -magnitude : magnitude;
}
