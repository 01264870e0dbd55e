/*
 * Builds the asset set that the fuzz targets start up on: filler images, a palette and a light
 * table computed from it, kept in memory by file name and written to a temporary directory.
 * MakeAssetDirectory has to run before the rest is used, since TInAssetDirectory aborts while
 * gDirectory is empty and OriginalAsset throws for a name the map lacks. A target can overwrite a
 * file and restore it from that map.
 */
#include "asset_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "scene.h"

namespace {

std::filesystem::path gDirectory;
std::map<std::string, std::string> gAssets;

void RemoveDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(gDirectory, ignored);
}

// Header filler, then bytes that vary with position and seed: with seed 10, pixel 35 is (245 + 10)
// % 251 = 4.
std::string Image(size_t pixels, int seed) {
  std::string bytes(kBmpPixelOffset, 'H');
  for (size_t i = 0; i < pixels; ++i) bytes += static_cast<char>((i * 7 + static_cast<size_t>(seed)) % 251);
  return bytes;
}

}  // namespace

void WriteWholeFile(const std::string& name, const void* data, size_t size) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror(name.c_str());
    std::abort();
  }
}

const std::string& OriginalAsset(const std::string& name) { return gAssets.at(name); }

// The old directory is opened before the chdir, so that the destructor can go back to it by
// descriptor.
TInAssetDirectory::TInAssetDirectory() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0 || ::chdir(gDirectory.c_str()) != 0) std::abort();
}

TInAssetDirectory::~TInAssetDirectory() {
  if (::fchdir(previous_) != 0) std::abort();
  ::close(previous_);
}

void MakeAssetDirectory() {
  char templ[] = "/tmp/o2vrax-fuzz-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  gDirectory = templ;
  std::atexit(RemoveDirectory);
  TInAssetDirectory inside;

  // Every slot a level may name, and the sky, so that any level the checks take loads.
  gAssets[kGunFile] = Image(kGunImageBytes, 1);
  for (int i = 0; i < kTextureSlots; ++i) {
    gAssets[WallSlotFileName(i)] = Image(kWallTextureBytes, 10 + i);
    gAssets[FlatSlotFileName(i)] = Image(kFlatTextureBytes, 20 + i);
  }
  gAssets[kSkyFile] = Image(kSkyBytes, 3);
  std::array<uint8_t, kPaletteBytes> palette;
  for (int i = 0; i < kPaletteBytes; ++i) palette[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
  gAssets[kPaletteFile] = std::string(palette.begin(), palette.end());
  std::string table(kLightTableBytes, '\0');
  ComputeLightTable(palette, reinterpret_cast<uint8_t*>(table.data()));
  gAssets[kLightTableFile] = table;
  for (const auto& [name, bytes] : gAssets) WriteWholeFile(name, bytes.data(), bytes.size());
}
