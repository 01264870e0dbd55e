#pragma once
#include <vector>

#include "map.h"
#include "seg.h"

// One wall record of a level before it takes its place in the tree: the record's fields
// (children and Length not yet set), the map line of its edge, and which wall it was made as.
struct TWallRecord {
  TSeg Seg{};
  int Line = 0;
  int Origin = 0;  // index of the wall this record is (a piece of)
};

// The walls of a checked map. Every edge gets a record whose front faces into the edge's own
// sector where that sector sees a wall there: a solid wall where no other sector lies behind
// it or where the two sectors' heights leave no opening, else an opening whose lower and upper
// walls face that sector. A shared edge where neither side sees a wall gets one record, so that
// the floor and ceiling behind it are drawn from both sides.
std::vector<TWallRecord> MakeWallRecords(const TMap& map);
