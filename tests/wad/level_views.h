#pragma once
// An imported level loaded the way the viewer loads it, and frames from views inside it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame_pair.h"
#include "level_import.h"
#include "wad_map.h"
#include "startup.h"
#include "view_text.h"

namespace wad_test {

// Runs the viewer's start-up in `dir` (the level1.bsp there), returns to the old directory and
// gives the scene. Raises what the start-up raises.
std::shared_ptr<const TScene> StartUpIn(const std::filesystem::path& dir);

// Views at random points inside sectors with room to stand, at least kWallMargin from every line,
// the eye between floor and ceiling.
inline constexpr double kWallMargin = 4;
std::vector<TViewer> RandomViews(const TWadMap& map, int count, uint32_t seed);

// Records whose TexX is not their wall's TexX advanced by their distance from the wall's start,
// so that the texture would not run on across a cut: "record N: ..." for each.
std::vector<std::string> TexXBreaks(const TImport& import);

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
