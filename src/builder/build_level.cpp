#include "build_level.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "segment_grid.h"

namespace {

using TClock = std::chrono::steady_clock;

// The tree of the walls, the level and its statistics; `t0` is when the build began.
void FinishBuild(TBuild& b, const TStart& start, const std::string& file, const TBspOptions& options,
                 TClock::time_point t0) {
  b.Tree = BuildBsp(b.Walls, options);
  b.Seconds = std::chrono::duration<double>(TClock::now() - t0).count();

  // The map's heading is 0..127, so its low 8 bits are all of it.
  b.Level.Start = {start.X, start.Y, start.EyeZ, static_cast<uint8_t>(start.Heading), 0};
  b.Level.Segs = b.Tree.Segs;
  // The tree is checked by the same rule --check applies, independently of how it was cut.
  const TLevelProblems faults = FindPartitionFaults(file, b.Level.Segs, 1);
  if (!faults.empty()) throw std::logic_error(file + ": internal error, the tree is not a partition: " + faults[0].Message);
  b.Stats = TreeStats(b.Level.Segs);
  b.CrossingBends = CrossingBends(b.Tree);
}

}  // namespace

std::vector<int> CrossingBends(const TBspResult& tree) {
  const std::set<int> bent(tree.BentOrigins.begin(), tree.BentOrigins.end());
  if (bent.empty()) return {};
  std::vector<TSegmentGrid::TSegment> segments;
  segments.reserve(tree.Segs.size());
  for (const TSeg& s : tree.Segs) segments.push_back({{s.X1, s.Y1}, {s.X2, s.Y2}});
  // Only records sharing a cell of the grid can cross.
  const TSegmentGrid grid(std::move(segments));
  std::set<int> lines;
  for (size_t i = 0; i < tree.Segs.size(); ++i) {
    if (!bent.count(tree.Origin[i]) || lines.count(tree.Line[i])) continue;
    // The segment by name, not as a structured binding: the web build's compiler cannot
    // capture those in a lambda.
    const TSegmentGrid::TSegment& segment = grid.Segment(static_cast<int>(i));
    grid.ForEachNear(static_cast<int>(i), [&](int j) {
      const auto& [c, d] = grid.Segment(j);
      if (Meet(segment.first, segment.second, c, d) != TMeet::Cross) return true;
      lines.insert(tree.Line[i]);
      return false;
    });
  }
  return {lines.begin(), lines.end()};
}

TBuild BuildLevel(const std::string& mapText, const std::string& file, const TBspOptions& options) {
  const auto t0 = TClock::now();
  TBuild b;
  b.Map = ParseMap(mapText, file);
  CheckMap(b.Map);
  b.Walls = MakeWallRecords(b.Map);
  FinishBuild(b, b.Map.Start, file, options, t0);
  return b;
}

TBuild BuildLevel(const std::vector<TBuilderSector>& sectors, const std::vector<TBuilderEdge>& edges,
                  const TStart& start, const std::string& file, const TBspOptions& options) {
  const auto t0 = TClock::now();
  TBuild b;
  b.Map.File = file;
  b.Map.Start = start;
  b.Walls = MakeWallRecords(sectors, edges, file);
  FinishBuild(b, start, file, options, t0);
  return b;
}

std::vector<std::string> BuildWarnings(const TBuild& build, const std::string& file) {
  std::vector<std::string> out;
  char bend[32];
  for (const auto& [line, distance] : build.Tree.Bends) {
    std::snprintf(bend, sizeof bend, "%.2f", distance);
    out.push_back(file + ":" + std::to_string(line) + ": warning: a cut off the integer grid bent this wall by " +
                  bend + " units; walls whose lines meet at integer points (such as walls along the axes or"
                  " at 45 degrees) need no bends");
  }
  for (int line : build.CrossingBends)
    out.push_back(file + ":" + std::to_string(line) +
                  ": warning: a bent piece of this wall now crosses another wall; the level may show gaps there");
  return out;
}
