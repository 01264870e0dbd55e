/*
 * Paints the demo textures, encodes them as 8-bit BMP files in memory and writes them to a
 * directory. BuildAssetSet makes one palette and uses it for the palette file and every image, so
 * they agree. WriteAssetSet builds the whole set before it writes the first file.
 */
#include "asset_set.h"

#include <stdexcept>
#include <system_error>

#include "atomic_file.h"
#include "bmp_writer.h"
#include "palette.h"
#include "textures.h"

namespace {

using TPainter = TPicture (*)();

// The position in the table is the slot number in the file name, so reordering renames textures.
constexpr TPainter kWalls[] = {
    RedBrickWall,      GreyStoneBlockWall, WoodPanelWall,         RivetedMetalWall,   GlazedTileWall,
    CobblestoneWall,   ComputerPanelWall,  WallpaperWainscotWall, HazardConcreteWall, CorrugatedRustWall,
};
constexpr TPainter kFlats[] = {
    CheckerTileFlat, GrassFlat,  WaterFlat,     WoodPlankFlat,    CeilingPanelFlat,
    CarpetFlat,      FlagstoneFlat, DirtFlat,   DiamondPlateFlat, LavaFlat,
};

// The viewer reads wall textures and the weapon image column by column: each stored row
// of the file is one column of the picture, top pixel first.
std::vector<uint8_t> ColumnsAsRows(const TPicture& p) {
  std::vector<uint8_t> rows;
  rows.reserve(p.Pixels.size());
  for (int x = 0; x < p.Width; ++x)
    for (int y = 0; y < p.Height; ++y) rows.push_back(p.At(x, y));
  return rows;
}

// The zero is fixed, so slots must be 0 to 9: slot 3 of "WALL" gives "WALL03.BMP".
std::string SlotName(const char* stem, int slot) {
  return std::string(stem) + "0" + std::to_string(slot) + ".BMP";
}

std::vector<uint8_t> PaletteFile(const TPalette& palette) {
  return std::vector<uint8_t>(palette.begin(), palette.end());
}

}  // namespace

std::vector<TAssetFile> BuildAssetSet() {
  const TPalette palette = BuildPalette();
  std::vector<TAssetFile> files;
  files.push_back({"TEXTURES.PAL", PaletteFile(palette)});
  for (int slot = 0; slot < 10; ++slot)
    files.push_back({SlotName("WALL", slot), EncodeBmp8(kWallSize, kWallSize, ColumnsAsRows(kWalls[slot]()), palette)});
  for (int slot = 0; slot < 10; ++slot)
    files.push_back({SlotName("FLOOR", slot), EncodeBmp8(kFlatSize, kFlatSize, kFlats[slot]().Pixels, palette)});
  // Height comes before width because each stored row is a column of the picture.
  files.push_back({"GUN.BMP", EncodeBmp8(kGunHeight, kGunWidth, ColumnsAsRows(Pistol()), palette)});
  return files;
}

void WriteAssetSet(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error(dir.string() + ": cannot create the directory: " + error.message());
  for (const TAssetFile& f : BuildAssetSet()) WriteFileAtomically((dir / f.Name).string(), f.Bytes.data(), f.Bytes.size());
  // Comes after the new files are written, so a failed write leaves the old table in place. A
  // table that does not exist is no error.
  std::filesystem::remove(dir / "PALTBL.DAT", error);
  if (error) throw std::runtime_error((dir / "PALTBL.DAT").string() + ": cannot remove: " + error.message());
}
