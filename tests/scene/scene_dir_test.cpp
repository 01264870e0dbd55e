// Scenes loaded from a directory other than the working one read every file there and leave
// the working directory alone, so loads from different directories can run at once.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "errors.h"
#include "things_format.h"
#include "scene_fixture.h"

namespace {

namespace fs = std::filesystem;

// A level directory whose files differ from the working directory's and from each other's:
// its pictures are filled from `fill`, its palette shifted by it, and its one record starts
// the viewer at X = startX and names wall slot `wall`.
struct TLevelDir {
  std::string Dir;
  int Fill;
  int StartX;
  int Wall;
};

class SceneDirectoryTest : public SceneDirTest {
 protected:
  static void WriteLevelDir(const TLevelDir& d) {
    fs::create_directories(d.Dir);
    const fs::path dir(d.Dir);
    WriteImage((dir / "GUN.BMP").string(), kGunImageBytes, d.Fill);
    for (int i = 0; i < 10; ++i) {
      WriteImage((dir / WallSlotFileName(i)).string(), kWallTextureBytes, d.Fill + 10 + i);
      WriteImage((dir / FlatSlotFileName(i)).string(), kFlatTextureBytes, d.Fill + 20 + i);
    }
    Write((dir / "TEXTURES.PAL").string(), Palette(d.Fill));
    Write((dir / "level1.bsp").string(), "1 " + std::to_string(d.StartX) + " 0 32 0\r\n-10 100 10 100 0 0 0 64 " +
                                             std::to_string(d.Wall) + " 0 0 0 0 0 0 0 0\r\n");
  }

  static std::string Palette(int shift) {
    std::string pal(kPaletteBytes, '\0');
    for (int i = 0; i < kPaletteBytes; ++i) pal[i] = static_cast<char>((i * 5 + shift) % 64);
    return pal;
  }

  // Every file of the scene came from d's directory.
  static void ExpectFrom(const TScene& scene, const TLevelDir& d) {
    EXPECT_EQ(scene.Dir, fs::path(d.Dir));
    EXPECT_EQ(scene.LevelName, "level1.bsp");
    EXPECT_EQ(scene.Level.Start.X, d.StartX);
    EXPECT_EQ(scene.Assets.GunImage[0], d.Fill);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(scene.Assets.WallTextures[i] != nullptr, i == d.Wall) << d.Dir << " " << i;
    ASSERT_NE(scene.Assets.WallTextures[d.Wall], nullptr);
    EXPECT_EQ(scene.Assets.WallTextures[d.Wall][0], d.Fill + 10 + d.Wall);
    ASSERT_NE(scene.Assets.FlatTextures[0], nullptr);
    EXPECT_EQ(scene.Assets.FlatTextures[0][0], d.Fill + 20);
    const std::string pal = Palette(d.Fill);
    EXPECT_EQ(std::string(scene.Assets.Palette.begin(), scene.Assets.Palette.end()), pal);
    std::array<uint8_t, kPaletteBytes> palette{};
    std::copy(pal.begin(), pal.end(), palette.begin());
    std::vector<uint8_t> table(kLightTableBytes);
    ComputeLightTable(palette, table.data());
    ASSERT_NE(scene.Assets.LightTable, nullptr);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), scene.Assets.LightTable.get())) << d.Dir;
  }
};

TEST_F(SceneDirectoryTest, ALevelElsewhereReadsItsOwnDirectoryAndLeavesTheWorkingOneAlone) {
  // The working directory holds a level of its own, with other pictures and palette.
  Write("level1.bsp", "1 7 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  Write(kThingsFile, "O2VRAX-THINGS 1\n1 2 0 5 0\n");  // would be refused: no SPRITES.DAT here
  const TLevelDir other{"maps/e1", 40, 11, 3};
  WriteLevelDir(other);
  const TPictureSet dot{{TSpritePicture{1, 1, 0, 0, {9}}}};
  const std::vector<uint8_t> sprites = EncodeSprites({dot});
  Write("maps/e1/" + std::string(kSpritesFile), std::string(sprites.begin(), sprites.end()));
  Write("maps/e1/" + std::string(kThingsFile), "O2VRAX-THINGS 1\n10 20 90 0 0\n");
  const fs::path here = fs::current_path();
  const std::shared_ptr<const TScene> scene = LoadScene(other.Dir, "level1.bsp");
  ASSERT_NE(scene, nullptr);
  ExpectFrom(*scene, other);
  EXPECT_EQ(scene->Things, (std::vector<TThing>{{10, 20, 90, 0, 0}}));
  EXPECT_EQ(scene->Sprites, std::vector<TPictureSet>{dot});
  EXPECT_EQ(fs::current_path(), here);
  // The light table is saved where the palette is, and nothing is written here.
  EXPECT_EQ(fs::file_size("maps/e1/PALTBL.DAT"), static_cast<uintmax_t>(kLightTableBytes));
  EXPECT_FALSE(fs::exists("PALTBL.DAT"));
  // The working directory's own files are still what a load without a directory reads.
  fs::remove(kThingsFile);
  EXPECT_EQ(LoadScene("", "level1.bsp")->Level.Start.X, 7);
}

// A file missing from the directory is named with its directory part; from the working
// directory, by its bare name, however that directory is given.
TEST_F(SceneDirectoryTest, MissingFilesAreNamedAsSeenFromTheWorkingDirectory) {
  Write("level1.bsp", "1 7 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  WriteLevelDir({"other", 40, 11, 3});
  fs::remove("other/WALL03.BMP");
  fs::remove("FLOOR00.BMP");
  const struct {
    std::string dir, level, report;
  } cases[] = {
      {"other", "level1.bsp", "I/O error 2: File not found: other/WALL03.BMP"},
      {"other", "absent.bsp", "I/O error 2: File not found: other/absent.bsp"},
      {"other/", "level1.bsp", "I/O error 2: File not found: other/WALL03.BMP"},
      {"", "level1.bsp", "I/O error 2: File not found: FLOOR00.BMP"},
      {".", "level1.bsp", "I/O error 2: File not found: FLOOR00.BMP"},
      {"", "absent.bsp", "I/O error 2: File not found: absent.bsp"},
  };
  for (const auto& c : cases) {
    try {
      LoadScene(c.dir, c.level);
      ADD_FAILURE() << c.report;
    } catch (const EInOutError& e) {
      EXPECT_EQ(ErrorReport(e), c.report);
    }
  }
}

TEST_F(SceneDirectoryTest, ScenesFromTwoDirectoriesLoadAtOnceOnTwoThreads) {
  const TLevelDir dirs[] = {{"a", 40, 11, 3}, {"b", 70, 13, 6}};
  for (const TLevelDir& d : dirs) WriteLevelDir(d);
  const fs::path here = fs::current_path();
  constexpr int kLoads = 20;
  std::vector<std::shared_ptr<const TScene>> loaded[2];
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kLoads; ++i) loaded[t].push_back(LoadScene(dirs[t].Dir, "level1.bsp"));
      });
    for (std::thread& thread : threads) thread.join();
  }
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(loaded[t].size(), static_cast<size_t>(kLoads));
    for (const auto& scene : loaded[t]) ExpectFrom(*scene, dirs[t]);
  }
  EXPECT_EQ(fs::current_path(), here);
}

}  // namespace
