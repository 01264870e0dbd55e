#pragma once
#include <cstdint>
#include <vector>

#include "seg.h"

// A small level built in the test: a strip 512 units wide (x 0..512) cut across into bands
// stacked northwards from y 0, each band 128 units deep unless it says otherwise, with its own
// floor and ceiling. Each
// cut between two bands is one record facing south: an opening, or a solid wall when asked.
// The tree descends from cut to cut; each band's walls face into it and hang off the cut
// south of them (the first band's off the first cut).
struct TBand {
  int32_t Floor = 0, Ceiling = 128;
  bool SolidCutNorth = false;  // a solid wall between this band and the next
  int32_t Depth = 128;
};

inline constexpr int32_t kBandWidth = 512, kBandDepth = 128;

std::vector<TSeg> BandLevel(const std::vector<TBand>& bands);
