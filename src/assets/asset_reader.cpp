#include "asset_reader.h"

#include <iostream>
#include <new>
#include <optional>

#include "atomic_file.h"
#include "errors.h"
#include "file_layer.h"

namespace {

// Reads count bytes at kBmpPixelOffset of a BMP file: the pixels, whatever the headers say.
void ReadImagePixels(TBlockFile& file, uint8_t* into, size_t count) {
  file.Seek(kBmpPixelOffset);
  file.Read(into, count);
  file.Close();
}

void LoadSlot(std::unique_ptr<uint8_t[]>& slot, const std::string& name, size_t bytes, TFileMode mode) {
  if (slot) return;
  TBlockFile file;
  file.Open(name, mode);
  try {
    slot.reset(new uint8_t[bytes]);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("texture " + name);
  }
  ReadImagePixels(file, slot.get(), bytes);
}

// Start-up goes on without a saved table, so a table that cannot be saved is only reported.
void SaveLightTable(const uint8_t* table, const std::string& path) {
  try {
    WriteFileAtomically(path, table, kLightTableBytes);
  } catch (const EInOutError& e) {
    std::cerr << "warning: cannot save the light table: " << e.what()
              << "; it was computed for this run and will be computed again at the next start\n";
  }
}

}  // namespace

std::string AssetPath(const std::filesystem::path& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return (dir / name).string();
}

void LoadGun(TAssets& assets, TFileMode mode, const std::filesystem::path& dir) {
  TBlockFile file;
  file.Open(AssetPath(dir, kGunFile), mode);
  ReadImagePixels(file, assets.GunImage.data(), assets.GunImage.size());
}

void LoadWallTexture(TAssets& assets, int32_t n, TFileMode mode, const std::filesystem::path& dir) {
  LoadSlot(assets.WallTextures[n], AssetPath(dir, WallSlotFileName(n)), kWallTextureBytes, mode);
}

void LoadFlatTexture(TAssets& assets, int32_t n, TFileMode mode, const std::filesystem::path& dir) {
  LoadSlot(assets.FlatTextures[n], AssetPath(dir, FlatSlotFileName(n)), kFlatTextureBytes, mode);
}

void LoadSky(TAssets& assets, TFileMode mode, const std::filesystem::path& dir) {
  LoadSlot(assets.Sky, AssetPath(dir, kSkyFile), kSkyBytes, mode);
}

void LoadLevelTextures(TAssets& assets, const TLevel& level, TFileMode mode, const std::filesystem::path& dir) {
  for (auto& slot : assets.WallTextures) slot.reset();
  for (auto& slot : assets.FlatTextures) slot.reset();
  assets.Sky.reset();
  for (const TSeg& s : level.Segs) {
    LoadWallTexture(assets, s.WallTex, mode, dir);
    LoadFlatTexture(assets, s.FrontFloorTex, mode, dir);
    LoadFlatTexture(assets, s.FrontCeilTex, mode, dir);
    LoadFlatTexture(assets, s.BackFloorTex, mode, dir);
    LoadFlatTexture(assets, s.BackCeilTex, mode, dir);
    if (HasMidTex(s)) LoadWallTexture(assets, s.MidTex, mode, dir);
    if (HasSky(s)) LoadSky(assets, mode, dir);
  }
}

void LoadPalette(TAssets& assets, TFileMode mode, const std::filesystem::path& dir) {
  {
    TBlockFile file;
    file.Open(AssetPath(dir, kPaletteFile), mode);
    file.Read(assets.Palette.data(), assets.Palette.size());
    file.Close();
  }
  std::unique_ptr<uint8_t[]>& lightTable = assets.LightTable;
  try {
    lightTable.reset(new uint8_t[kLightTableBytes]);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("light table");
  }
  const std::string tablePath = AssetPath(dir, kLightTableFile);
  TBlockFile table;
  if (table.TryOpen(tablePath, mode)) {
    const int64_t size = table.Size();
    if (size == kLightTableBytes) {
      table.Read(lightTable.get(), kLightTableBytes);
      table.Close();
      return;
    }
    // A table of another size was not written by this program (or not to its end): it would
    // stop every later start, so it is replaced.
    std::cerr << "warning: " << tablePath << " holds " << size << " bytes instead of "
              << kLightTableBytes << "; computing the light table again and replacing the file\n";
  }
  // A missing or unopenable table is expected: compute it and save it for later starts.
  ComputeLightTable(assets.Palette, lightTable.get());
  SaveLightTable(lightTable.get(), tablePath);
}
