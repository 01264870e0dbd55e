#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TAssetFile {
  std::string Name;  // as the viewer looks it up, e.g. "WALL03.BMP"
  std::vector<uint8_t> Bytes;
};

// The complete demo asset set in memory: "TEXTURES.PAL", "WALL00.BMP" .. "WALL09.BMP",
// "FLOOR00.BMP" .. "FLOOR09.BMP" and "GUN.BMP". The same bytes on every call.
std::vector<TAssetFile> BuildAssetSet();

// Writes the set into dir, creating the directory when needed, and removes a "PALTBL.DAT"
// found there: it was computed from an earlier palette and the viewer would keep using it.
// Each file goes through the atomic writer. Throws std::runtime_error naming the file that
// could not be written (EInOutError for a failed write).
void WriteAssetSet(const std::filesystem::path& dir);
