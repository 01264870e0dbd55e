#include "world.h"

#include <cmath>
#include <new>

#include "errors.h"
#include "file_layer.h"
#include "level_check.h"
#include "level_reader.h"

namespace {

// Reads count bytes at offset 1078 of a BMP file: the pixels, whatever the headers say.
void ReadImagePixels(TBlockFile& file, uint8_t* into, size_t count) {
  file.Seek(kBmpPixelOffset);
  file.Read(into, count);
  file.Close();
}

// "WALL00.BMP" with n div 10 added to the first "0" and n mod 10 to the second.
std::string SlotFileName(const char* templ, int32_t n) {
  std::string name = templ;
  const auto first = name.find('0');
  name[first] = static_cast<char>(name[first] + n / 10);
  name[first + 1] = static_cast<char>(name[first + 1] + n % 10);
  return name;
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

int32_t SegmentLength(const TSeg& s, const std::string& file, int record) {
  const long double length = RoundedSegmentLength(s);
  if (!(length <= 2147483647.0L)) throw EInvalidOp(file, record);
  return static_cast<int32_t>(length);
}

}  // namespace

long double RoundedSegmentLength(const TSeg& s) {
  const auto dx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.X2) - static_cast<uint32_t>(s.X1)));
  const auto dy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(s.Y2) - static_cast<uint32_t>(s.Y1)));
  const long double ldx = dx, ldy = dy;
  return std::nearbyint(std::sqrt(ldx * ldx + ldy * ldy));
}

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
  SegCount = level.ReadNumber();
  PlayerX = level.ReadNumber();
  PlayerY = level.ReadNumber();
  EyeZ = level.ReadNumber();
  Heading = static_cast<uint8_t>(level.ReadNumber());
  level.SkipLine();
  level.Test();
  HorizonShift = 0;

  CheckSegCount(LevelName, SegCount);
  try {
    Segs.assign(static_cast<size_t>(SegCount), TSeg{});
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("segment table of " + LevelName);
  }
  for (auto& slot : WallTextures) slot.reset();
  for (auto& slot : FlatTextures) slot.reset();

  for (int32_t i = 0; i < SegCount; ++i) {
    TSeg& s = Segs[i];
    for (int f = 0; f < kSegFileFieldCount; ++f) *SegField(s, f) = level.ReadNumber();
    level.SkipLine();
    level.Test();
    CheckTextureSlots(LevelName, i, s);
    LoadWallTexture(s.WallTex);
    LoadFlatTexture(s.FrontFloorTex);
    LoadFlatTexture(s.FrontCeilTex);
    LoadFlatTexture(s.BackFloorTex);
    LoadFlatTexture(s.BackCeilTex);
    s.Length = SegmentLength(s, LevelName, i);
  }
  level.Close();
  CheckTree(LevelName, Segs);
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
  if (table.TryOpen("PALTBL.DAT", AssetOpenMode)) {
    table.Read(LightTable.get(), kLightTableBytes);
    table.Close();
    return;
  }
  // A missing or unopenable table is expected: compute it and save it for later starts.
  ComputeLightTable(Palette, LightTable.get());
  WriteFileAtomically("PALTBL.DAT", LightTable.get(), kLightTableBytes);
}
