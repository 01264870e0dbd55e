/*
 * Searches a WAD map for zero-length lines, floors above ceilings, open sector outlines and
 * crossing lines, then words the results for the user. FindMapDefects only reads the map and
 * records line, sector and vertex numbers. DefectNotes and RefusedDefects look those numbers up
 * again, so they need the same map with its order unchanged. Crossings go to one of the two texts,
 * depending on ManyCrossings.
 */
#include "map_defects.h"

#include <map>
#include <set>

#include "segment_grid.h"

namespace {

// Comparing these points rather than vertex numbers also matches two different vertices that lie
// at one place.
TPoint At(const TWadMap& map, uint16_t v) { return {map.Vertices[v].X, map.Vertices[v].Y}; }

std::string Num(int64_t v) { return std::to_string(v); }

// The first of `items` as text, "and N more" for the rest.
template <class T, class F>
std::string Listed(const std::vector<T>& items, size_t total, F text) {
  // With 30 items and a total of 30, this gives 25 texts and then " and 5 more".
  std::string out;
  for (size_t i = 0; i < items.size() && i < kMaxListed; ++i) out += (i ? ", " : "") + text(items[i]);
  if (total > kMaxListed) out += " and " + Num(static_cast<int64_t>(total - kMaxListed)) + " more";
  return out;
}

// Where a sector's outline stops: every line side facing a sector runs with the sector on its
// right, so along a closed outline as many of them leave each point as arrive there.
std::vector<std::pair<int, int>> OpenOutlines(const TWadMap& map) {
  // The key holds the position, not the vertex number, so an outline that passes between two
  // vertices at one point still balances. The vertex kept is the last one met there and serves
  // only to name the place.
  std::map<std::pair<int, std::pair<int64_t, int64_t>>, std::pair<int, int>> balance;  // (sector, point) -> (sum, vertex)
  const auto add = [&](int sector, uint16_t v, int d) {
    auto& b = balance[{sector, {map.Vertices[v].X, map.Vertices[v].Y}}];
    b.first += d, b.second = v;
  };
  for (const TWadLine& l : map.Lines) {
    if (map.Vertices[l.V1].X == map.Vertices[l.V2].X && map.Vertices[l.V1].Y == map.Vertices[l.V2].Y) continue;
    if (l.Side[0] != kNoSide) add(map.Sides[l.Side[0]].Sector, l.V1, 1), add(map.Sides[l.Side[0]].Sector, l.V2, -1);
    if (l.Side[1] != kNoSide) add(map.Sides[l.Side[1]].Sector, l.V2, 1), add(map.Sides[l.Side[1]].Sector, l.V1, -1);
  }
  std::vector<std::pair<int, int>> open;
  for (const auto& [key, b] : balance)
    if (b.first != 0) open.push_back({key.first, b.second});
  return open;
}

void FindCrossings(const TWadMap& map, TMapDefects& d) {
  std::vector<TSegmentGrid::TSegment> segments;
  // Segment numbers fall behind line numbers once a zero-length line is skipped; this leads back
  // to the map's line.
  std::vector<int> lineOf;
  for (size_t i = 0; i < map.Lines.size(); ++i) {
    const TWadLine& l = map.Lines[i];
    const TPoint a = At(map, l.V1), b = At(map, l.V2);
    if (a == b) continue;
    segments.push_back({a, b});
    lineOf.push_back(static_cast<int>(i));
  }
  const TSegmentGrid grid(std::move(segments));
  // Keeps a pair the grid offers again from being listed twice or counted towards the limit.
  std::set<std::pair<int, int>> seen;
  grid.ForEachPair([&](int i, int j) {
    const auto& [a, b] = grid.Segment(i);
    const auto& [c, e] = grid.Segment(j);
    const TMeet meet = Meet(a, b, c, e);
    if (meet != TMeet::Cross && meet != TMeet::Overlap) return true;
    if (!seen.insert({i, j}).second) return true;
    // The assignment yields true, so this returns false and ends the search: pair 26 sets the flag
    // and is not stored.
    if (d.Crossings.size() == kMaxListed) return !(d.ManyCrossings = true);
    d.Crossings.push_back({lineOf[static_cast<size_t>(i)], lineOf[static_cast<size_t>(j)], meet == TMeet::Overlap});
    return true;
  });
}

std::string CrossingText(const TWadMap& map, const TMapDefects& d) {
  return Listed(d.Crossings, d.Crossings.size(), [&](const TMapDefects::TPair& p) {
    const auto [a0, a1] = LineSectors(map, p.A);
    const auto [b0, b1] = LineSectors(map, p.B);
    // Takes the first sector of line A that also borders line B, ignoring -1 so that two missing
    // sides never match. Sectors (3, 5) against (5, -1) give 5.
    const int shared = a0 >= 0 && (a0 == b0 || a0 == b1) ? a0 : a1 >= 0 && (a1 == b0 || a1 == b1) ? a1 : -1;
    return "line " + Num(p.A) + (p.Overlap ? " along line " : " across line ") + Num(p.B) +
           (shared >= 0 ? " (sector " + Num(shared) + " crosses itself)"
                        : " (sectors " + Num(a0) + " and " + Num(b0) + " overlap)");
  });
}

}  // namespace

std::pair<int, int> LineSectors(const TWadMap& map, int line) {
  const TWadLine& l = map.Lines[static_cast<size_t>(line)];
  const auto sector = [&](uint16_t side) { return side == kNoSide ? -1 : static_cast<int>(map.Sides[side].Sector); };
  return {sector(l.Side[0]), sector(l.Side[1])};
}

TMapDefects FindMapDefects(const TWadMap& map) {
  TMapDefects d;
  for (size_t i = 0; i < map.Lines.size(); ++i)
    if (At(map, map.Lines[i].V1) == At(map, map.Lines[i].V2)) d.ZeroLines.push_back(static_cast<int>(i));
  // A floor level with its ceiling is not listed.
  for (size_t s = 0; s < map.Sectors.size(); ++s)
    if (map.Sectors[s].Floor > map.Sectors[s].Ceiling) d.HighFloors.push_back(static_cast<int>(s));
  d.Open = OpenOutlines(map);
  FindCrossings(map, d);
  return d;
}

std::vector<std::string> DefectNotes(const TWadMap& map, const TMapDefects& d) {
  std::vector<std::string> notes;
  if (!d.ZeroLines.empty())
    notes.push_back("lines of length 0 (both vertices at one point), left out: line " +
                    Listed(d.ZeroLines, d.ZeroLines.size(), [](int l) { return Num(l); }));
  if (!d.HighFloors.empty())
    notes.push_back("sectors whose floor lies above their ceiling, taken as closed: " +
                    Listed(d.HighFloors, d.HighFloors.size(), [&](int s) {
                      return "sector " + Num(s) + " (floor " + Num(map.Sectors[static_cast<size_t>(s)].Floor) +
                             ", ceiling " + Num(map.Sectors[static_cast<size_t>(s)].Ceiling) + ")";
                    }));
  if (!d.Crossings.empty() && !d.ManyCrossings)
    notes.push_back("lines that cross or lie along each other, cut where they meet: " + CrossingText(map, d));
  return notes;
}

// Open outlines are reported first, so a map that also has too many crossings gets only the
// outline message.
std::string RefusedDefects(const TWadMap& map, const TMapDefects& d) {
  if (!d.Open.empty())
    return "sector outlines that do not close (a line of the sector ends where none goes on): " +
           Listed(d.Open, d.Open.size(), [&](const std::pair<int, int>& o) {
             const TWadVertex& v = map.Vertices[static_cast<size_t>(o.second)];
             return "sector " + Num(o.first) + " at vertex " + Num(o.second) + " (" + Num(v.X) + ", " + Num(v.Y) + ")";
           });
  if (d.ManyCrossings)
    return "more than " + Num(kMaxListed) + " pairs of lines cross or lie along each other: " + CrossingText(map, d);
  return "";
}
