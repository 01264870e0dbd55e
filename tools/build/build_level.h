#pragma once
#include <string>
#include <vector>

#include "bsp_build.h"
#include "level_writer.h"
#include "partition_check.h"
#include "tree_stats.h"
#include "map.h"
#include "wall_records.h"

// Everything one build makes from a map, kept for statistics and tests.
struct TBuild {
  TMap Map;                        // checked, with every edge facing into its sector
  std::vector<TWallRecord> Walls;  // the records before the tree cut them
  TBspResult Tree;
  TLevel Level;
  TTreeStats Stats;
  double Seconds = 0;  // parse, check, walls and tree
  // Map lines of walls that a cut off the grid bent so far that they now cross another wall.
  std::vector<int> CrossingBends;
};

// Map lines of bent walls (tree.BentOrigins) whose pieces cross another record: a bend may
// cut through a wall nearby, which would open a gap in the level.
std::vector<int> CrossingBends(const TBspResult& tree);

// Raises EMapError for a bad map, and std::logic_error should the tree it made not be a
// proper partition.
TBuild BuildLevel(const std::string& mapText, const std::string& file, const TBspOptions& options = {});
