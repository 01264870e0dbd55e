#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "level_problem.h"
#include "seg.h"

// Records reached from record 0, parents before their children (front subtree first).
// Requires child links that form a tree (FindBadChildLinks finds none).
std::vector<int32_t> TreeOrder(const std::vector<TSeg>& segs);

// Subtrees that do not lie on their side of their parent's line: every record of a
// FrontChild subtree must have both ends on or in front of the parent's line, every record of
// a BackChild subtree both ends on or behind it. One problem per such subtree, naming the
// first record of it that reaches across, up to `limit` problems; `total` (when given) gets
// the number of such subtrees. Requires child links that form a tree.
//
// Each subtree's end points are kept as their convex hull, merged from the children's hulls:
// a line has a subtree on one side exactly when the hull has, so every parent is tested
// against a few hull corners rather than against all of its descendants.
TLevelProblems FindPartitionFaults(const std::string& file, const std::vector<TSeg>& segs, size_t limit,
                                   size_t* total = nullptr);
