/*
 * Paints, lays out and stores the pictures and palette that a level is drawn with. A TAssetSet
 * holds upright pictures; EncodeAssetSet checks them and turns them into named byte blocks in
 * memory, and WriteAssetFiles puts those on disk. A set with wrong picture sizes therefore throws
 * before any file is touched. BuildAssetSet and WriteAssetSet run the same path for the demo set.
 */
#include "asset_set.h"

#include <stdexcept>
#include <system_error>

#include "atomic_file.h"
#include "bmp_writer.h"
#include "slot_names.h"

namespace {

using TPainter = TPicture (*)();

// The position is the slot number: RedBrickWall is slot 0 and CorrugatedRustWall slot 9.
// Reordering changes the picture behind the numbers that level records hold.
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
  // Pixel (x, y) lands at x * Height + y: in the 79 x 60 weapon image, (2, 5) becomes byte 125.
  std::vector<uint8_t> rows;
  rows.reserve(p.Pixels.size());
  for (int x = 0; x < p.Width; ++x)
    for (int y = 0; y < p.Height; ++y) rows.push_back(p.At(x, y));
  return rows;
}

// The colours stay in 6 bits here, while EncodeBmp8 multiplies them by 4 for its colour tables.
std::vector<uint8_t> PaletteFile(const TPalette& palette) {
  return std::vector<uint8_t>(palette.begin(), palette.end());
}

void CheckPictures(const std::vector<TPicture>& pictures, int size, const char* what) {
  if (pictures.empty() || pictures.size() > static_cast<size_t>(kTextureSlots))
    throw std::invalid_argument(std::string("an asset set needs 1 to 100 ") + what);
  for (const TPicture& p : pictures)
    if (p.Width != size || p.Height != size || p.Pixels.size() != static_cast<size_t>(size) * size)
      throw std::invalid_argument(std::string("an asset set's ") + what + " are " + std::to_string(size) + " x " +
                                  std::to_string(size));
}

}  // namespace

// Sky stays unset, so the demo set yields no sky file.
TAssetSet DemoAssetSet() {
  TAssetSet set;
  set.Palette = BuildPalette();
  for (TPainter paint : kWalls) set.Walls.push_back(paint());
  for (TPainter paint : kFlats) set.Flats.push_back(paint());
  set.Gun = Pistol();
  return set;
}

std::vector<TAssetFile> EncodeAssetSet(const TAssetSet& set) {
  CheckPictures(set.Walls, kWallSize, "walls");
  CheckPictures(set.Flats, kFlatSize, "flats");
  if (set.Gun.Width != kGunWidth || set.Gun.Height != kGunHeight)
    throw std::invalid_argument("an asset set's weapon is 79 x 60");
  std::vector<TAssetFile> files;
  files.push_back({kPaletteFile, PaletteFile(set.Palette)});
  for (size_t slot = 0; slot < set.Walls.size(); ++slot)
    files.push_back({WallSlotFileName(static_cast<int32_t>(slot)),
                     EncodeBmp8(kWallSize, kWallSize, ColumnsAsRows(set.Walls[slot]), set.Palette)});
  // Flats are read row by row, so their pixels go in unturned.
  for (size_t slot = 0; slot < set.Flats.size(); ++slot)
    files.push_back({FlatSlotFileName(static_cast<int32_t>(slot)),
                     EncodeBmp8(kFlatSize, kFlatSize, set.Flats[slot].Pixels, set.Palette)});
  // Width and height are swapped because each column becomes a row. The row length of 60 also
  // meets EncodeBmp8's demand for a multiple of 4, which 79 would not.
  files.push_back({kGunFile, EncodeBmp8(kGunHeight, kGunWidth, ColumnsAsRows(set.Gun), set.Palette)});
  if (set.Sky) {
    if (set.Sky->Width != kSkyWidth || set.Sky->Height != kSkyHeight)
      throw std::invalid_argument("an asset set's sky is 256 x 128");
    files.push_back({kSkyFile, EncodeBmp8(kSkyHeight, kSkyWidth, ColumnsAsRows(*set.Sky), set.Palette)});
  }
  return files;
}

std::vector<TAssetFile> BuildAssetSet() { return EncodeAssetSet(DemoAssetSet()); }

void WriteAssetFiles(const std::filesystem::path& dir, const std::vector<TAssetFile>& files) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error(dir.string() + ": cannot create the directory: " + error.message());
  for (const TAssetFile& f : files) WriteFileAtomically((dir / f.Name).string(), f.Bytes.data(), f.Bytes.size());
  // Done after the writes, so a failed write throws first and leaves the old table in place. A
  // table that does not exist is no error.
  std::filesystem::remove(dir / kLightTableFile, error);
  if (error) throw std::runtime_error((dir / kLightTableFile).string() + ": cannot remove: " + error.message());
}

void WriteAssetSet(const std::filesystem::path& dir) { WriteAssetFiles(dir, BuildAssetSet()); }
