#pragma once
#include <vector>

#include "seg.h"
#include "viewer.h"

// A level as its file holds it: where the viewer starts (with the horizon unshifted) and the
// records in tree order, record 0 the root.
struct TLevel {
  TViewer Start;
  std::vector<TSeg> Segs;
};
