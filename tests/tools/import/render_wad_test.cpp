// o2vrax-render given a WAD file: the map is imported on the way and drawn as the directory
// o2vrax-import makes of it would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../tool_run.h"
#include "level_views.h"
#include "test_wad.h"

using namespace wad_test;

namespace {

// Each test works in a fresh temporary directory that SetUp makes the current one, so the relative
// file names and the tools' child processes all meet there. The expected result comes from running
// o2vrax-import into "dir" and rendering that directory; the result under test comes from giving
// o2vrax-render the WAD itself. Frames are compared byte for byte through raw files, levels
// through the text of --dump-level. Render points TMPDIR at "tmp", which SetUp must have created,
// so a test can check that it is empty afterwards.
class RenderWad : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    std::filesystem::create_directory("tmp");
    Write("test.wad", TestWad().Bytes());
  }
  // The stream is a temporary, closed at the end of the statement, so a tool started next reads
  // the complete file.
  static void Write(const std::string& name, const TBytes& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The level o2vrax-import makes with `importArgs`, as --dump-level prints it.
  static std::string ImportedDump(const std::string& importArgs) {
    // Drops the level of an earlier call, so nothing stale can be dumped; a missing "dir" is no
    // error here.
    std::filesystem::remove_all("dir");
    const TRun imported = RunCommand(std::string(O2VRAX_IMPORT_EXE) + " " + importArgs + " -o dir");
    // EXPECT, since ASSERT returns without a value and cannot be used in a function returning a
    // string.
    EXPECT_EQ(imported.Code, 0) << imported.Err;
    const TRun dump = Render("dir --dump-level");
    EXPECT_EQ(dump.Code, 0) << dump.Err;
    return dump.Out;
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  // With a temporary directory of its own, to see what the import leaves there.
  static TRun Render(const std::string& args) {
    return RunCommand("TMPDIR=tmp " + std::string(O2VRAX_RENDER_EXE) + " " + args);
  }

  std::filesystem::path old_;
  TTempDir dir_;
};

TEST_F(RenderWad, AWadsMapIsDrawnAsItsImportedDirectoryIs) {
  ASSERT_EQ(RunCommand(std::string(O2VRAX_IMPORT_EXE) + " test.wad E1M1 -o dir").Code, 0);
  ASSERT_EQ(Render("dir --view 128,64,41,3,0 --raw want.raw").Code, 0);
  const std::string want = ReadRunOutput("want.raw");
  // ReadRunOutput gives an empty string for a missing file, so without this check two absent
  // frames would compare equal.
  ASSERT_EQ(want.size(), 256000u);
  for (const char* args : {"test.wad E1M1", "test.wad e1m1", "test.wad", "--view 128,64,41,3,0 test.wad E1M1"}) {
    SCOPED_TRACE(args);
    // Otherwise a run that writes nothing would pass on the frame of the case before.
    std::filesystem::remove("got.raw");
    const TRun r = Render(std::string(args) + " --view 128,64,41,3,0 --raw got.raw");
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(ReadRunOutput("got.raw"), want);
  }
  EXPECT_TRUE(std::filesystem::is_empty("tmp")) << "the import's temporary directory is gone";
}

TEST_F(RenderWad, AMapTheWadLacksIsRefusedWithTheMapsItHas) {
  const TRun r = Render("test.wad E9M9 --raw got.raw");
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("has no map E9M9; its maps are E1M1"), std::string::npos) << r.Err;
  EXPECT_FALSE(std::filesystem::exists("got.raw"));
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  // After a level that is no WAD, a second name is still a usage error.
  std::ofstream("level1.bsp") << "1 0 0 32 0\r\n";
  // Code 2 marks a wrong command line, against 1 above for a well-formed one that fails.
  EXPECT_EQ(Render("level1.bsp E1M1").Code, 2);
}

// --open-doors and --iwad import the map as they make o2vrax-import do.
TEST_F(RenderWad, ImportOptionsChangeTheLevelAsTheImportersDo) {
  Write("maps.wad", MapOnlyPwad());
  Write("graphics.wad", GraphicsIwad());
  struct TCase {
    const char* Import;  // o2vrax-import's arguments before -o
    const char* Render;  // o2vrax-render's before --dump-level
  };
  for (const TCase& c : {TCase{"test.wad", "test.wad"}, TCase{"test.wad --open-doors", "test.wad --open-doors"},
                         TCase{"test.wad E1M1 --open-doors", "--open-doors test.wad e1m1"},
                         TCase{"maps.wad --iwad graphics.wad", "maps.wad --iwad graphics.wad"},
                         TCase{"maps.wad --iwad graphics.wad --open-doors", "--iwad graphics.wad maps.wad --open-doors"}}) {
    SCOPED_TRACE(c.Render);
    const std::string want = ImportedDump(c.Import);
    const TRun got = Render(std::string(c.Render) + " --dump-level");
    EXPECT_EQ(got.Code, 0) << got.Err;
    EXPECT_EQ(got.Out, want);
  }
  // The loop would also pass if both tools ignored --open-doors; this shows that the option
  // changes the level.
  EXPECT_NE(ImportedDump("test.wad --open-doors"), ImportedDump("test.wad")) << "the door is raised";
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));

  const TRun alone = Render("maps.wad --dump-level");
  EXPECT_EQ(alone.Code, 1);
  EXPECT_NE(alone.Err.find("maps.wad: there is no PLAYPAL lump"), std::string::npos) << alone.Err;
  const TRun missing = Render("maps.wad --iwad gone.wad --dump-level");
  EXPECT_EQ(missing.Code, 1);
  EXPECT_NE(missing.Err.find("gone.wad"), std::string::npos) << missing.Err;
}

TEST_F(RenderWad, ImportOptionsWithoutAWadAreUsageErrors) {
  // A real level directory, so that a missing one cannot be what fails the first two cases.
  ASSERT_EQ(RunCommand(std::string(O2VRAX_IMPORT_EXE) + " test.wad -o dir").Code, 0);
  for (const char* args : {"dir --open-doors", "--iwad test.wad dir", "--open-doors", "test.wad --iwad"}) {
    SCOPED_TRACE(args);
    // --dump-level goes first so that the last case ends in --iwad with no value; placed after it,
    // it could be taken as that value.
    const TRun r = Render("--dump-level " + std::string(args));
    EXPECT_EQ(r.Code, 2) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
