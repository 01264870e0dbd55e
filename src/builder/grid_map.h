#pragma once
#include <string>

// A generated map for benchmarks: n x n square rooms of 256 units, all joined by openings with
// steps and lintels of varying heights, and a diamond-shaped pillar in every other room,
// centred on the origin. n = 1..kMaxGridRooms keeps it within the coordinate range.
inline constexpr int kMaxGridRooms = 181;
std::string GridMapText(int n);
