#pragma once
#include <string>
#include <vector>

#include "level_file.h"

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

// Requires child links that form a tree (see LinkProblems).
TTreeStats TreeStats(const std::vector<TSeg>& segs);

// Records of a subtree that do not lie on their ancestor's side, up to `limit` descriptions.
// Requires child links that form a tree.
std::vector<std::string> PartitionProblems(const std::vector<TSeg>& segs, size_t limit, size_t* total = nullptr);

// Every child link the loader refuses: indices at or beyond the record count, records named
// twice, cycles.
std::vector<std::string> LinkProblems(const std::vector<TSeg>& segs);

// All that --check reports about one level file.
struct TAudit {
  TLevel Level;
  bool Read = false;                  // header and records read
  std::string LoaderRefusal;          // what the loader stops with, empty if it loads the level
  std::vector<std::string> Problems;  // everything the loader refuses, and partition faults
  std::vector<std::string> Notes;     // things the loader accepts but that deserve a look
  bool TreeOk = false;
  size_t PartitionFaults = 0;
  TTreeStats Stats;
};

TAudit AuditLevelFile(const std::string& path);
