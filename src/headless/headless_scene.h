#pragma once
// A level opened once for programs that render many views of it: from a level directory, a
// level file, or a map of a WAD file made into a level on the way.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "map_png.h"
#include "space_at.h"
#include "view_render.h"
#include "scene.h"
#include "startup.h"

// A level that cannot be opened. The message names the file and says what is wrong, as the
// tools report it; Missing tells a path that does not exist from one that is wrong.
class EOpenError : public std::runtime_error {
 public:
  EOpenError(const std::string& message, bool missing) : std::runtime_error(message), Missing(missing) {}
  bool Missing;
};

// How a WAD's map is made into a level, as o2vrax-import's --iwad and --open-doors say.
struct TWadOpenOptions {
  std::string Iwad;        // a WAD to take the textures, flats, sprites and palette from that the WAD lacks
  bool OpenDoors = false;  // raise every door to 4 below the lowest ceiling beside it
};

class THeadlessScene {
 public:
  // Opens `path`: a level directory (its level1.bsp), a level file in its directory, or, when
  // `map` is given or the file is a WAD, that map of the WAD (its first without `map`), which
  // is imported as `wad` says into a temporary directory that is gone once the level is
  // loaded. Assets are read from the level's directory. Throws EOpenError.
  static std::unique_ptr<THeadlessScene> Open(const std::string& path, const std::string& map = "",
                                              const TWadOpenOptions& wad = {});

  const TScene& Scene() const { return *Scene_; }
  std::shared_ptr<const TScene> SharedScene() const { return Scene_; }
  // The level's start, the horizon unshifted.
  TViewer Start() const;

  // One view on this thread's renderer: TViewRenderer::Render. Calls must not overlap.
  void Render(const TViewer& viewer, const TViewOutput& out);
  // Many views on `jobs` threads of their own: RenderViews. Safe beside Render.
  void RenderMany(const std::vector<TViewer>& views, int jobs, const TViewOutput& out) const;

  // The viewer after one step: `forward` units along its heading and `strafe` to its right
  // (walls stopping it and the eye following the floor when `walk`, as in the window's walk
  // mode, which keeps the eye's height above the floor it starts on), then `turn` heading
  // steps. Fractions of a unit and of a step are rounded away.
  TViewer Step(const TViewer& from, double forward, double strafe, double turn, bool walk) const;

  std::optional<TSpace> SpaceAt(int32_t x, int32_t y) const;

 private:
  explicit THeadlessScene(std::shared_ptr<const TScene> scene);
  std::shared_ptr<const TScene> Scene_;
  TViewRenderer Renderer_;
};
