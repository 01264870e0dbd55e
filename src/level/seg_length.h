#pragma once
#include <optional>

#include "extended.h"
#include "seg.h"

// A segment's length rounded to nearest, ties to even: the coordinate differences wrap at 32
// bits and are taken as floats, the root is taken with a 64-bit significand. The result may
// not fit 32 bits; the loader refuses such a length.
TExtended RoundedSegmentLength(const TSeg& s);

// The record's Length as the loader sets it: RoundedSegmentLength, or nothing when that does
// not fit a 32-bit signed integer.
std::optional<int32_t> LoaderSegmentLength(const TSeg& s);
