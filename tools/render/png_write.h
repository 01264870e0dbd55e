#pragma once
// Writes a palettised picture as an 8-bit indexed PNG.
#include <string>

#include "dib256.h"

// The PNG file's bytes: the picture's pixels, top row first, with its colour table
// (LogicalPalette) as the PNG palette. Throws std::runtime_error when it cannot be encoded.
std::string EncodePng(const TDIB256& dib);

// Writes EncodePng(dib) with the atomic writer. Throws std::runtime_error naming the file
// (EInOutError for a failed write), leaving no partial file behind.
void WritePng(const std::string& file, const TDIB256& dib);
