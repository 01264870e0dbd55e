/*
 * Checks how start-up turns arguments into a level file name, what it loads and how failures read
 * as text. The fixture tests run StartUp on a fresh TWorld, then look at its fields or at what
 * ErrorReport makes of the exception. Files are written and removed by relative name, so the tests
 * depend on the current directory.
 */
#include <gtest/gtest.h>

#include "errors.h"
#include "world_fixture.h"

namespace {

// A dot anywhere counts, even in the directory part: "../e1" gets no extension.
TEST(LevelFileName, AddsTheExtensionOnlyWithoutAnyDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"level1", "level1.bsp"}, {"maps/e1", "maps/e1.bsp"}, {"e1.lvl", "e1.lvl"},
      {"../e1", "../e1"},       {"my level", "my level.bsp"}, {"/?x", "/?x.bsp"},
      {"-?", "-?.bsp"}};
  for (auto [arg, name] : cases) EXPECT_EQ(LevelFileName(arg), name) << arg;
}

class StartUpTest : public WorldDirTest {};

TEST_F(StartUpTest, UsageRequestLoadsNothing) {
  std::filesystem::remove("GUN.BMP");  // any load would fail
  TWorld w;
  EXPECT_EQ(StartUp(w, {"/?", "ignored"}), TStartupResult::UsageRequested);
  // A load would have changed this to ReadOnly, as the next test shows.
  EXPECT_EQ(w.AssetOpenMode, TFileMode::ReadWrite);
  EXPECT_FALSE(std::filesystem::exists("PALTBL.DAT"));
}

TEST_F(StartUpTest, LoadsTheDefaultLevelReadOnlyAndIgnoresFurtherArguments) {
  Write("level1.bsp", "1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  // The 5 is the player's X, which tells this level from level1.bsp with its 0.
  Write("my level.bsp", "1 5 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  TWorld w;
  EXPECT_EQ(StartUp(w, {}), TStartupResult::Loaded);
  EXPECT_EQ(w.LevelName, "level1.bsp");
  EXPECT_EQ(w.AssetOpenMode, TFileMode::ReadOnly);
  EXPECT_NE(w.LightTable, nullptr);
  TWorld second;
  EXPECT_EQ(StartUp(second, {"my level", "level1"}), TStartupResult::Loaded);
  EXPECT_EQ(second.LevelName, "my level.bsp");
  EXPECT_EQ(second.PlayerX, 5);
}

TEST_F(StartUpTest, ReportsNameTheErrorItsCodeMeaningAndFile) {
  TWorld w;
  try {
    // The directory is missing here, which gives code 3; a missing file alone gives 2.
    StartUp(w, {"nowhere/e1"});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 3: Path not found: nowhere/e1.bsp");
  }
  try {
    StartUp(w, {"missing"});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 2: File not found: missing.bsp");
  }
  // The palette is loaded after the level: a missing palette comes last.
  Write("level1.bsp", "1 0 0 32 0\r\n-10 100 10 100 0 0 0 64 0 0 0 0 0 0 0 0 0\r\n");
  std::filesystem::remove("TEXTURES.PAL");
  try {
    StartUp(w, {});
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(ErrorReport(e), "I/O error 2: File not found: TEXTURES.PAL");
  }
  EXPECT_EQ(ErrorReport(std::bad_alloc()), "Out of memory");
}

}  // namespace
