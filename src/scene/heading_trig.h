#pragma once
// The sines and cosines of the 256 headings (128 steps per full turn), read from a table so
// that every platform uses the same bits whatever its maths library or its long double.
#include <cfloat>
#include <cstdint>

struct THeadingTrig {
  // The renderer's: the cosine and sine of the angle taken with a 64-bit significand, rounded
  // to float.
  float Cos = 0, Sin = 0;
  // Navigation's: the double sine and cosine of the double angle.
  double MoveSin = 0, MoveCos = 0;
};

const THeadingTrig& HeadingTrig(uint8_t heading);

#if LDBL_MANT_DIG == 64
// The table's entry computed afresh, with long double and the maths library: what the table
// was generated from and is checked against.
THeadingTrig ComputeHeadingTrig(uint8_t heading);
#endif
