#pragma once
#include <cstdint>
#include <vector>

#include "palette.h"

// An uncompressed 8-bit BMP file: file header, information header, the palette as a
// 256-entry colour table, then `rows` as they are (width x height bytes, bottom row first,
// as BMP files store them). Widths here are multiples of 4, so rows need no padding.
std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& rows,
                                const TPalette& palette);
