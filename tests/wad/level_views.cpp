/*
 * Helpers that the import tests share: they load a written level through the viewer's start-up,
 * pick viewpoints by rejection sampling over the map's bounding box, and compare texture offsets
 * of cut records with those of the walls they came from. StartUpIn changes the working directory
 * of the whole process while it runs, so nothing that relies on relative paths may run beside it.
 * A TTempDir must outlive the use of the files in it.
 */
#include "level_views.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "map_walls.h"

namespace wad_test {

std::shared_ptr<const TScene> StartUpIn(const std::filesystem::path& dir) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::shared_ptr<const TScene> scene;
  try {
    scene = StartUp({}).Scene;
  } catch (...) {
    std::filesystem::current_path(old);
    throw;
  }
  std::filesystem::current_path(old);
  return scene;
}

namespace {

// Whether (x, y) lies within `margin` of one of the map's lines. A cut off the integer grid
// may bend a wall by a unit or so, which puts a viewer right at the wall on its far side; and
// a player keeps 16 units from walls anyway.
bool NearALine(const TWadMap& map, double x, double y, double margin) {
  for (const TWadLine& l : map.Lines) {
    const TWadVertex &a = map.Vertices[l.V1], &b = map.Vertices[l.V2];
    const double ex = b.X - a.X, ey = b.Y - a.Y, length2 = ex * ex + ey * ey;
    // The nearest point of the line, as a fraction clamped to its ends: for (0, 0) to (10, 0) and
    // the point (13, 4), 1.3 becomes 1 and the distance is 5. A line of no length uses its first
    // vertex, which avoids dividing by zero.
    const double t = length2 > 0 ? std::clamp(((x - a.X) * ex + (y - a.Y) * ey) / length2, 0.0, 1.0) : 0.0;
    if (std::hypot(a.X + t * ex - x, a.Y + t * ey - y) < margin) return true;
  }
  return false;
}

}  // namespace

std::vector<TViewer> RandomViews(const TWadMap& map, int count, uint32_t seed) {
  std::mt19937 random(seed);
  int32_t lo[2] = {INT32_MAX, INT32_MAX}, hi[2] = {INT32_MIN, INT32_MIN};
  for (const TWadVertex& v : map.Vertices)
    lo[0] = std::min(lo[0], v.X), hi[0] = std::max(hi[0], v.X), lo[1] = std::min(lo[1], v.Y), hi[1] = std::max(hi[1], v.Y);
  std::vector<TViewer> views;
  for (int tries = 0; static_cast<int>(views.size()) < count; ++tries) {
    // Accepted points count as tries too; the limit ends the search in a map where hardly any
    // point qualifies.
    if (tries > 1000000) throw std::runtime_error("no room to stand in map " + map.Name);
    const int32_t x = std::uniform_int_distribution<int32_t>(lo[0], hi[0])(random);
    const int32_t y = std::uniform_int_distribution<int32_t>(lo[1], hi[1])(random);
    const int sector = SectorAt(map, x, y);
    if (sector < 0 || NearALine(map, x, y, kWallMargin)) continue;
    const TWadSector& s = map.Sectors[static_cast<size_t>(sector)];
    // The eye is drawn from floor + 1 to ceiling - 1, a range that is empty below a height of 2.
    if (s.Ceiling - s.Floor < 2) continue;
    views.push_back({x, y, std::uniform_int_distribution<int32_t>(s.Floor + 1, s.Ceiling - 1)(random),
                     static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)),
                     std::uniform_int_distribution<int32_t>(-120, 120)(random)});
  }
  return views;
}

std::vector<std::string> TexXBreaks(const TImport& import) {
  std::vector<std::string> breaks;
  const std::vector<TSeg>& segs = import.Level.Segs;
  for (size_t i = 0; i < segs.size(); ++i) {
    const TSeg& wall = import.Walls[static_cast<size_t>(import.Tree.Origin[i])].Seg;
    const double along = std::hypot(segs[i].X1 - wall.X1, segs[i].Y1 - wall.Y1);
    // A wall with TexX 16 from (0, 0) and a record starting at (3, 4) give 16 + 5 = 21.
    const auto expected = wall.TexX + static_cast<int32_t>(std::nearbyint(along));
    if (segs[i].TexX != expected)
      breaks.push_back("record " + std::to_string(i) + ": TexX " + std::to_string(segs[i].TexX) + ", not " + std::to_string(expected));
  }
  return breaks;
}

TTempDir::TTempDir() {
  // mkdtemp overwrites the six X in place, so it needs a buffer it may change.
  std::string templ = (std::filesystem::temp_directory_path() / "o2vrax-wad-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = templ;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace wad_test
