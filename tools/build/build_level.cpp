/*
 * Turns map text into a finished level with its statistics. Each step needs the one before: the
 * map is parsed and checked, made into walls, and the walls cut into a tree. The finished tree is
 * checked again before anything is returned.
 */
#include "build_level.h"

#include <chrono>
#include <set>
#include <stdexcept>

std::vector<int> CrossingBends(const TBspResult& tree) {
  const std::set<int> bent(tree.BentOrigins.begin(), tree.BentOrigins.end());
  // A set, because several pieces of one line may cross; the result is sorted and free of
  // duplicates.
  std::set<int> lines;
  for (size_t i = 0; i < tree.Segs.size(); ++i) {
    if (!bent.count(tree.Origin[i])) continue;
    const TSeg& a = tree.Segs[i];
    for (const TSeg& b : tree.Segs)
      if (Meet({a.X1, a.Y1}, {a.X2, a.Y2}, {b.X1, b.Y1}, {b.X2, b.Y2}) == TMeet::Cross) lines.insert(tree.Line[i]);
  }
  return {lines.begin(), lines.end()};
}

TBuild BuildLevel(const std::string& mapText, const std::string& file, const TBspOptions& options) {
  const auto t0 = std::chrono::steady_clock::now();
  TBuild b;
  b.Map = ParseMap(mapText, file);
  CheckMap(b.Map);
  b.Walls = MakeWallRecords(b.Map);
  b.Tree = BuildBsp(b.Walls, options);
  b.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  b.Level.PlayerX = b.Map.Start.X;
  b.Level.PlayerY = b.Map.Start.Y;
  b.Level.EyeZ = b.Map.Start.EyeZ;
  b.Level.Heading = b.Map.Start.Heading;
  b.Level.Segs = b.Tree.Segs;
  // The tree is checked by the same rule --check applies, independently of how it was cut.
  const TLevelProblems faults = FindPartitionFaults(file, b.Level.Segs, 1);
  // A logic_error and not a map error, since the map has already passed CheckMap.
  if (!faults.empty()) throw std::logic_error(file + ": internal error, the tree is not a partition: " + faults[0].Message);
  b.Stats = TreeStats(b.Level.Segs);
  b.CrossingBends = CrossingBends(b.Tree);
  return b;
}
