#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "view_text.h"
#include "level.h"
#include "things_format.h"

inline constexpr int32_t kMapPngMaxSize = 1024;

// The whole level's automap, every record shown, with the viewer's arrow at `viewer`, fitted
// into kMapPngMaxSize pixels square: its width, height and 8-bit red, green and blue pixels,
// top row first. A mark for each of `things` when given.
struct TLevelMap {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
};
TLevelMap LevelMap(const TLevel& level, const TViewer& viewer, const std::vector<TThing>* things = nullptr);

// LevelMap as an RGB PNG. Throws std::runtime_error naming the file.
void WriteLevelMapPng(const std::string& file, const TLevel& level, const TViewer& viewer,
                      const std::vector<TThing>* things = nullptr);
