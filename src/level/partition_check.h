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
// A line has a subtree on one side exactly when the convex hull of the subtree's end points
// has. In tree order each subtree is one run of records, and the hulls of blocks of records
// are kept in a segment tree, so that each parent is tested against a few hulls, each by a
// binary search, rather than against all of its descendants: O(n log^2 n) for n records.
TLevelProblems FindPartitionFaults(const std::string& file, const std::vector<TSeg>& segs, size_t limit,
                                   size_t* total = nullptr);
