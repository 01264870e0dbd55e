#pragma once
#include <string>
#include <vector>

#include "seg.h"
#include "wall_records.h"

// How each node's partition line is chosen among the records of its subtree.
enum class TSplitterChoice {
  First,    // the first record that bends no wall by more than kMaxQuietBend: no scoring
  Sampled,  // the best of up to Samples records spread over the set
  Full,     // the best of all records
};

struct TBspOptions {
  TSplitterChoice Choice = TSplitterChoice::Sampled;
  int Samples = 64;
  // Score of a partition line: SplitCost per record it cuts, kSmallBendCost more for a cut off
  // the integer grid, plus the difference in size of its two sides. A line that bends a wall
  // by more than kMaxQuietBend is chosen only where every line of the node does, and then the
  // one whose far bends add up to the least.
  int SplitCost = 8;
};

inline constexpr double kMaxQuietBend = 1.0;  // units; farther bends are warned about
inline constexpr int kSmallBendCost = 2;

struct TBspResult {
  std::vector<TSeg> Segs;  // in tree order: record 0 is the root, Length set as the loader sets it
  std::vector<int> Origin;  // per record: the wall of the input it is (a piece of)
  std::vector<int> Line;    // per record: the map line of that wall
  int Splits = 0;           // cuts made; each adds one record
  int InexactSplits = 0;    // cuts whose crossing point was not an integer point
  double MaxBend = 0;       // farthest such a cut bent its wall (off the wall's line or past its piece)
  // Cuts that bent their wall by more than kMaxQuietBend: the map line of the wall and the distance.
  std::vector<std::pair<int, double>> Bends;
  std::vector<int> BentOrigins;  // walls with a cut off the grid, by their index in the input
};

// Builds the tree of any set of records of positive length within -32767..32767, crossing or
// not. Every record of a FrontChild subtree has both ends on or in front of its parent's line,
// every record of a BackChild subtree both ends on or behind it; records on the line itself go
// to the front subtree. Where a cut cannot fall on an integer point its wall bends (see
// bsp_build.cpp); the walls the input gives are never moved, only the cut points.
TBspResult BuildBsp(const std::vector<TWallRecord>& walls, const TBspOptions& options);

TSplitterChoice ParseSplitterChoice(const std::string& name);  // "first", "sampled", "full"
const char* SplitterChoiceName(TSplitterChoice choice);
