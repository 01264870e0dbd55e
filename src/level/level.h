#pragma once
#include <cstdint>
#include <vector>

#include "seg.h"

// A level as its file holds it: the viewer's start and the records in tree order.
struct TLevel {
  int32_t PlayerX = 0, PlayerY = 0, EyeZ = 0, Heading = 0;
  std::vector<TSeg> Segs;
};
