#pragma once
#include <cstdint>
#include <string>

#include "slot_names.h"

// The files of an asset set as the viewer reads them and the tools write them, all in the
// level's directory: a 768-byte palette of 6-bit colours; the wall and flat textures (slot n's
// files are named by slot_names.h) and the weapon image, 8-bit BMP files whose pixels start at
// a fixed offset; and the light table that start-up computes from the palette and keeps beside it.
inline constexpr int kWallSize = 128;  // texels a side; stored column by column, top texel first
inline constexpr int kFlatSize = 64;   // texels a side; stored row by row
inline constexpr int kGunWidth = 79;   // on screen, columns 281..359
inline constexpr int kGunHeight = 60;  // on screen, rows 340..399; stored column by column
inline constexpr int kWallTextureBytes = kWallSize * kWallSize;
inline constexpr int kFlatTextureBytes = kFlatSize * kFlatSize;
inline constexpr int kGunImageBytes = kGunWidth * kGunHeight;
inline constexpr uint8_t kTransparent = 255;  // the weapon image's pixels that show the frame
inline constexpr int kPaletteBytes = 768;     // 256 x (red, green, blue), each 0..63
inline constexpr int kLightLevels = 255;      // rows of the light table, darkest first
inline constexpr int kLightTableBytes = kLightLevels * 256;
inline constexpr int kBmpPixelOffset = 14 + 40 + 256 * 4;  // file and information headers, colour table

// The sky panorama of a level whose records mark a sky: 256 columns of 128 texels, stored column
// by column like a wall texture, repeating four times round a full turn.
inline constexpr int kSkyWidth = 256;
inline constexpr int kSkyHeight = 128;
inline constexpr int kSkyBytes = kSkyWidth * kSkyHeight;

inline constexpr const char* kPaletteFile = "TEXTURES.PAL";
inline constexpr const char* kSkyFile = "SKY.BMP";
inline constexpr const char* kGunFile = "GUN.BMP";
inline constexpr const char* kLightTableFile = "PALTBL.DAT";
