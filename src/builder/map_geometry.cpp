// Geometry checks of a parsed map: simple polygons, holes inside their outlines, sectors that
// meet only along whole shared edges, and a start inside a sector.
#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include "map.h"
#include "shown_input.h"

namespace {

// Later problems are dropped silently, so a badly broken map gives a list of bounded length.
constexpr size_t kMaxProblems = 25;

// An edge as it runs after orientation. Sector, Loop and Index lead back to its place in the map,
// which is how Adjacent recognises neighbours.
struct TMapEdge {
  int Sector, Loop, Index;
  TPoint A, B;
  int Line;
};

// Where a doubled point lies against a sector: -1 outside, 0 on its boundary, 1 inside.
int LocateInSector(const std::vector<std::vector<TPoint>>& doubledLoops, TPoint p2) {
  // The outline decides first, then the holes: a point on a hole's edge is on the sector's
  // boundary, and a point within a hole is outside the sector.
  const int outline = Locate(doubledLoops[0], p2);
  if (outline <= 0) return outline;
  for (size_t h = 1; h < doubledLoops.size(); ++h) {
    const int inHole = Locate(doubledLoops[h], p2);
    if (inHole >= 0) return inHole == 0 ? 0 : -1;
  }
  return 1;
}

// Doubling keeps edge midpoints whole: the middle of (0, 0)-(3, 0) is (1.5, 0), which becomes (3,
// 0). Points tested against these loops must be doubled too.
std::vector<std::vector<TPoint>> DoubledLoops(const TSector& s) {
  std::vector<std::vector<TPoint>> loops;
  for (const TLoop& l : s.Loops) {
    loops.emplace_back();
    for (TPoint p : l.Points) loops.back().push_back({2 * p.X, 2 * p.Y});
  }
  return loops;
}

// Reverses a loop, keeping every edge's style and line with that edge.
void ReverseLoop(TLoop& loop) {
  const size_t n = loop.Points.size();
  TLoop r = loop;
  for (size_t j = 0; j < n; ++j) {
    r.Points[j] = loop.Points[n - 1 - j];
    // New edge j runs backwards along an old edge. With n = 4, j = 0 starts at old point 3 and
    // takes old edge 2, which ran from 2 to 3; j = 3 starts at old point 0 and takes old edge 3,
    // which ran from 3 to 0.
    const size_t edge = (2 * n - 2 - j) % n;
    r.Styles[j] = loop.Styles[edge];
    r.Lines[j] = loop.Lines[edge];
  }
  loop = std::move(r);
}

class TMapChecker {
 public:
  explicit TMapChecker(TMap& map) : map_(map) {}

  // The order matters: the edges are collected after Orient has turned the loops, and a check runs
  // only if the earlier ones found nothing, because it relies on what they established. Problems
  // found within one check are reported together.
  void Run() {
    Orient();
    CollectEdges();
    if (problems_.empty()) MeetingEdges();
    if (problems_.empty()) HolesInside();
    if (problems_.empty()) SharedEdges();
    if (problems_.empty()) SectorInsides();
    if (problems_.empty()) StartInside();
    if (!problems_.empty()) throw EMapError(map_.File, problems_);
  }

 private:
  void Problem(int line, const std::string& text) {
    if (problems_.size() < kMaxProblems) problems_.push_back({line, text});
  }
  std::string Name(int sector) const { return "sector " + QuotedInput(map_.Sectors[sector].Name); }

  void Orient() {
    for (TSector& s : map_.Sectors) {
      for (TLoop& loop : s.Loops) {
        const int64_t area = DoubleArea(loop.Points);
        // A loop without area has no direction to correct, so it is reported and left as it is.
        if (area == 0) {
          Problem(loop.Lines[0], "the polygon of sector " + QuotedInput(s.Name) + " encloses no area");
          continue;
        }
        // Outlines run clockwise and holes counter-clockwise: the sector is then on the right.
        if ((area > 0) != loop.Hole) ReverseLoop(loop);
      }
    }
  }

  void CollectEdges() {
    for (int s = 0; s < static_cast<int>(map_.Sectors.size()); ++s) {
      const TSector& sector = map_.Sectors[s];
      for (int l = 0; l < static_cast<int>(sector.Loops.size()); ++l) {
        const TLoop& loop = sector.Loops[l];
        const int n = static_cast<int>(loop.Points.size());
        // The remainder joins the last point to the first, since the closing vertex is not stored.
        for (int i = 0; i < n; ++i)
          edges_.push_back({s, l, i, loop.Points[i], loop.Points[(i + 1) % n], loop.Lines[i]});
      }
    }
  }

  bool Adjacent(const TMapEdge& e, const TMapEdge& f) const {
    if (e.Sector != f.Sector || e.Loop != f.Loop) return false;
    const int n = static_cast<int>(map_.Sectors[e.Sector].Loops[e.Loop].Points.size());
    // The remainder makes the last edge a neighbour of the first: with n = 4, edges 3 and 0 are
    // adjacent. In a triangle any two edges are.
    return (e.Index + 1) % n == f.Index || (f.Index + 1) % n == e.Index;
  }

  std::string EdgeText(const TMapEdge& e) const {
    return "edge " + PointText(e.A) + "-" + PointText(e.B) + " (line " + std::to_string(e.Line) + ", " +
           Name(e.Sector) + ")";
  }

  void Meeting(const TMapEdge& e, const TMapEdge& f) {
    const TMeet meet = Meet(e.A, e.B, f.A, f.B);
    if (meet == TMeet::Apart) return;
    // The problem is placed at the later of the two map lines, and its text names both edges.
    const int line = std::max(e.Line, f.Line);
    if (e.Sector == f.Sector) {
      // Neighbours share a corner, so a touch between them is normal. Neighbours that fold back
      // over one another overlap and are still reported, as is a hole that touches its outline.
      if (Adjacent(e, f) && meet == TMeet::Touch) return;
      Problem(line, Name(e.Sector) + " is not a simple polygon: " + EdgeText(e) + " and " + EdgeText(f) +
                        (meet == TMeet::Touch ? " touch" : meet == TMeet::Cross ? " cross" : " overlap"));
      return;
    }
    // Different sectors may meet at a single point.
    if (meet == TMeet::Touch) return;
    if (meet == TMeet::Cross) {
      Problem(line, Name(e.Sector) + " and " + Name(f.Sector) + " overlap: " + EdgeText(e) + " crosses " + EdgeText(f));
      return;
    }
    // This depends on Orient: with each sector on the right of its edges, two sectors on opposite
    // sides of a wall run along it in opposite directions, such as (0, 0)-(0, 10) and (0, 10)-(0,
    // 0). The same direction means that both claim the same side.
    if (e.A == f.B && e.B == f.A) return;  // a shared edge, seen from both sides
    if (e.A == f.A && e.B == f.B) {
      Problem(line, Name(e.Sector) + " and " + Name(f.Sector) + " overlap: both lie on the same side of " + EdgeText(e));
      return;
    }
    Problem(line, "edge shared inconsistently: " + EdgeText(e) + " and " + EdgeText(f) +
                      " lie along each other but do not match end to end; give both sectors the same vertices"
                      " along a shared wall");
  }

  // Every pair of edges whose boxes meet, found by sweeping over X.
  void MeetingEdges() {
    std::vector<int> order(edges_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto minX = [&](int i) { return std::min(edges_[i].A.X, edges_[i].B.X); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return minX(a) < minX(b); });
    for (size_t i = 0; i < order.size(); ++i) {
      const TMapEdge& e = edges_[order[i]];
      const int64_t maxX = std::max(e.A.X, e.B.X);
      const int64_t lo = std::min(e.A.Y, e.B.Y), hi = std::max(e.A.Y, e.B.Y);
      // Edges are sorted by their left ends, so the first one that starts beyond e's right end
      // stops the scan. If e spans X 0..10, an edge starting at 10 is still tested and one
      // starting at 11 ends the loop.
      for (size_t j = i + 1; j < order.size() && minX(order[j]) <= maxX; ++j) {
        const TMapEdge& f = edges_[order[j]];
        if (std::max(f.A.Y, f.B.Y) < lo || std::min(f.A.Y, f.B.Y) > hi) continue;
        Meeting(e, f);
      }
    }
  }

  void HolesInside() {
    for (const TSector& s : map_.Sectors) {
      for (size_t h = 1; h < s.Loops.size(); ++h) {
        const TLoop& hole = s.Loops[h];
        // One point is enough: MeetingEdges has already ruled out that loops of one sector touch
        // or cross, so a hole lies wholly inside or wholly outside another loop.
        if (Locate(s.Loops[0].Points, hole.Points[0]) <= 0)
          Problem(hole.Line, "the hole of sector " + QuotedInput(s.Name) + " lies outside the sector's outline");
        for (size_t g = 1; g < s.Loops.size(); ++g)
          if (g != h && Locate(s.Loops[g].Points, hole.Points[0]) > 0)
            Problem(hole.Line, "the hole of sector " + QuotedInput(s.Name) + " lies inside its hole at line " +
                                   std::to_string(s.Loops[g].Line));
      }
    }
  }

  void SharedEdges() {
    std::map<std::pair<std::pair<int64_t, int64_t>, std::pair<int64_t, int64_t>>, std::vector<int>> byEnds;
    for (size_t i = 0; i < edges_.size(); ++i) {
      std::pair<int64_t, int64_t> a{edges_[i].A.X, edges_[i].A.Y}, b{edges_[i].B.X, edges_[i].B.Y};
      // The smaller end comes first in the key, so an edge and its reverse from the neighbouring
      // sector are counted together.
      byEnds[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(i));
    }
    for (const auto& [ends, list] : byEnds)
      if (list.size() > 2)
        Problem(edges_[list[2]].Line, "edge shared inconsistently: " + EdgeText(edges_[list[2]]) +
                                          " is used by more than two sectors");
  }

  // Sectors whose boundaries do not cross may still lie one inside the other.
  void SectorInsides() {
    const size_t n = map_.Sectors.size();
    std::vector<std::vector<std::vector<TPoint>>> doubled(n);
    std::vector<std::array<int64_t, 4>> box(n);
    for (size_t s = 0; s < n; ++s) {
      doubled[s] = DoubledLoops(map_.Sectors[s]);
      // The box holds the least X, least Y, greatest X and greatest Y of the outline. Holes cannot
      // extend it, as HolesInside has passed.
      box[s] = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
      for (TPoint p : map_.Sectors[s].Loops[0].Points)
        box[s] = {std::min(box[s][0], p.X), std::min(box[s][1], p.Y), std::max(box[s][2], p.X),
                  std::max(box[s][3], p.Y)};
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return box[a][0] < box[b][0]; });
    for (size_t i = 0; i < n; ++i) {
      // The same sweep as in MeetingEdges, over the boxes: once a box starts to the right of this
      // one's right side, so do the rest.
      for (size_t j = i + 1; j < n && box[order[j]][0] <= box[order[i]][2]; ++j) {
        const size_t a = order[i], b = order[j];
        if (box[a][1] > box[b][3] || box[b][1] > box[a][3]) continue;
        // Both directions are needed: when a small sector lies within a large one, the large one's
        // own points are not inside the small one.
        if (ReachesInside(doubled[a], map_.Sectors[b]) || ReachesInside(doubled[b], map_.Sectors[a])) {
          const int line = std::max(map_.Sectors[a].Line, map_.Sectors[b].Line);
          Problem(line, Name(static_cast<int>(a)) + " (line " + std::to_string(map_.Sectors[a].Line) + ") and " +
                            Name(static_cast<int>(b)) + " (line " + std::to_string(map_.Sectors[b].Line) +
                            ") overlap: one reaches inside the other");
        }
      }
    }
  }

  // Whether a vertex or an edge midpoint of `other` lies strictly inside the doubled sector.
  static bool ReachesInside(const std::vector<std::vector<TPoint>>& sector, const TSector& other) {
    for (const TLoop& loop : other.Loops) {
      const size_t m = loop.Points.size();
      for (size_t i = 0; i < m; ++i) {
        const TPoint a = loop.Points[i], b = loop.Points[(i + 1) % m];
        if (LocateInSector(sector, {2 * a.X, 2 * a.Y}) > 0) return true;
        // Vertices alone can miss an overlap. A diamond with corners (5, 0), (10, 5), (5, 10), (0,
        // 5) in a square of side 10 has its corners on the square's boundary, but the midpoint
        // (7.5, 2.5), passed as (15, 5), lies inside.
        if (LocateInSector(sector, {a.X + b.X, a.Y + b.Y}) > 0) return true;
      }
    }
    return false;
  }

  void StartInside() {
    const TStart& st = map_.Start;
    const TPoint p2{2 * int64_t{st.X}, 2 * int64_t{st.Y}};
    for (const TSector& s : map_.Sectors) {
      // The boundary is tested first because SectorAtDoubled accepts only strict insides and would
      // have a start on a wall reported as outside the sectors.
      if (LocateInSector(DoubledLoops(s), p2) == 0) {
        Problem(st.Line, "the start " + PointText({st.X, st.Y}) + " lies on the boundary of sector " + QuotedInput(s.Name));
        return;
      }
    }
    const int at = SectorAtDoubled(map_, p2);
    if (at < 0) {
      Problem(st.Line, "the start " + PointText({st.X, st.Y}) + " lies outside every sector");
      return;
    }
    const TSector& s = map_.Sectors[at];
    // Both limits are excluded: between a floor at 0 and a ceiling at 128 the eye may be at
    // 1..127.
    if (st.EyeZ <= s.Floor || st.EyeZ >= s.Ceiling)
      Problem(st.Line, "the eye height " + std::to_string(st.EyeZ) + " is not between the floor " +
                           std::to_string(s.Floor) + " and the ceiling " + std::to_string(s.Ceiling) +
                           " of sector " + QuotedInput(s.Name) + ", where the start lies");
  }

  TMap& map_;
  std::vector<TMapEdge> edges_;
  std::vector<TMapProblem> problems_;
};

}  // namespace

// The loops are turned in the caller's map, so the new directions remain after the call.
void CheckMap(TMap& map) { TMapChecker(map).Run(); }

// The lowest index wins if several sectors hold the point. A point on a wall shared by two sectors
// is strictly inside neither of them. The doubled loops are rebuilt on each call, so the cost
// grows with the size of the map.
int SectorAtDoubled(const TMap& map, TPoint p2) {
  for (size_t s = 0; s < map.Sectors.size(); ++s)
    if (LocateInSector(DoubledLoops(map.Sectors[s]), p2) > 0) return static_cast<int>(s);
  return -1;
}
