#include "world.h"

#include <iostream>
#include <new>
#include <optional>

#include "atomic_file.h"
#include "errors.h"
#include "file_layer.h"
#include "level_checks.h"
#include "level_reader.h"
#include "slot_names.h"

namespace {

// Reads count bytes at offset 1078 of a BMP file: the pixels, whatever the headers say.
void ReadImagePixels(TBlockFile& file, uint8_t* into, size_t count) {
  file.Seek(kBmpPixelOffset);
  file.Read(into, count);
  file.Close();
}

void LoadSlot(std::unique_ptr<uint8_t[]>& slot, const char* templ, int32_t n, size_t bytes,
              TFileMode mode) {
  if (slot) return;
  TBlockFile file;
  file.Open(SlotFileName(templ, n), mode);
  try {
    slot.reset(new uint8_t[bytes]);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("texture " + SlotFileName(templ, n));
  }
  ReadImagePixels(file, slot.get(), bytes);
}

// Raises for the record that FindOversizedLength finds.
int32_t SegmentLength(const TSeg& s, const std::string& file, int record) {
  const std::optional<int32_t> length = LoaderSegmentLength(s);
  if (!length) throw EInvalidOp(file, record);
  return *length;
}

// Start-up goes on without a saved table, so a table that cannot be saved is only reported.
void SaveLightTable(const uint8_t* table) {
  try {
    WriteFileAtomically(kLightTableFile, table, kLightTableBytes);
  } catch (const EInOutError& e) {
    std::cerr << "warning: cannot save the light table: " << e.what()
              << "; it was computed for this run and will be computed again at the next start\n";
  }
}

}  // namespace

void TWorld::LoadGun() {
  TBlockFile file;
  file.Open("GUN.BMP", AssetOpenMode);
  ReadImagePixels(file, GunImage.data(), GunImage.size());
}

void TWorld::LoadWallTexture(int32_t n) {
  LoadSlot(WallTextures[n], "WALL00.BMP", n, kWallTextureBytes, AssetOpenMode);
}

void TWorld::LoadFlatTexture(int32_t n) {
  LoadSlot(FlatTextures[n], "FLOOR00.BMP", n, kFlatTextureBytes, AssetOpenMode);
}

void TWorld::LoadLevel() {
  LoadGun();

  TLevelReader level;
  level.Open(LevelName);
  const TLevelHeader header = level.ReadHeader();
  SegCount = header.SegCount;
  PlayerX = header.PlayerX;
  PlayerY = header.PlayerY;
  EyeZ = header.EyeZ;
  Heading = header.Heading;
  HorizonShift = 0;

  RaiseFirstProblem(FindBadSegCount(LevelName, SegCount, level.FileSize()));
  try {
    Segs.assign(static_cast<size_t>(SegCount), TSeg{});
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("segment table of " + LevelName);
  }
  for (auto& slot : WallTextures) slot.reset();
  for (auto& slot : FlatTextures) slot.reset();

  for (int32_t i = 0; i < SegCount; ++i) {
    TSeg& s = Segs[i];
    level.ReadRecord(s);
    RaiseFirstProblem(FindEndInRecord(level, i, SegCount));
    RaiseFirstProblem(FindBadTextureSlots(LevelName, i, s));
    LoadWallTexture(s.WallTex);
    LoadFlatTexture(s.FrontFloorTex);
    LoadFlatTexture(s.FrontCeilTex);
    LoadFlatTexture(s.BackFloorTex);
    LoadFlatTexture(s.BackCeilTex);
    s.Length = SegmentLength(s, LevelName, i);
  }
  level.Close();
  RaiseFirstProblem(FindBadChildLinks(LevelName, Segs));
}

void TWorld::LoadPalette() {
  {
    TBlockFile file;
    file.Open("TEXTURES.PAL", AssetOpenMode);
    file.Read(Palette.data(), Palette.size());
    file.Close();
  }
  try {
    LightTable.reset(new uint8_t[kLightTableBytes]);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("light table");
  }
  TBlockFile table;
  if (table.TryOpen(kLightTableFile, AssetOpenMode)) {
    const int64_t size = table.Size();
    if (size == kLightTableBytes) {
      table.Read(LightTable.get(), kLightTableBytes);
      table.Close();
      return;
    }
    // A table of another size was not written by this program (or not to its end): it would
    // stop every later start, so it is replaced.
    std::cerr << "warning: " << kLightTableFile << " holds " << size << " bytes instead of "
              << kLightTableBytes << "; computing the light table again and replacing the file\n";
  }
  // A missing or unopenable table is expected: compute it and save it for later starts.
  ComputeLightTable(Palette, LightTable.get());
  SaveLightTable(LightTable.get());
}
