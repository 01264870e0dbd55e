#include "band_level.h"

#include <cstddef>

namespace {

TSeg Record(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TBand& front) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  s.FrontFloor = front.Floor, s.FrontCeiling = front.Ceiling;
  s.BackFloor = s.BackCeiling = front.Floor;
  return s;
}

// Links records first .. end - 1 into a chain through their front sides: every wall of a
// convex band lies in front of every other.
void ChainFront(std::vector<TSeg>& segs, size_t first) {
  for (size_t i = first; i + 1 < segs.size(); ++i) segs[i].FrontChild = static_cast<int32_t>(i + 1);
}

void AddBandWalls(std::vector<TSeg>& segs, const TBand& band, int32_t south, bool first, bool last) {
  const int32_t north = south + band.Depth;
  segs.push_back(Record(0, south, 0, north, band));                   // west, facing east
  segs.push_back(Record(kBandWidth, north, kBandWidth, south, band));  // east, facing west
  if (first) segs.push_back(Record(kBandWidth, south, 0, south, band));  // south, facing north
  if (last) segs.push_back(Record(0, north, kBandWidth, north, band));   // north, facing south
}

}  // namespace

std::vector<TSeg> BandLevel(const std::vector<TBand>& bands) {
  std::vector<TSeg> segs;
  if (bands.size() == 1) {
    AddBandWalls(segs, bands[0], 0, true, true);
    ChainFront(segs, 0);
    return segs;
  }
  size_t cut = 0;  // record of the cut north of band i
  int32_t y = 0;   // the cut north of band i
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    y += bands[i].Depth;
    TSeg s = Record(0, y, kBandWidth, y, bands[i]);
    if (!bands[i].SolidCutNorth) s.BackFloor = bands[i + 1].Floor, s.BackCeiling = bands[i + 1].Ceiling;
    if (i > 0) segs[cut].BackChild = static_cast<int32_t>(segs.size());
    cut = segs.size();
    segs.push_back(s);
    // The band south of this cut.
    segs[cut].FrontChild = static_cast<int32_t>(segs.size());
    const size_t walls = segs.size();
    AddBandWalls(segs, bands[i], y - bands[i].Depth, i == 0, false);
    ChainFront(segs, walls);
  }
  // The last band, behind the last cut.
  segs[cut].BackChild = static_cast<int32_t>(segs.size());
  const size_t walls = segs.size();
  AddBandWalls(segs, bands.back(), y, false, true);
  ChainFront(segs, walls);
  return segs;
}
