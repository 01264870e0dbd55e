#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "seg.h"

// A level as its file holds it: the viewer's start and the records in tree order.
struct TLevel {
  int32_t PlayerX = 0, PlayerY = 0, EyeZ = 0, Heading = 0;
  std::vector<TSeg> Segs;
};

// The level file's text: the header line "SegCount PlayerX PlayerY EyeZ Heading", then one
// line of fields 0..16 per record, every line ended by CR LF (the loader ends lines at CR).
std::string LevelText(const TLevel& level);

// Writes the file beside its final name and renames it into place, so that a failed write
// never leaves a partial level behind. Raises std::runtime_error naming the file.
void WriteLevelFile(const std::string& path, const TLevel& level);
