/*
 * Builds a small scene in memory, so that tests need no level or image files, and reads colours
 * back from a drawn frame. MakeTestScene links seven wall records into a square room of two
 * halves, then has the helpers generate textures, palette, light table and gun image by formula.
 * FrameColor turns one pixel of a frame into the colour its palette gives.
 */
#include "test_scene.h"

#include <cmath>

namespace {

// Flats names the floor texture slot and the ceiling takes the next, so 2 means slots 2 and 3.
// Fields not set here, BackChild among them, stay zero.
TSeg Wall(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t floor, int32_t ceiling, int32_t flats,
          int32_t frontChild) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  s.FrontFloor = floor, s.FrontCeiling = ceiling;
  s.BackFloor = s.BackCeiling = 0;  // solid
  s.WallTex = 0;
  s.FrontFloorTex = flats, s.FrontCeilTex = flats + 1;
  s.FrontChild = frontChild;
  s.Length = static_cast<int32_t>(std::lround(std::hypot(double(x2 - x1), double(y2 - y1))));
  return s;
}

void FillTextures(TAssets& w) {
  // Texels are stored column by column. Squares of 16 alternate between bases 120 and 40, and the
  // row within the square is added: column 0, row 17 gives 41.
  w.WallTextures[0].reset(new uint8_t[kWallTextureBytes]);
  for (int col = 0; col < 128; ++col)
    for (int row = 0; row < 128; ++row)
      w.WallTextures[0][col * 128 + row] = static_cast<uint8_t>(((col / 16 + row / 16) % 2 ? 40 : 120) + row % 16);
  for (int slot = 0; slot < 4; ++slot) {
    w.FlatTextures[slot].reset(new uint8_t[kFlatTextureBytes]);
    // Each slot has its own range of 16 values, from 160 to 175 for slot 0 up to 220 to 235 for
    // slot 3, so a pixel value tells which flat it came from.
    for (int i = 0; i < kFlatTextureBytes; ++i)
      w.FlatTextures[slot][i] = static_cast<uint8_t>(160 + slot * 20 + ((i / 64) ^ (i % 64)) % 16);
  }
}

void FillColours(TAssets& w) {
  for (int i = 0; i < 256; ++i) {
    w.Palette[3 * i] = static_cast<uint8_t>(i % 64);
    w.Palette[3 * i + 1] = static_cast<uint8_t>((i * 5) % 64);
    w.Palette[3 * i + 2] = static_cast<uint8_t>((i * 11) % 64);
  }
  // Replaces the computed entry 1, the index the gun's block uses; its green lies above the 0 to
  // 63 the loop yields.
  w.Palette[3] = 63, w.Palette[4] = 65, w.Palette[5] = 1;
  // Darker rows map a colour to a lower index; full brightness keeps it.
  w.LightTable.reset(new uint8_t[kLightTableBytes]);
  // Multiplying before dividing matters: in integers (level + 1) / kLightLevels alone would be 0
  // for every row but the last.
  for (int level = 0; level < kLightLevels; ++level)
    for (int c = 0; c < 256; ++c) w.LightTable[level * 256 + c] = static_cast<uint8_t>(c * (level + 1) / kLightLevels);
  w.GunImage.fill(255);
  for (int j = 20; j < 60; ++j)
    for (int i = 10; i < 50; ++i) w.GunImage[j * 60 + i] = 1;
}

}  // namespace

std::shared_ptr<const TScene> MakeTestScene(std::vector<TThing> things) {
  auto w = std::make_shared<TScene>();
  // Record 0 splits the room; the south half (its front) holds records 1..3, the north half
  // records 4..6, each half a convex chain of walls facing inwards.
  TSeg opening = Wall(-256, 0, 256, 0, 0, 128, 0, 1);
  // The back's 16 to 112 lies within the front's 0 to 128, leaving a step of 16 below and above
  // the opening.
  opening.BackFloor = 16, opening.BackCeiling = 112;
  opening.BackFloorTex = 2, opening.BackCeilTex = 3;
  opening.BackChild = 4;
  // Child numbers are positions in this list, so reordering it means renumbering them; 0 ends a
  // chain.
  w->Level.Segs = {opening,
             Wall(256, 0, 256, -256, 0, 128, 0, 2),
             Wall(256, -256, -256, -256, 0, 128, 0, 3),
             Wall(-256, -256, -256, 0, 0, 128, 0, 0),
             Wall(-256, 0, -256, 256, 16, 112, 2, 5),
             Wall(-256, 256, 256, 256, 16, 112, 2, 6),
             Wall(256, 256, 256, 0, 16, 112, 2, 0)};
  w->Level.Start = {0, -128, 48, 0, 0};
  w->LevelName = "test world";
  FillTextures(w->Assets);
  FillColours(w->Assets);
  // Every thing shows picture set 0: one see-through pixel.
  if (!things.empty()) w->Sprites = {TPictureSet{{TSpritePicture{1, 1, 0, 0, {kSpriteTransparent}}}}};
  // Must follow the emptiness check above, since the move takes the contents away.
  w->Things = std::move(things);
  return w;
}

// Rows are stored bottom up, so y = 0 reads row MaxY. The stored byte goes through bmiColors to a
// palette entry. Coordinates are not checked and must lie inside the image.
QRgb FrameColor(const TDIB256& dib, int x, int y) {
  const uint8_t value = dib.Bits()[static_cast<size_t>(dib.MaxY() - y) * dib.RowBytes() + x];
  const TPaletteEntry& e = dib.PaletteHandle().Entries[dib.DIBInfo().bmiColors[value]];
  return qRgb(e.peRed, e.peGreen, e.peBlue);
}
