#pragma once
#include <cstdint>

// Where a frame is seen from: position, eye height, heading (128 steps per full turn,
// arithmetic modulo 256) and the horizon's shift in screen rows.
struct TViewer {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t EyeZ = 0;
  uint8_t Heading = 0;
  int32_t HorizonShift = 0;
  bool operator==(const TViewer&) const = default;
};
