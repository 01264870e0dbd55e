#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The things of a level and their pictures, two optional files in the level's directory.
//
// THINGS.TXT, text: a header line "O2VRAX-THINGS 1", then one thing a line, five integers
// "X Y Angle Picture Flags": the position, the direction it faces in degrees counter-clockwise
// from the +x axis (0..359), the picture set of SPRITES.DAT it shows (0 and up), and flags (bit
// 0: it hangs from the ceiling instead of standing on the floor; the other bits must be 0).
// Lines end in LF or CR LF; blank lines and lines starting with '#' are skipped.
//
// SPRITES.DAT, binary, little-endian: the magic "O2SPRITE", a 16-bit version (1), a 16-bit
// count of picture sets, then each set: a byte of frames (1) and a byte of rotations (1, or 8:
// seen from the front, then every 45 degrees round to the thing's right), and that many
// pictures: 16-bit width and height (1..1024), signed 16-bit left and top offsets (the column
// of the thing's position and the row of its foot point's height above the picture's top row),
// then width x height palette indices column by column, top first, kSpriteTransparent where the
// picture is see-through. Nothing may follow the last picture.
inline constexpr const char* kThingsFile = "THINGS.TXT";
inline constexpr const char* kSpritesFile = "SPRITES.DAT";
inline constexpr const char* kThingsHeader = "O2VRAX-THINGS 1";
inline constexpr char kSpriteMagic[8] = {'O', '2', 'S', 'P', 'R', 'I', 'T', 'E'};
inline constexpr int kSpriteVersion = 1;
inline constexpr uint8_t kSpriteTransparent = 255;
inline constexpr int kMaxSpriteSide = 1024;
inline constexpr int kMaxPictureSets = 4096;
inline constexpr int kMaxThings = 65536;
inline constexpr int64_t kMaxSpriteFileBytes = int64_t{64} << 20;
inline constexpr int32_t kThingHangs = 1;

struct TThing {
  int32_t X = 0, Y = 0;
  int32_t Angle = 0;    // degrees, 0..359
  int32_t Picture = 0;  // picture set
  int32_t Flags = 0;
  bool operator==(const TThing&) const = default;
};

struct TSpritePicture {
  int32_t Width = 0, Height = 0;
  int32_t Left = 0, Top = 0;
  std::vector<uint8_t> Pixels;  // column by column, top first
  bool operator==(const TSpritePicture&) const = default;
};

// One picture set: one picture, or eight rotations (front first, then every 45 degrees).
struct TPictureSet {
  std::vector<TSpritePicture> Rotations;
  bool operator==(const TPictureSet&) const = default;
};

// Parse and write the two files. The readers raise EStartupError naming `file` and what is
// wrong (line, field or offset) for anything outside the forms above or their limits.
std::vector<TThing> ParseThings(const std::string& text, const std::string& file);
std::string ThingsText(const std::vector<TThing>& things);
std::vector<TPictureSet> DecodeSprites(const std::vector<uint8_t>& bytes, const std::string& file);
std::vector<uint8_t> EncodeSprites(const std::vector<TPictureSet>& sets);

// Reads both files from directory `dir` (the working directory when empty) when THINGS.TXT is
// there: none means no things and no pictures. Every thing's picture set must be in
// SPRITES.DAT. Reports name the files as AssetPath does.
void LoadThings(std::vector<TThing>& things, std::vector<TPictureSet>& sprites, const std::filesystem::path& dir = {});
