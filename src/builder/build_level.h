#pragma once
#include <string>
#include <vector>

#include "bsp_build.h"
#include "level_writer.h"
#include "partition_check.h"
#include "tree_stats.h"
#include "map.h"
#include "wall_records.h"

// Everything one build makes, kept for statistics and tests.
struct TBuild {
  TMap Map;                        // from map text: checked, every edge facing into its sector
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

// Builds a level from map text (see docs/levels.md). Raises EMapError for a bad map, and
// std::logic_error should the tree it made not be a proper partition.
TBuild BuildLevel(const std::string& mapText, const std::string& file, const TBspOptions& options = {});

// Builds a level from sectors and edges made elsewhere (see MakeWallRecords for what they
// mean), with the viewer at `start`. The sectors are not checked as a map's are: edges that
// cross or overlap still give a proper tree, but cut walls. Raises EMapError for an edge
// MakeWallRecords refuses and std::logic_error as above; `file` names the source in messages.
TBuild BuildLevel(const std::vector<TBuilderSector>& sectors, const std::vector<TBuilderEdge>& edges,
                  const TStart& start, const std::string& file, const TBspOptions& options = {});

// The warnings of a build, one text each, as "FILE:LINE: warning: TEXT".
std::vector<std::string> BuildWarnings(const TBuild& build, const std::string& file);
