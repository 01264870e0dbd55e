/*
 * Turns the edges of a map's sectors into wall records. A first pass files every edge under its
 * two end points in order; a second looks up each edge reversed to find the sector behind it. The
 * heights of the two sectors then decide between a solid wall, an opening and no record from this
 * side.
 */
#include "wall_records.h"

#include <algorithm>
#include <map>

namespace {

struct TEdgeOwner {
  int Sector;
  int Loop;
  int Index;
};

using TDirectedEdge = std::pair<std::pair<int64_t, int64_t>, std::pair<int64_t, int64_t>>;

TDirectedEdge Directed(TPoint a, TPoint b) { return {{a.X, a.Y}, {b.X, b.Y}}; }

TSeg SolidWall(TPoint a, TPoint b, const TSector& s, const TEdgeStyle& style) {
  TSeg r{};
  r.X1 = static_cast<int32_t>(a.X), r.Y1 = static_cast<int32_t>(a.Y);
  r.X2 = static_cast<int32_t>(b.X), r.Y2 = static_cast<int32_t>(b.Y);
  r.FrontFloor = s.Floor, r.FrontCeiling = s.Ceiling;
  // Floor and ceiling behind are the same height, so no opening is left.
  r.BackFloor = r.BackCeiling = s.Floor;
  r.WallTex = style.WallTex;
  r.FrontFloorTex = r.BackFloorTex = s.FloorTex;
  r.FrontCeilTex = r.BackCeilTex = s.CeilTex;
  r.TexX = style.TexX, r.TexY = style.TexY;
  return r;
}

TSeg Opening(TPoint a, TPoint b, const TSector& s, const TSector& behind, const TEdgeStyle& style) {
  // Starts as a solid wall and replaces only what lies behind; the front and the style stay.
  TSeg r = SolidWall(a, b, s, style);
  r.BackFloor = behind.Floor, r.BackCeiling = behind.Ceiling;
  r.BackFloorTex = behind.FloorTex, r.BackCeilTex = behind.CeilTex;
  return r;
}

// Whether a viewer in `s` sees a lower or an upper wall on an edge shared with `behind`.
bool SeesWall(const TSector& s, const TSector& behind) {
  return behind.Floor > s.Floor || behind.Ceiling < s.Ceiling;
}

}  // namespace

std::vector<TWallRecord> MakeWallRecords(const TMap& map) {
  std::map<TDirectedEdge, TEdgeOwner> owners;
  for (int s = 0; s < static_cast<int>(map.Sectors.size()); ++s)
    for (int l = 0; l < static_cast<int>(map.Sectors[s].Loops.size()); ++l) {
      const std::vector<TPoint>& pts = map.Sectors[s].Loops[l].Points;
      for (size_t i = 0; i < pts.size(); ++i)
        owners[Directed(pts[i], pts[(i + 1) % pts.size()])] = {s, l, static_cast<int>(i)};
    }

  std::vector<TWallRecord> walls;
  for (int s = 0; s < static_cast<int>(map.Sectors.size()); ++s) {
    const TSector& sector = map.Sectors[s];
    for (const TLoop& loop : sector.Loops) {
      const size_t n = loop.Points.size();
      for (size_t i = 0; i < n; ++i) {
        const TPoint a = loop.Points[i], b = loop.Points[(i + 1) % n];
        const auto twin = owners.find(Directed(b, a));
        TWallRecord w;
        w.Line = loop.Lines[i];
        if (twin == owners.end()) {
          w.Seg = SolidWall(a, b, sector, loop.Styles[i]);
        } else {
          const TSector& behind = map.Sectors[twin->second.Sector];
          // No gap is left when the higher floor reaches the lower ceiling: floors 0 and 64 with
          // ceilings 64 and 128 meet at 64. Each side then makes its own solid wall.
          if (std::max(sector.Floor, behind.Floor) >= std::min(sector.Ceiling, behind.Ceiling)) {
            w.Seg = SolidWall(a, b, sector, loop.Styles[i]);
          } else if (SeesWall(sector, behind) || (!SeesWall(behind, sector) && s < twin->second.Sector)) {
            // With floors 0 and 24 under equal ceilings, the sector at 0 sees the step and makes
            // the record, while the one at 24 makes none. If both see a wall, both make one;
            // between different sectors of equal heights, the lower index does.
            w.Seg = Opening(a, b, sector, behind, loop.Styles[i]);
          } else {
            continue;  // the record facing the other sector serves both sides
          }
        }
        // Taken before the push, so it is the record's own index.
        w.Origin = static_cast<int>(walls.size());
        walls.push_back(w);
      }
    }
  }
  return walls;
}
