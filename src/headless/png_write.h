#pragma once
// Writes a palettised picture as an 8-bit indexed PNG.
#include <cstdint>
#include <string>

#include "dib256.h"

// The picture's pixels, top row first, with its colour table (LogicalPalette) as the PNG
// palette. Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::string& file, const TDIB256& dib);

// A picture of 8-bit red, green and blue, top row first, as an RGB PNG.
void WriteRgbPng(const std::string& file, int32_t width, int32_t height, const uint8_t* rgb);
