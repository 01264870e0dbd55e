#include "build_level.h"

#include <chrono>
#include <stdexcept>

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
  const std::vector<std::string> faults = PartitionProblems(b.Level.Segs, 1);
  if (!faults.empty()) throw std::logic_error(file + ": internal error, the tree is not a partition: " + faults[0]);
  b.Stats = TreeStats(b.Level.Segs);
  return b;
}
