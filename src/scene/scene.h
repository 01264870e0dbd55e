#pragma once
#include <array>
#include <cstdint>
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
};

// A level with everything it is drawn with, loaded once. It holds no viewer: each front end
// keeps its own and passes it to the renderer with every frame. Once loaded it is shared
// read-only (std::shared_ptr<const TScene>) by every renderer, thread and front end.
struct TScene {
  std::string LevelName;  // the level file as it was opened
  TLevel Level;
  TAssets Assets;
};

// Loads the level file and the assets that its directory's working files hold: the weapon,
// the level with the texture slots its records name, the palette and the light table (computed
// and saved beside the palette when missing or of the wrong size). Asset names are relative to
// the current directory. Raises EStartupError (or a subclass) on the first failure.
std::shared_ptr<const TScene> LoadScene(const std::string& levelFile);

// The steps of LoadScene in its order, for tests and tools that take one alone. `mode` is how
// existing asset files are opened. Each raises EStartupError on its first failing operation.
// LoadLevel loads the weapon, then reads scene.LevelName (raising its first problem), then each
// texture slot its records name, once, in the order of the records, and the sky picture after
// the textures of the first record that marks a sky.
void LoadGun(TAssets& assets, TFileMode mode);
void LoadLevel(TScene& scene, TFileMode mode);
void LoadWallTexture(TAssets& assets, int32_t n, TFileMode mode);
void LoadFlatTexture(TAssets& assets, int32_t n, TFileMode mode);
void LoadSky(TAssets& assets, TFileMode mode);
void LoadPalette(TAssets& assets, TFileMode mode);

// Fills the 65280-byte light table from a palette of 6-bit colours.
void ComputeLightTable(const std::array<uint8_t, kPaletteBytes>& palette, uint8_t* table);
