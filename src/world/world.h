#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "file_layer.h"
#include "seg.h"
#include "seg_length.h"
#include "slot_names.h"

inline constexpr const char* kDefaultLevelName = "level1";
inline constexpr const char* kDefaultExtension = ".bsp";
inline constexpr const char* kUsageText = "O2VRAX [filename[.bsp]]";

inline constexpr int kWallTextureBytes = 128 * 128;
inline constexpr int kFlatTextureBytes = 64 * 64;
inline constexpr int kGunImageBytes = 60 * 79;
inline constexpr int kPaletteBytes = 768;
inline constexpr int kLightLevels = 255;
inline constexpr int kLightTableBytes = kLightLevels * 256;
inline constexpr int kBmpPixelOffset = 1078;
inline constexpr const char* kLightTableFile = "PALTBL.DAT";

// The loaded world: level, viewer, textures, palette and light table.
// All file names are relative to the current directory.
class TWorld {
 public:
  // Level and viewer.
  int32_t SegCount = 0;
  std::vector<TSeg> Segs;
  int32_t PlayerX = 0;
  int32_t PlayerY = 0;
  int32_t EyeZ = 0;
  uint8_t Heading = 0;  // 128 steps per full turn, arithmetic modulo 256
  int32_t HorizonShift = 0;
  std::string LevelName;

  // Assets. An empty slot holds nullptr.
  std::array<std::unique_ptr<uint8_t[]>, kTextureSlots> WallTextures;  // 128 columns of 128 bytes
  std::array<std::unique_ptr<uint8_t[]>, kTextureSlots> FlatTextures;  // 64 rows of 64 bytes
  std::array<uint8_t, kPaletteBytes> Palette{};                        // 6-bit r, g, b
  std::unique_ptr<uint8_t[]> LightTable;                               // 255 rows of 256
  std::array<uint8_t, kGunImageBytes> GunImage{};

  // Existing asset files are opened read/write until start-up switches to read-only.
  TFileMode AssetOpenMode = TFileMode::ReadWrite;

  // Loaders, each raising an EStartupError on the first failing file operation.
  void LoadLevel();
  void LoadGun();
  void LoadWallTexture(int32_t n);
  void LoadFlatTexture(int32_t n);
  void LoadPalette();
};

// Fills the 65280-byte light table from a palette of 6-bit colours.
void ComputeLightTable(const std::array<uint8_t, kPaletteBytes>& palette, uint8_t* table);

// The level file name that start-up opens for the given first argument.
std::string LevelFileName(const std::string& argument);

enum class TStartupResult { Loaded, UsageRequested };

// Start-up: settles LevelName from the arguments (args[0] is the first argument after the
// program name), answers "/?", switches assets to read-only and loads level, textures,
// palette and light table. Raises EStartupError on failure.
TStartupResult StartUp(TWorld& world, const std::vector<std::string>& args);
