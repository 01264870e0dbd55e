#pragma once
// Writes a palettised picture as an 8-bit indexed PNG.
#include <cstdint>
#include <string>

#include "atomic_file.h"
#include "dib256.h"

// How hard indexed pictures are compressed: libdeflate's levels, 0 (stored) to 12. Level 6
// makes files no larger than libpng's default zlib level 6 does, several times faster.
inline constexpr int kMinPngLevel = 0, kMaxPngLevel = 12, kDefaultPngLevel = 6;

// The picture's pixels, top row first, with its colour table (LogicalPalette) as the PNG
// palette: an 8-bit indexed PNG, rows unfiltered as libpng writes a palette image, the image
// data compressed by libdeflate at `level`. Throws std::runtime_error naming the file when it
// cannot be written.
void WritePng(const std::string& file, const TDIB256& dib, int level = kDefaultPngLevel,
              TDurability durability = TDurability::Now);
// The same PNG's bytes.
std::string EncodePng(const TDIB256& dib, int level = kDefaultPngLevel);

// A picture of 8-bit red, green and blue, top row first, as an RGB PNG.
void WriteRgbPng(const std::string& file, int32_t width, int32_t height, const uint8_t* rgb);
