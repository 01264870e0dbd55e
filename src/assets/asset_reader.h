#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "asset_format.h"
#include "file_layer.h"
#include "level.h"

// The pictures and colours a level is drawn with. An empty slot holds nullptr: only the
// slots that the level's records name are loaded.
struct TAssets {
  std::array<std::unique_ptr<uint8_t[]>, kTextureSlots> WallTextures;  // 128 columns of 128 bytes
  std::array<std::unique_ptr<uint8_t[]>, kTextureSlots> FlatTextures;  // 64 rows of 64 bytes
  std::array<uint8_t, kPaletteBytes> Palette{};                        // 6-bit r, g, b
  std::unique_ptr<uint8_t[]> LightTable;                               // 255 rows of 256
  std::array<uint8_t, kGunImageBytes> GunImage{};
  std::unique_ptr<uint8_t[]> Sky;  // kSkyWidth columns of kSkyHeight; loaded when a record marks a sky
  // Whether a slot's texture looks the same in full light: the light table's brightest row
  // maps every colour it uses to itself, so that the renderer may leave the lookup out. False
  // until MarkFullLightTextures works them out; whoever changes a texture or the light table
  // afterwards marks them again (or leaves them false).
  std::array<bool, kTextureSlots> WallSameInFullLight{}, FlatSameInFullLight{};
};

// The path that the asset file `name` of directory `dir` is opened by, and named by in reports:
// the bare name for the working directory (`dir` empty or "."), and otherwise dir/name.
std::string AssetPath(const std::filesystem::path& dir, const std::string& name);

// The readers of the asset files (asset_format.h), each raising EStartupError (or a subclass)
// on its first failing operation. `mode` is how existing files are opened; `dir` is the
// directory that holds them (the working directory when empty), named in their reports. Images
// are read raw from kBmpPixelOffset, whatever their headers say.
void LoadGun(TAssets& assets, TFileMode mode, const std::filesystem::path& dir = {});
// Reads slot n (0..99) unless it is loaded already.
void LoadWallTexture(TAssets& assets, int32_t n, TFileMode mode, const std::filesystem::path& dir = {});
void LoadFlatTexture(TAssets& assets, int32_t n, TFileMode mode, const std::filesystem::path& dir = {});
void LoadSky(TAssets& assets, TFileMode mode, const std::filesystem::path& dir = {});
// Empties every slot and the sky, then reads the slots that the level's records name, once
// each, in the order of the records (a record's wall, its four flats, its middle texture), and
// the sky after the textures of the first record that marks one.
void LoadLevelTextures(TAssets& assets, const TLevel& level, TFileMode mode, const std::filesystem::path& dir = {});
// The palette, then the light table: read from its file when that holds a whole table, and
// otherwise computed from the palette and saved (a table that cannot be saved is only warned
// about on standard error, as is one of the wrong size, which is replaced). The table is saved
// in `dir` too.
void LoadPalette(TAssets& assets, TFileMode mode, const std::filesystem::path& dir = {});

// Sets WallSameInFullLight and FlatSameInFullLight for the loaded slots and the light table;
// all false without a table.
void MarkFullLightTextures(TAssets& assets);

// Fills the 65280-byte light table from a palette of 6-bit colours.
void ComputeLightTable(const std::array<uint8_t, kPaletteBytes>& palette, uint8_t* table);
