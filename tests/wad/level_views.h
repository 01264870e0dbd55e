#pragma once
// An imported level loaded the way the viewer loads it, and frames from views inside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dib256.h"
#include "wad_map.h"
#include "world.h"

namespace wad_test {

// Runs the viewer's start-up in `dir` (the level1.bsp there) and returns to the old directory.
// Raises what the start-up raises.
void StartUpIn(const std::filesystem::path& dir, TWorld& world);

struct TView {
  int32_t X, Y, EyeZ;
  uint8_t Heading;
  int32_t Shift;
  std::string Text() const;
};

// Views at random points inside sectors with room to stand (on no line), the eye between floor
// and ceiling.
std::vector<TView> RandomViews(const TWadMap& map, int count, uint32_t seed);

// Two 640 x 400 frame buffers, one filled with 0 and one with 255 before each frame.
class TFramePair {
 public:
  TFramePair();
  // Renders the view into both; returns the pixels the frame left unwritten (where they differ).
  int Unwritten(TWorld& world, const TView& view);
  // Picture pixel (x, y) of the last frame, row 0 at the top.
  uint8_t Pixel(int32_t x, int32_t y) const;

 private:
  TDIB256 zeros_, ones_;
};

// A directory of its own under the system's temporary directory, removed at the end.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace wad_test
