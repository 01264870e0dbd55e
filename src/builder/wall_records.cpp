/*
 * Turns the directed edges of sectors into wall records: an edge becomes a solid wall, an opening,
 * or nothing where the record made from its opposite side serves both. A map's loops are first
 * flattened by MapSectorsAndEdges into sector and edge lists, which the three-argument
 * MakeWallRecords checks before it indexes anything with them. Both of these functions key a table
 * by an edge's two ends in order, so a lookup with the ends swapped finds the sector on the other
 * side. Records come out in the order of the edges.
 */
#include "wall_records.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

using TDirectedEdge = std::pair<std::pair<int64_t, int64_t>, std::pair<int64_t, int64_t>>;

// The order of the ends matters: (0,0)-(64,0) and (64,0)-(0,0) are different keys, one for each
// side of a shared wall.
TDirectedEdge Directed(TPoint a, TPoint b) { return {{a.X, a.Y}, {b.X, b.Y}}; }

// The light field of a record side facing into s: its light and its sky marks.
int32_t LightField(const TBuilderSector& s) {
  return s.Light | (s.SkyCeiling ? kSkyCeiling : 0) | (s.SkyFloor ? kSkyFloor : 0);
}

bool HasMidTex(const TEdgeStyle& style) { return style.MidTex != kNoMidTex; }

TSeg SolidWall(const TBuilderEdge& e, const TBuilderSector& s) {
  TSeg r{};
  // CheckEdges has bounded both ends by now, so narrowing them to 32 bits loses nothing.
  r.X1 = static_cast<int32_t>(e.A.X), r.Y1 = static_cast<int32_t>(e.A.Y);
  r.X2 = static_cast<int32_t>(e.B.X), r.Y2 = static_cast<int32_t>(e.B.Y);
  r.FrontFloor = s.Floor, r.FrontCeiling = s.Ceiling;
  // The back is a space of no height at the front's floor: for a sector 0..128 it is 0..0, so the
  // full height counts as upper wall.
  r.BackFloor = r.BackCeiling = s.Floor;
  r.WallTex = e.Style.WallTex;
  r.FrontFloorTex = r.BackFloorTex = s.FloorTex;
  r.FrontCeilTex = r.BackCeilTex = s.CeilTex;
  r.TexX = e.Style.TexX, r.TexY = e.Style.TexY;
  r.FrontLight = r.BackLight = LightField(s);
  return r;
}

TSeg Opening(const TBuilderEdge& e, const TBuilderSector& s, const TBuilderSector& behind) {
  // Starting from the solid wall keeps the front, ends and texture offsets; the back fields are
  // then replaced by those of the sector behind.
  TSeg r = SolidWall(e, s);
  r.BackFloor = behind.Floor, r.BackCeiling = behind.Ceiling;
  r.BackFloorTex = behind.FloorTex, r.BackCeilTex = behind.CeilTex;
  r.BackLight = LightField(behind);
  if (HasMidTex(e.Style)) {
    r.MidTex = e.Style.MidTex;
    // Without a top of its own the middle texture hangs from the lower ceiling: 128 and 96 give
    // 96.
    r.MidTop = e.Style.MidTop.value_or(std::min(s.Ceiling, behind.Ceiling));
  }
  return r;
}

// Whether a viewer in `s` sees a lower or an upper wall on an edge shared with `behind`.
bool SeesWall(const TBuilderSector& s, const TBuilderSector& behind) {
  // Equal heights show no wall. With s at 0..128 and behind at 16..128 the answer is true, and
  // with the two swapped it is false.
  return behind.Floor > s.Floor || behind.Ceiling < s.Ceiling;
}

void CheckEdges(const std::vector<TBuilderSector>& sectors, const std::vector<TBuilderEdge>& edges,
                const std::string& file) {
  // Problems are gathered so that one error can report many. An edge can add three, so the list
  // may end at up to 27.
  std::vector<TMapProblem> problems;
  const auto sectorCount = static_cast<int>(sectors.size());
  auto inRange = [](TPoint p) { return std::max(std::llabs(p.X), std::llabs(p.Y)) <= kMapCoordLimit; };
  for (const TBuilderEdge& e : edges) {
    const std::string what = "edge " + PointText(e.A) + "-" + PointText(e.B);
    if (e.A == e.B) problems.push_back({e.Line, what + " has length 0"});
    if (!inRange(e.A) || !inRange(e.B))
      problems.push_back({e.Line, what + " leaves the coordinate range -32767..32767"});
    // Behind may be -1, for no sector; Sector may not.
    if (e.Sector < 0 || e.Sector >= sectorCount || e.Behind < -1 || e.Behind >= sectorCount)
      problems.push_back({e.Line, what + " names a sector that does not exist"});
    if (problems.size() >= 25) break;
  }
  if (!problems.empty()) throw EMapError(file, problems);
}

}  // namespace

std::vector<TWallRecord> MakeWallRecords(const std::vector<TBuilderSector>& sectors,
                                         const std::vector<TBuilderEdge>& edges, const std::string& file) {
  CheckEdges(sectors, edges, file);
  std::map<TDirectedEdge, int> owners;  // the sector of each listed side
  // If the same directed edge is listed twice, the later sector replaces the earlier one.
  for (const TBuilderEdge& e : edges) owners[Directed(e.A, e.B)] = e.Sector;

  std::vector<TWallRecord> walls;
  for (const TBuilderEdge& e : edges) {
    const TBuilderSector& sector = sectors[e.Sector];
    TWallRecord w;
    w.Line = e.Line;
    if (e.Behind < 0) {
      w.Seg = SolidWall(e, sector);
    } else {
      const TBuilderSector& behind = sectors[e.Behind];
      const auto twin = owners.find(Directed(e.B, e.A));
      // The reversed edge counts only if it belongs to the sector this edge names as Behind;
      // otherwise no record from there could stand in for this one.
      const bool twinListed = twin != owners.end() && twin->second == e.Behind;
      // The gap runs from the higher floor to the lower ceiling. Sectors 0..64 and 64..128 give 64
      // >= 64, hence a solid wall; the test is symmetric, so the other side gets one too.
      if (std::max(sector.Floor, behind.Floor) >= std::min(sector.Ceiling, behind.Ceiling)) {
        w.Seg = SolidWall(e, sector);
      } else if (!twinListed || SeesWall(sector, behind) || HasMidTex(e.Style) ||
                 (!SeesWall(behind, sector) && e.Sector < e.Behind)) {
        // With sector 0 at 0..128, sector 1 at 16..128 and no middle textures, side 0 sees the
        // step and gets the record, while side 1 is skipped. At equal heights the lower sector
        // number decides.
        w.Seg = Opening(e, sector, behind);
      } else {
        continue;  // the record facing the other sector serves both sides
      }
    }
    // Taken before the push, so it is the record's own index, and skipped edges leave no gaps.
    w.Origin = static_cast<int>(walls.size());
    walls.push_back(w);
  }
  return walls;
}

void MapSectorsAndEdges(const TMap& map, std::vector<TBuilderSector>& sectors, std::vector<TBuilderEdge>& edges) {
  // This table must be complete before the second pass, since an edge's twin may lie in a later
  // sector.
  std::map<TDirectedEdge, int> owners;
  for (int s = 0; s < static_cast<int>(map.Sectors.size()); ++s)
    for (const TLoop& loop : map.Sectors[s].Loops)
      for (size_t i = 0; i < loop.Points.size(); ++i)
        owners[Directed(loop.Points[i], loop.Points[(i + 1) % loop.Points.size()])] = s;

  sectors.clear();
  edges.clear();
  for (int s = 0; s < static_cast<int>(map.Sectors.size()); ++s) {
    const TSector& sector = map.Sectors[s];
    sectors.push_back({sector.Floor, sector.Ceiling, sector.FloorTex, sector.CeilTex, sector.Light, sector.SkyCeiling,
                       sector.SkyFloor});
    for (const TLoop& loop : sector.Loops) {
      const size_t n = loop.Points.size();
      for (size_t i = 0; i < n; ++i) {
        TBuilderEdge e;
        e.A = loop.Points[i], e.B = loop.Points[(i + 1) % n];
        e.Sector = s;
        const auto twin = owners.find(Directed(e.B, e.A));
        // An edge with no reversed partner gets -1, which MakeWallRecords makes a solid wall.
        e.Behind = twin == owners.end() ? -1 : twin->second;
        // Styles and lines are indexed by the edge's starting point, so a loop needs one of each
        // for every point.
        e.Style = loop.Styles[i];
        e.Line = loop.Lines[i];
        edges.push_back(e);
      }
    }
  }
}

std::vector<TWallRecord> MakeWallRecords(const TMap& map) {
  std::vector<TBuilderSector> sectors;
  std::vector<TBuilderEdge> edges;
  MapSectorsAndEdges(map, sectors, edges);
  return MakeWallRecords(sectors, edges, map.File);
}
