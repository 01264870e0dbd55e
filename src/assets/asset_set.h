#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "palette.h"
#include "picture.h"
#include "textures.h"

struct TAssetFile {
  std::string Name;  // as the viewer looks it up, e.g. "WALL03.BMP"
  std::vector<uint8_t> Bytes;
};

// The pictures of a complete asset set, before they are laid out in files.
struct TAssetSet {
  TPalette Palette{};
  std::vector<TPicture> Walls;  // slot by slot, 1 to 100, 128 x 128, upright as on the wall
  std::vector<TPicture> Flats;  // 1 to 100, 64 x 64; row v lies where the world's y is v (modulo 64)
  TPicture Gun{kGunWidth, kGunHeight, kTransparent};  // upright as on screen
  std::optional<TPicture> Sky;  // kSkyWidth x kSkyHeight, upright; for levels that mark a sky
};

// The generated demo set. The same pictures on every call.
TAssetSet DemoAssetSet();

// The files of a set: "TEXTURES.PAL", a "WALLnn.BMP" for each wall from "WALL00.BMP" on, a
// "FLOORnn.BMP" for each flat, "GUN.BMP" and, when the set has a sky, "SKY.BMP", laid out as
// the viewer reads them. Raises
// std::invalid_argument for a set without 1 to 100 walls and flats of their sizes.
std::vector<TAssetFile> EncodeAssetSet(const TAssetSet& set);

// The demo set's files.
std::vector<TAssetFile> BuildAssetSet();

// Writes the files into dir, creating the directory when needed, and removes a "PALTBL.DAT"
// found there: it was computed from an earlier palette and the viewer would keep using it.
// Each file goes through the atomic writer. Throws std::runtime_error naming the file that
// could not be written (EInOutError for a failed write).
void WriteAssetFiles(const std::filesystem::path& dir, const std::vector<TAssetFile>& files);
void WriteAssetSet(const std::filesystem::path& dir);  // the demo set
