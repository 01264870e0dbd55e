#pragma once
// Headless playback of recorded walks: one frame per pass.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "walk_file.h"
#include "scene.h"

// Reads a walk (throwing EWalkError, so that a malformed walk plays nothing) and warns on
// `warnings` when it was recorded on a level file of another name.
TWalk LoadWalkFor(const std::string& file, const TScene& scene, std::ostream& warnings);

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
