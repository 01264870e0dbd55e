#pragma once
#include <string>
#include <vector>

#include "level.h"
#include "level_problem.h"
#include "tree_stats.h"

// All that --check reports about one level file.
struct TAudit {
  TLevel Level;
  bool Read = false;                  // header and records read
  std::string LoaderRefusal;          // what the loader stops with, empty if it loads the level
  TLevelProblems Problems;            // everything the loader refuses, and partition faults
  std::vector<std::string> Notes;     // things the loader accepts but that deserve a look
  bool TreeOk = false;
  size_t PartitionFaults = 0;         // subtrees that reach across their parent's line
  TTreeStats Stats;
};

// Reads the file with the loader's reader and runs the loader's checks on it, listing every
// problem rather than stopping at the first; then, for a tree the loader takes, the partition
// check, the statistics and notes.
TAudit AuditLevelFile(const std::string& path);
