#pragma once
#include <string>
#include <vector>

#include "seg.h"
#include "wall_records.h"

// How each node's partition line is chosen among the records of its subtree.
enum class TSplitterChoice {
  First,    // the first record: no scoring at all
  Sampled,  // the best of up to Samples records spread over the set
  Full,     // the best of all records
};

struct TBspOptions {
  TSplitterChoice Choice = TSplitterChoice::Sampled;
  int Samples = 64;
  // Score of a partition line: SplitCost per record it cuts plus the difference in size of its
  // two sides; a cut that misses the integer grid counts as kInexactSplitCost.
  int SplitCost = 8;
};

inline constexpr int kInexactSplitCost = 1000;

struct TBspResult {
  std::vector<TSeg> Segs;  // in tree order: record 0 is the root, Length set as the loader sets it
  std::vector<int> Origin;  // per record: the wall of the input it is (a piece of)
  std::vector<int> Line;    // per record: the map line of that wall
  int Splits = 0;           // cuts made; each adds one record
  int InexactSplits = 0;    // cuts whose crossing point was not an integer point
  double MaxBend = 0;       // farthest such a cut point was moved onto the partition line
  // Cuts that bent their wall by more than a unit: the map line of the wall and the distance.
  std::vector<std::pair<int, double>> Bends;
  std::vector<int> BentOrigins;  // walls with a cut off the grid, by their index in the input
};

// Builds the tree. Every record of a FrontChild subtree has both ends on or in front of its
// parent's line, every record of a BackChild subtree both ends on or behind it; records on the
// line itself go to the front subtree.
TBspResult BuildBsp(const std::vector<TWallRecord>& walls, const TBspOptions& options);

// The record's Length as the level loader computes it; the length must fit 32 bits.
int32_t LoaderLength(const TSeg& s);

TSplitterChoice ParseSplitterChoice(const std::string& name);  // "first", "sampled", "full"
const char* SplitterChoiceName(TSplitterChoice choice);
