#pragma once
#include <vector>

#include "seg.h"

// Shape of a tree of records, counted from record 0.
struct TTreeStats {
  int Records = 0;
  int Reachable = 0;      // records reached from record 0
  int Depth = 0;          // records on the longest path from the root (root alone: 1)
  double MeanDepth = 0;   // mean depth of the reached records
  int BalancedDepth = 0;  // the depth of a perfectly balanced tree of as many records
  int SplitPieces = 0;    // records that continue a collinear record end to end, as cut pieces do
  int RootFront = 0, RootBack = 0;  // records in the root's two subtrees
};

// Requires child links that form a tree (FindBadChildLinks finds none).
TTreeStats TreeStats(const std::vector<TSeg>& segs);
