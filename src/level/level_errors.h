#pragma once
#include <string>

#include "errors.h"

// The errors the loader refuses a level file with, beside the file layer's own.

// A segment length that does not fit a 32-bit integer.
class EInvalidOp : public EStartupError {
 public:
  EInvalidOp(const std::string& file, int record);
};

// A level the renderer could not walk safely: no records, bad slots, bad child links.
class EInvalidLevel : public EStartupError {
 public:
  EInvalidLevel(const std::string& file, const std::string& detail);
};
