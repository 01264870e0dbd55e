// The generated demo asset set: valid BMP files that the viewer reads raw from byte 1078,
// a palette that the light table can shade, and pictures laid out the way the renderer
// draws them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tool_run.h"
#include "asset_set.h"
#include "scene.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

TBytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const TBytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t U16(const TBytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

fs::path MakeTempDir() {
  char templ[] = "/tmp/o2vrax-assets-XXXXXX";
  return fs::path(mkdtemp(templ));
}

struct TImageCase {
  const char* Name;
  int Width, Height;  // as the BMP header states them
  bool Texture;
};

std::vector<TImageCase> AllImages() {
  static const char* kWalls[] = {"WALL00.BMP", "WALL01.BMP", "WALL02.BMP", "WALL03.BMP", "WALL04.BMP",
                                 "WALL05.BMP", "WALL06.BMP", "WALL07.BMP", "WALL08.BMP", "WALL09.BMP"};
  static const char* kFlats[] = {"FLOOR00.BMP", "FLOOR01.BMP", "FLOOR02.BMP", "FLOOR03.BMP", "FLOOR04.BMP",
                                 "FLOOR05.BMP", "FLOOR06.BMP", "FLOOR07.BMP", "FLOOR08.BMP", "FLOOR09.BMP"};
  std::vector<TImageCase> cases;
  for (const char* n : kWalls) cases.push_back({n, 128, 128, true});
  for (const char* n : kFlats) cases.push_back({n, 64, 64, true});
  cases.push_back({"GUN.BMP", 60, 79, false});
  return cases;
}

// The asset set is written once into a temporary directory and read back from the files.
class AssetSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(MakeTempDir());
    WriteAssetSet(*dir_);
    files_ = new std::map<std::string, TBytes>;
    for (const auto& entry : fs::directory_iterator(*dir_))
      (*files_)[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    delete files_;
  }

  static const TBytes& File(const std::string& name) { return files_->at(name); }
  static const uint8_t* Pixels(const std::string& name) { return File(name).data() + kBmpPixelOffset; }
  static std::array<uint8_t, kPaletteBytes> Palette() {
    std::array<uint8_t, kPaletteBytes> p{};
    std::copy_n(File("TEXTURES.PAL").begin(), kPaletteBytes, p.begin());
    return p;
  }

  static fs::path* dir_;
  static std::map<std::string, TBytes>* files_;
};
fs::path* AssetSetTest::dir_ = nullptr;
std::map<std::string, TBytes>* AssetSetTest::files_ = nullptr;

TEST_F(AssetSetTest, WritesExactlyTheFilesTheViewerLoads) {
  std::vector<std::string> expected = {"TEXTURES.PAL"};
  for (const TImageCase& c : AllImages()) expected.push_back(c.Name);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> written;
  for (const auto& [name, bytes] : *files_) written.push_back(name);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(File("TEXTURES.PAL").size(), 768u);
}

TEST_F(AssetSetTest, EveryImageIsAnUncompressed8BitBmpWithThePaletteAsColourTable) {
  const auto palette = Palette();
  for (const TImageCase& c : AllImages()) {
    SCOPED_TRACE(c.Name);
    const TBytes& b = File(c.Name);
    const uint32_t pixels = c.Width * c.Height;
    ASSERT_EQ(b.size(), 1078u + pixels);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());       // file size
    EXPECT_EQ(U32(b, 10), 1078u);         // pixel offset
    EXPECT_EQ(U32(b, 14), 40u);           // information header size
    EXPECT_EQ(U32(b, 18), c.Width);       // width
    EXPECT_EQ(U32(b, 22), c.Height);      // positive height: bottom row first
    EXPECT_EQ(U16(b, 26), 1u);            // planes
    EXPECT_EQ(U16(b, 28), 8u);            // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);            // no compression
    EXPECT_EQ(U32(b, 34), pixels);        // image size
    EXPECT_EQ(U32(b, 46), 256u);          // colours used
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE("colour " + std::to_string(i));
      EXPECT_EQ(b[54 + 4 * i], palette[3 * i + 2] * 4);
      EXPECT_EQ(b[54 + 4 * i + 1], palette[3 * i + 1] * 4);
      EXPECT_EQ(b[54 + 4 * i + 2], palette[3 * i] * 4);
      EXPECT_EQ(b[54 + 4 * i + 3], 0);
    }
  }
}

TEST_F(AssetSetTest, TexturesNeverUseTheTransparentIndex) {
  for (const TImageCase& c : AllImages()) {
    if (!c.Texture) continue;
    SCOPED_TRACE(c.Name);
    const uint8_t* p = Pixels(c.Name);
    EXPECT_EQ(std::count(p, p + c.Width * c.Height, 255), 0);
  }
}

TEST_F(AssetSetTest, PaletteHasDistinctSixBitColoursAndAFarTransparentColour) {
  const auto p = Palette();
  EXPECT_LE(*std::max_element(p.begin(), p.end()), 63);
  auto distance2 = [&](int a, int b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += (p[3 * a + k] - p[3 * b + k]) * (p[3 * a + k] - p[3 * b + k]);
    return d;
  };
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b) {
      ASSERT_GT(distance2(a, b), 0) << "colours " << a << " and " << b << " are the same";
      if (b == 255) {
        EXPECT_GE(distance2(a, b), 256) << "colour " << a << " is close to the transparent colour";
      }
    }
}

// Every colour that a texture may use, dimmed to any brightness level, must find a palette
// colour close to the exact dimmed colour, so that distant walls darken without changing hue.
TEST_F(AssetSetTest, LightTableComputedFromThePaletteShadesEveryColourClosely) {
  const auto p = Palette();
  std::vector<uint8_t> table(kLightTableBytes);
  ComputeLightTable(p, table.data());
  double worst = 0;
  for (int s = 0; s < kLightLevels; ++s)
    for (int c = 0; c < 255; ++c) {
      const int m = table[s * 256 + c];
      ASSERT_NE(m, 255) << "level " << s << " colour " << c;
      double d = 0;
      for (int k = 0; k < 3; ++k) {
        const double want = p[3 * c + k] * (s / 254.0);
        d += (p[3 * m + k] - want) * (p[3 * m + k] - want);
      }
      worst = std::max(worst, d);
    }
  EXPECT_LE(worst, 20.0);  // at most about 4.5 steps of 1/64 away from the exact colour
  for (int c = 0; c < 256; ++c) EXPECT_EQ(table[254 * 256 + c], c);
}

// The weapon as the overlay draws it: byte j * 60 + i goes to screen column 281 + j, row 340 + i.
TEST_F(AssetSetTest, WeaponStandsUprightAtTheBottomCentreOfTheScreen) {
  const uint8_t* gun = Pixels("GUN.BMP");
  auto at = [&](int column, int row) { return gun[(column - 281) * 60 + (row - 340)]; };
  auto opaque = [&](int column, int row) { return at(column, row) != 255; };
  for (auto [column, row] : {std::pair{281, 340}, {359, 340}, {281, 399}, {359, 399}})
    EXPECT_FALSE(opaque(column, row)) << "corner " << column << ", " << row;
  for (int row = 395; row <= 399; ++row)
    for (int column = 305; column <= 335; ++column)
      EXPECT_TRUE(opaque(column, row)) << "hand at " << column << ", " << row;

  // The muzzle end: the top opaque row is high up, narrow and centred on column 320.
  auto rowHasOpaque = [&](int row) {
    for (int column = 281; column <= 359; ++column)
      if (opaque(column, row)) return true;
    return false;
  };
  int top = 340;
  while (top < 400 && !rowHasOpaque(top)) ++top;
  EXPECT_LE(top, 346);
  int left = 359, right = 281;
  for (int column = 281; column <= 359; ++column)
    if (opaque(column, top)) left = std::min(left, column), right = std::max(right, column);
  EXPECT_GE(left, 316);
  EXPECT_LE(right, 324);
  int bottomWidth = 0;
  for (int column = 281; column <= 359; ++column) bottomWidth += opaque(column, 399);
  EXPECT_GT(bottomWidth, 3 * (right - left + 1));
}

// Wall texel (u, v) is byte u * 128 + v, v counted down from the top of the wall. The brick
// wall's mortar courses must then run across the wall (constant v), its joints up the wall.
TEST_F(AssetSetTest, BrickCoursesRunAcrossTheWall) {
  const uint8_t* wall = Pixels("WALL00.BMP");
  auto ramp = [&](int u, int v) { return wall[u * 128 + v] / 16; };
  std::array<int, 16> ramps{};
  for (int i = 0; i < 128 * 128; ++i) ++ramps[wall[i] / 16];
  const int brick = static_cast<int>(std::max_element(ramps.begin(), ramps.end()) - ramps.begin());
  int mortarRows = 0, mortarColumns = 0;
  for (int a = 0; a < 128; ++a) {
    int inRow = 0, inColumn = 0;
    for (int b = 0; b < 128; ++b) {
      inRow += ramp(b, a) != brick;
      inColumn += ramp(a, b) != brick;
    }
    mortarRows += inRow >= 120;
    mortarColumns += inColumn >= 120;
  }
  EXPECT_GE(mortarRows, 8);
  EXPECT_EQ(mortarColumns, 0);
}

// The wainscot wall stands the right way up: boards at the bottom, wallpaper at the top.
TEST_F(AssetSetTest, WainscotHasWallpaperAboveAndBoardsBelow) {
  const uint8_t* wall = Pixels("WALL07.BMP");
  auto rampShare = [&](int fromV, int toV, int r) {
    int n = 0;
    for (int u = 0; u < 128; ++u)
      for (int v = fromV; v < toV; ++v) n += wall[u * 128 + v] / 16 == r;
    return n / double(128 * (toV - fromV));
  };
  constexpr int kWoodRamp = 3;
  EXPECT_LT(rampShare(0, 48, kWoodRamp), 0.1);
  EXPECT_GT(rampShare(96, 128, kWoodRamp), 0.9);
}

TEST_F(AssetSetTest, OutputIsTheSameOnEveryRunAndNoTwoTexturesAreAlike) {
  const fs::path again = MakeTempDir();
  WriteAssetSet(again);
  for (const auto& [name, bytes] : *files_) EXPECT_EQ(ReadBytes(again / name), bytes) << name;
  fs::remove_all(again);
  const auto images = AllImages();
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b)
      EXPECT_NE(File(images[a].Name), File(images[b].Name)) << images[a].Name << " " << images[b].Name;
}

// The generator's exit code. What it prints is kept in a scratch directory of its own, so that
// tests running at the same time do not share the files.
int RunGenerator(const std::string& arguments) {
  const fs::path home = fs::current_path();
  const fs::path scratch = MakeTempDir();
  fs::current_path(scratch);
  const int code = RunCommand(std::string(O2VRAX_ASSETS_EXE) + " " + arguments).Code;
  fs::current_path(home);
  fs::remove_all(scratch);
  return code;
}

TEST(AssetGeneratorCommand, CreatesTheDirectoryAndRemovesAStaleLightTable) {
  const fs::path base = MakeTempDir();
  const fs::path dir = base / "new" / "demo";
  fs::create_directories(dir);
  std::ofstream(dir / "PALTBL.DAT") << "stale";
  EXPECT_EQ(RunGenerator(dir.string()), 0);
  EXPECT_FALSE(fs::exists(dir / "PALTBL.DAT"));
  for (const TImageCase& c : AllImages()) EXPECT_TRUE(fs::exists(dir / c.Name)) << c.Name;
  const fs::path fresh = base / "a" / "b";
  EXPECT_EQ(RunGenerator(fresh.string()), 0);
  EXPECT_TRUE(fs::exists(fresh / "TEXTURES.PAL"));
  fs::remove_all(base);
}

TEST(AssetGeneratorCommand, FailsWithoutADirectoryOrWhereItCannotWrite) {
  EXPECT_EQ(RunGenerator(""), 2);
  EXPECT_EQ(RunGenerator("a b"), 2);
  const fs::path base = MakeTempDir();
  std::ofstream(base / "file") << "x";
  EXPECT_EQ(RunGenerator((base / "file" / "sub").string()), 1);
  fs::remove_all(base);
}

}  // namespace
