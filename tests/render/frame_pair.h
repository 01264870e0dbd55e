#pragma once
// Whole frames for tests of complete levels: two frame buffers that show which pixels a frame
// leaves unwritten.
#include <cstdint>
#include <string>

#include "dib256.h"
#include "scene.h"
#include "viewer.h"

// Two 640 x 400 frame buffers, one filled with 0 and one with 255 before each frame.
class TFramePair {
 public:
  TFramePair();
  // Renders the view into both; returns the pixels the frame left unwritten (where they differ).
  int Unwritten(const TScene& scene, const TViewer& viewer);
  // Picture pixel (x, y) of the last frame, row 0 at the top.
  uint8_t Pixel(int32_t x, int32_t y) const;
  TDIB256& Frame() { return zeros_; }

 private:
  TDIB256 zeros_, ones_;
};
