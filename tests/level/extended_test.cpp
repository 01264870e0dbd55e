// The soft extended type against the hardware's long double: every operation on random
// operands, with full 64-bit significands and the ties and cancellations where rounding errs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

#include "extended.h"

#if LDBL_MANT_DIG == 64

namespace {

// The same value in both types, made from a significand and an exponent.
struct TPair {
  long double Hard;
  TSoftExtended Soft;
};

TPair Make(bool negative, uint64_t sig, int32_t exp2) {
  long double hard = std::ldexp(static_cast<long double>(sig), exp2);
  if (negative) hard = -hard;
  return {hard, TSoftExtended::Round(negative, exp2, sig, false)};
}

// The bits of a long double: sign, exponent and significand of the 80-bit format.
bool SameBits(long double hard, const TSoftExtended& soft) {
  if (hard == 0) return soft.Significand() == 0 && soft.Negative() == std::signbit(hard);
  int exp = 0;
  const long double fraction = std::frexp(std::fabs(hard), &exp);
  const auto sig = static_cast<uint64_t>(std::ldexp(fraction, 64));
  return soft.Negative() == std::signbit(hard) && soft.Exponent() == exp - 1 && soft.Significand() == sig;
}

class TOperands {
 public:
  explicit TOperands(uint64_t seed) : Random_(seed) {}

  // Mostly full significands over a few exponent ranges, sometimes short ones (integers and
  // floats as the code has them), sometimes a neighbour of the last value (for cancellation).
  TPair Next() {
    const uint64_t kind = Random_() % 8;
    const bool negative = Random_() % 3 == 0;
    TPair p;
    if (kind < 4) {
      p = Make(negative, Random_() | (uint64_t{1} << 63), static_cast<int32_t>(Random_() % 140) - 100);
    } else if (kind < 6) {
      p = Make(negative, Random_() >> (Random_() % 64), static_cast<int32_t>(Random_() % 20) - 10);
    } else if (kind == 6) {
      const auto f = static_cast<float>(static_cast<double>(Random_() >> 11) * 0x1p-53 * 64);
      p = {f, TSoftExtended(f)};
    } else {
      p = Make(!Last_.Soft.Negative(), Last_.Soft.Significand() + (Random_() % 5), Last_.Soft.Exponent() - 63);
      if (Last_.Soft.Significand() == 0) p = Make(false, 1, 0);
    }
    Last_ = p;
    return p;
  }

  std::mt19937_64& Random() { return Random_; }

 private:
  std::mt19937_64 Random_;
  TPair Last_ = Make(false, 1, 0);
};

constexpr int kTrials = 400000;

TEST(SoftExtended, ArithmeticMatchesLongDouble) {
  TOperands ops(20240917);
  for (int i = 0; i < kTrials; ++i) {
    const TPair a = ops.Next(), b = ops.Next();
    ASSERT_TRUE(SameBits(a.Hard + b.Hard, a.Soft + b.Soft)) << static_cast<double>(a.Hard) << " + " << static_cast<double>(b.Hard);
    ASSERT_TRUE(SameBits(a.Hard - b.Hard, a.Soft - b.Soft)) << static_cast<double>(a.Hard) << " - " << static_cast<double>(b.Hard);
    ASSERT_TRUE(SameBits(a.Hard * b.Hard, a.Soft * b.Soft)) << static_cast<double>(a.Hard) << " * " << static_cast<double>(b.Hard);
    if (b.Hard != 0) {
      ASSERT_TRUE(SameBits(a.Hard / b.Hard, a.Soft / b.Soft)) << static_cast<double>(a.Hard) << " / " << static_cast<double>(b.Hard);
    }
    ASSERT_EQ(a.Hard < b.Hard, a.Soft < b.Soft);
    ASSERT_EQ(a.Hard == b.Hard, a.Soft == b.Soft);
    ASSERT_EQ(a.Hard <= b.Hard, a.Soft <= b.Soft);
  }
}

TEST(SoftExtended, RootsRoundingAndConversionsMatchLongDouble) {
  TOperands ops(77);
  for (int i = 0; i < kTrials; ++i) {
    const TPair a = ops.Next();
    const long double magnitude = std::fabs(a.Hard);
    ASSERT_TRUE(SameBits(std::sqrt(magnitude), sqrt(abs(a.Soft)))) << static_cast<double>(magnitude);
    ASSERT_TRUE(SameBits(std::nearbyint(a.Hard), nearbyint(a.Soft))) << static_cast<double>(a.Hard);
    const double d = static_cast<double>(a.Hard), ds = static_cast<double>(a.Soft);
    ASSERT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(ds));
    const float f = static_cast<float>(a.Hard), fs = static_cast<float>(a.Soft);
    ASSERT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(fs));
    if (magnitude < 0x1p62L) {
      ASSERT_EQ(static_cast<int64_t>(a.Hard), static_cast<int64_t>(a.Soft));
    }
  }
}

// Halfway cases: a root, a sum and a conversion that land exactly between two neighbours.
TEST(SoftExtended, TiesGoToEven) {
  struct TCase {
    uint64_t Sig;
    int32_t Exp;
  };
  for (const TCase c : {TCase{(uint64_t{1} << 63) + 1, 1}, TCase{(uint64_t{1} << 63) + 3, -1}, TCase{~uint64_t{0}, 0},
                        TCase{(uint64_t{1} << 53) + 1, 0}, TCase{5, -1}, TCase{7, -1}, TCase{3, -1}}) {
    const TPair a = Make(false, c.Sig, c.Exp), half = Make(false, 1, c.Exp - 1);
    EXPECT_TRUE(SameBits(a.Hard + half.Hard, a.Soft + half.Soft)) << c.Sig;
    EXPECT_TRUE(SameBits(std::nearbyint(a.Hard), nearbyint(a.Soft))) << c.Sig;
    EXPECT_EQ(static_cast<double>(a.Hard), static_cast<double>(a.Soft)) << c.Sig;
    EXPECT_EQ(static_cast<float>(a.Hard), static_cast<float>(a.Soft)) << c.Sig;
  }
}

// The builder's hypotenuses: glibc's long double hypot, the same steps on long double, and
// the same steps on the soft type, for lattice points, differences and fractions.
TEST(SoftExtended, HypotMatchesTheLibrary) {
  TOperands ops(5);
  std::mt19937_64& random = ops.Random();
  for (int i = 0; i < kTrials; ++i) {
    TPair a, b;
    if (i % 2 == 0) {
      const auto x = static_cast<int64_t>(random() % 131072) - 65536, y = static_cast<int64_t>(random() % 131072) - 65536;
      a = {static_cast<long double>(x), TSoftExtended(x)};
      b = {static_cast<long double>(y), TSoftExtended(y)};
    } else {
      a = ops.Next();
      b = ops.Next();
    }
    const long double library = std::hypot(a.Hard, b.Hard);
    ASSERT_EQ(library, LibraryHypot(a.Hard, b.Hard, 0x1p-65L)) << static_cast<double>(a.Hard) << ", " << static_cast<double>(b.Hard);
    ASSERT_TRUE(SameBits(library, LibraryHypot(a.Soft, b.Soft, TSoftExtended(kExtendedTiny))))
        << static_cast<double>(a.Hard) << ", " << static_cast<double>(b.Hard);
    // And in double, as walk mode and the importer take it.
    const double x = static_cast<double>(a.Hard), y = static_cast<double>(b.Hard);
    ASSERT_EQ(std::bit_cast<uint64_t>(std::hypot(x, y)), std::bit_cast<uint64_t>(LibraryHypot(x, y, kDoubleTiny)))
        << x << ", " << y;
  }
}

TEST(SoftExtended, RefusesWhatHasNoFiniteValue) {
  EXPECT_THROW(TSoftExtended(1) / TSoftExtended(0), std::domain_error);
  EXPECT_THROW(sqrt(TSoftExtended(-2)), std::domain_error);
  const double infinite = HUGE_VAL;
  EXPECT_THROW(TSoftExtended{infinite}, std::domain_error);
  EXPECT_THROW(static_cast<int64_t>(TSoftExtended(0x1p70)), std::domain_error);
}

}  // namespace

#endif
