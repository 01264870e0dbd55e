#pragma once
#include <string>

#include "view_text.h"
#include "level.h"

inline constexpr int32_t kMapPngMaxSize = 1024;

// The whole level's automap, every record shown, with the viewer's arrow at `viewer`, fitted
// into kMapPngMaxSize pixels square, as an RGB PNG. Throws std::runtime_error naming the file.
void WriteLevelMapPng(const std::string& file, const TLevel& level, const TViewer& viewer);
