#pragma once
// Whole frames for tests of complete levels: a view, and two frame buffers that show which
// pixels a frame leaves unwritten.
#include <cstdint>
#include <string>

#include "dib256.h"
#include "world.h"

struct TView {
  int32_t X, Y, EyeZ;
  uint8_t Heading;
  int32_t Shift;
  std::string Text() const;  // "X,Y,Z,HEADING,SHIFT", as o2vrax-render --view takes it
  void ApplyTo(TWorld& world) const;
};

// Two 640 x 400 frame buffers, one filled with 0 and one with 255 before each frame.
class TFramePair {
 public:
  TFramePair();
  // Renders the view into both; returns the pixels the frame left unwritten (where they differ).
  int Unwritten(TWorld& world, const TView& view);
  // Picture pixel (x, y) of the last frame, row 0 at the top.
  uint8_t Pixel(int32_t x, int32_t y) const;
  TDIB256& Frame() { return zeros_; }

 private:
  TDIB256 zeros_, ones_;
};
