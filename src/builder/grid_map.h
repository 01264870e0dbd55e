#pragma once
#include <string>

// A generated map for benchmarks: n x n square rooms of 256 units, all joined by openings with
// steps and lintels of varying heights, and a diamond-shaped pillar in every other room.
std::string GridMapText(int n);
