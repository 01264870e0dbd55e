#pragma once
#include <string>
#include <vector>

#include "wad_map.h"

// Faults in the geometry of a WAD map, found before its walls are made. Real maps have a few
// small ones that do no harm to the walls (a line drawn twice, a vertex left open in a corner
// nobody sees); maps made to break importers have many. Each is named with its lines and
// sectors so that a map's author can find it.

struct TMapDefects {
  std::vector<int> ZeroLines;             // lines whose two vertices lie at one point
  std::vector<int> HighFloors;            // sectors whose floor lies above their ceiling
  std::vector<std::pair<int, int>> Open;  // (sector, vertex) where the sector's outline stops
  // Pairs of lines that cross inside both, or lie along each other over a length: within one
  // sector (the sector crosses itself) or between sectors (they overlap).
  struct TPair {
    int A = 0, B = 0;
    bool Overlap = false;  // along each other rather than across
  };
  std::vector<TPair> Crossings;  // the first kMaxListed
  bool ManyCrossings = false;     // more than kMaxListed: the search stopped there
};

inline constexpr size_t kMaxListed = 25;

// Finds the defects. Pairs of lines that may cross are found through a grid of the lines, so
// the cost grows with the lines and the pairs near each other, not with the square of the
// lines, and the search stops after kMaxListed + 1 crossings.
TMapDefects FindMapDefects(const TWadMap& map);

// The sectors a line borders: its sides' sectors, -1 for a missing side.
std::pair<int, int> LineSectors(const TWadMap& map, int line);

// One sentence for each kind of defect the import repairs or leaves out, naming the first lines
// and sectors: lines of length 0, floors above ceilings, crossing lines.
std::vector<std::string> DefectNotes(const TWadMap& map, const TMapDefects& defects);

// What the import refuses, empty for none: a sector outline that does not close, or more than
// kMaxListed crossing pairs (a map drawn to be no map); named as DefectNotes does.
std::string RefusedDefects(const TWadMap& map, const TMapDefects& defects);
