#pragma once
// Headless playback of recorded walks: one frame per pass.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "dib256.h"
#include "renderer.h"
#include "view_text.h"
#include "walk_file.h"
#include "world.h"

// The frame buffer as the window makes it: 640 x 400, all zero, the palette's 6-bit colours
// times 4.
void MakeFrameBuffer(const TWorld& world, TDIB256& dib);

// Reads a walk (throwing EWalkError, so that a malformed walk plays nothing) and warns on
// `warnings` when it was recorded on a level file of another name.
TWalk LoadWalkFor(const std::string& file, const TWorld& world, std::ostream& warnings);

// Draws the view into a buffer cleared to 0 first, so that the frame is the one a single
// --view gives, whatever was drawn before.
void RenderFreshFrame(TRenderer& renderer, TDIB256& dib, const TViewer& v);

// A file name pattern with exactly one integer conversion (%d, %05d, ...; %% for a percent
// sign). Throws std::invalid_argument saying what is wrong.
void CheckFramePattern(const std::string& pattern);
std::string FrameFileName(const std::string& pattern, int64_t index);

// Shows "label N/TOTAL" on a terminal, rewritten in place, and ends the line when done.
class TProgressLine {
 public:
  TProgressLine(std::string label, int64_t total);
  ~TProgressLine();
  void Update(int64_t done);

 private:
  std::string Label_;
  int64_t Total_;
  bool Terminal_;
  int64_t Shown_ = -1;
};

// Every pass to FrameFileName(pattern, pass index from 0) as an indexed PNG.
void WritePassPngs(const TWorld& world, const std::vector<TViewer>& passes, const std::string& pattern);
