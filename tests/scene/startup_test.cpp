#include <gtest/gtest.h>
#include <sys/stat.h>

#include "errors.h"
#include "scene_fixture.h"

namespace {

TEST(LevelFileName, AddsTheExtensionOnlyWithoutAnyDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"level1", "level1.bsp"}, {"maps/e1", "maps/e1.bsp"}, {"e1.lvl", "e1.lvl"},
      {"../e1", "../e1"},       {"my level", "my level.bsp"}, {"/?x", "/?x.bsp"},
      {"-?", "-?.bsp"}};
  for (auto [arg, name] : cases) EXPECT_EQ(LevelFileName(arg), name) << arg;
}

class StartUpTest : public SceneDirTest {};

TEST_F(StartUpTest, UsageRequestLoadsNothing) {
  std::filesystem::remove("GUN.BMP");  // any load would fail
  const TStartup startup = StartUp({"/?", "ignored"});
  EXPECT_TRUE(startup.UsageRequested);
  EXPECT_EQ(startup.Scene, nullptr);
  EXPECT_FALSE(std::filesystem::exists("PALTBL.DAT"));
}

TEST_F(StartUpTest, LoadsTheDefaultLevelReadOnlyAndIgnoresFurtherArguments) {
  Write("level1.bsp", "1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  Write("my level.bsp", "1 5 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  TAssets computed;
  LoadPalette(computed, TFileMode::ReadWrite);  // writes PALTBL.DAT
  // Files nobody may write are opened all the same (root may write them anyway).
  for (const char* f : {"GUN.BMP", "WALL00.BMP", "FLOOR00.BMP", "TEXTURES.PAL", "PALTBL.DAT", "level1.bsp"})
    chmod(f, 0444);
  const TStartup first = StartUp({});
  EXPECT_FALSE(first.UsageRequested);
  ASSERT_NE(first.Scene, nullptr);
  EXPECT_EQ(first.Scene->LevelName, "level1.bsp");
  EXPECT_NE(first.Scene->Assets.LightTable, nullptr);
  const TStartup second = StartUp({"my level", "level1"});
  ASSERT_NE(second.Scene, nullptr);
  EXPECT_EQ(second.Scene->LevelName, "my level.bsp");
  EXPECT_EQ(second.Scene->Level.Start.X, 5);
}

TEST_F(StartUpTest, ReportsNameTheErrorItsCodeMeaningAndFile) {
  try {
    StartUp({"nowhere/e1"});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 3: Path not found: nowhere/e1.bsp");
  }
  try {
    StartUp({"missing"});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 2: File not found: missing.bsp");
  }
  // The palette is loaded after the level: a missing palette comes last.
  Write("level1.bsp", "1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  std::filesystem::remove("TEXTURES.PAL");
  try {
    StartUp({});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 2: File not found: TEXTURES.PAL");
  }
  EXPECT_EQ(ErrorReport(std::bad_alloc()), "Out of memory");
}

constexpr const char* kOneRecordLevel = "1 5 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n";

// A directory given as the level opens its level1.bsp with the pictures beside it, and the
// working directory is where it was afterwards.
TEST_F(StartUpTest, ADirectoryOpensItsLevel1WithItsOwnPictures) {
  std::filesystem::create_directory("maps");
  for (const char* f : {"GUN.BMP", "WALL00.BMP", "FLOOR00.BMP", "TEXTURES.PAL"})
    std::filesystem::rename(f, std::filesystem::path("maps") / f);
  Write("maps/level1.bsp", kOneRecordLevel);
  const std::filesystem::path here = std::filesystem::current_path();
  const TStartup startup = StartUp({"maps"});
  ASSERT_NE(startup.Scene, nullptr);
  EXPECT_EQ(startup.Scene->Level.Start.X, 5);
  EXPECT_EQ(std::filesystem::current_path(), here);
  EXPECT_TRUE(std::filesystem::exists("maps/PALTBL.DAT"));  // the light table goes beside the palette
}

// A level named with its directory (with or without ".bsp") is loaded with that directory's
// pictures, not the working directory's, whose own level and pictures differ.
TEST_F(StartUpTest, ALevelNamedWithItsDirectoryUsesThatDirectorysPictures) {
  std::filesystem::create_directories("other/deeper");
  for (const char* f : {"GUN.BMP", "WALL00.BMP", "FLOOR00.BMP", "TEXTURES.PAL"})
    std::filesystem::copy_file(f, std::filesystem::path("other/deeper") / f);
  Write("WALL00.BMP", "too short to be a texture");
  Write("other/deeper/e2.bsp", kOneRecordLevel);
  const std::filesystem::path here = std::filesystem::current_path();
  for (const char* name : {"other/deeper/e2.bsp", "other/deeper/e2", "./other/deeper/e2.bsp"}) {
    const TStartup startup = StartUp({name});
    ASSERT_NE(startup.Scene, nullptr) << name;
    EXPECT_EQ(startup.Scene->Level.Start.X, 5) << name;
    EXPECT_EQ(std::filesystem::current_path(), here) << name;
  }
  EXPECT_TRUE(std::filesystem::exists("other/deeper/PALTBL.DAT"));
  // A name without a directory part still reads the working directory's pictures.
  Write("e2.bsp", kOneRecordLevel);
  EXPECT_THROW(StartUp({"e2"}), EStartupError);
}

// The usual mistakes, each told as what it is and what to do about it.
TEST_F(StartUpTest, UsualMistakesAreToldAsSuch) {
  std::filesystem::create_directory("empty");
  std::filesystem::create_directory("half");
  Write("half/level1.bsp", kOneRecordLevel);
  std::filesystem::create_directory("elsewhere");
  Write("elsewhere/e1.bsp", kOneRecordLevel);
  Write("game.wad", "PWAD\0\0\0\0\0\0\0\0");
  Write("game.dat", "IWAD\0\0\0\0\0\0\0\0");
  const struct {
    std::vector<std::string> args;
    bool withPictures;
    std::string report;
  } cases[] = {
      {{"empty"}, true, "empty: no level in this directory: looked for level1.bsp"},
      {{"half"}, true, "I/O error 2: File not found: half/GUN.BMP"},
      {{"game.wad"}, true,
       "game.wad: a WAD file, not a level: make its maps into level directories with o2vrax-import game.wad -o DIR, "
       "then open DIR"},
      {{"game.dat"}, true,
       "game.dat: a WAD file, not a level: make its maps into level directories with o2vrax-import game.dat -o DIR, "
       "then open DIR"},
      {{}, false,
       "I/O error 2: File not found: GUN.BMP; no level file level1.bsp either: run in a level's directory, or give "
       "that directory as the level"},
      {{"elsewhere/e1"}, false, "I/O error 2: File not found: elsewhere/GUN.BMP"},
  };
  for (const auto& c : cases) {
    if (!c.withPictures) std::filesystem::remove("GUN.BMP");
    try {
      StartUp(c.args);
      ADD_FAILURE() << c.report;
    } catch (const EStartupError& e) {
      EXPECT_EQ(ErrorReport(e), c.report);
      EXPECT_FALSE(e.File().empty()) << c.report;
    }
  }
}

}  // namespace
