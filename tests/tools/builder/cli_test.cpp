// The command line of o2vrax-build: modes, exit codes and where messages go.
#include <sys/stat.h>

#include <cstdio>

#include "../../scene/scene_fixture.h"
#include "../tool_run.h"
#include "builder_test_util.h"

namespace {

// Runs the built program on small files in the working directory and checks its exit code, one of
// its streams and the files it leaves. Each test writes its inputs first, because the arguments
// name them by relative path. Levels and maps that the program writes are also compared with what
// the library functions return in the test's own process.
class BuildCommand : public SceneDirTest {
 protected:
  static TRun Run(const std::string& args) { return RunCommand(std::string(O2VRAX_BUILD_EXE) + " " + args); }
};

TEST_F(BuildCommand, BuildsAMapAndChecksTheLevel) {
  Write("two.map", DocumentedExampleMap());
  const TRun build = Run("two.map -o two.bsp");
  EXPECT_EQ(build.Code, 0) << build.Err;
  for (const char* stat : {"records        13", "split pieces", "tree depth", "balance", "build time"})
    EXPECT_NE(build.Out.find(stat), std::string::npos) << stat << "\n" << build.Out;
  // The same source and name built in this process must give the same text, so the command line
  // may add nothing of its own to the level.
  EXPECT_EQ(Read("two.bsp"), LevelText(BuildLevel(DocumentedExampleMap(), "two.map").Level));
  const TRun check = Run("--check two.bsp");
  EXPECT_EQ(check.Code, 0) << check.Out;
  EXPECT_NE(check.Out.find("loader         loads it"), std::string::npos) << check.Out;
  EXPECT_NE(check.Out.find("partition      proper"), std::string::npos) << check.Out;
}

TEST_F(BuildCommand, ExitCodesAndMessages) {
  // The polygon of sector a has only two corners. It ends at the word end, the eighth line, which
  // is the line the message must name.
  Write("bad.map", "start 0 0 eye 1 heading 0\nsector a\n  floor 0 0\n  ceiling 9 0\n  wall 0\n  0 0\n  9 9\nend\n");
  // The header announces 1 record, so index 0 is the only one there is, and the last field of the
  // record, 5, points past it.
  Write("bad.bsp", "1 0 0 0 0\r\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 5\r\n");
  std::filesystem::copy_file(std::string(O2VRAX_SOURCE_DIR) + "/fuzz/corpus/level_startup/level-three-of-one.bsp", "three.bsp");
  // Reading /dev/zero never ends, and opening a FIFO for reading waits for a writer. The check has
  // to look at the kind of file first, or these two cases hang.
  std::filesystem::create_symlink("/dev/zero", "zero.bsp");
  mkfifo("fifo.bsp", 0644);
  // The length is passed because the header holds zero bytes, at the first of which a plain C
  // string would end.
  Write("game.wad", std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
  struct TCase {
    const char* Args;
    int Code;
    const char* Stream;  // "out" or "err"
    const char* Text;
  };
  // Faults found by --check are its result and go to stdout, while a failed build reports on
  // stderr; both exit with 1. The grid sizes 0 and 182 lie just outside the range on either side.
  const TCase cases[] = {
      {"--help", 0, "out", "Usage: o2vrax-build MAP -o LEVEL.bsp"},
      {"--version", 0, "out", "o2vrax-build "},
      {"bad.map -o bad-out.bsp", 1, "err", "bad.map:8: error: the polygon of sector 'a'"},
      {"missing.map -o x.bsp", 1, "err", "missing.map: I/O error 2: File not found"},
      {"game.wad -o x.bsp", 1, "err",
       "o2vrax-build: game.wad: a WAD file, not a map: make its maps into level directories with o2vrax-import game.wad -o DIR\n"},
      {"--check bad.bsp", 1, "out", "record 0: FrontChild is 5, must be below SegCount 1"},
      {"--check missing.bsp", 1, "out", "I/O error 2"},
      {"--check three.bsp", 1, "out", "loader         refuses it: Invalid level: three.bsp: the file ends in record 1 of 3"},
      {"--check zero.bsp", 1, "out", "zero.bsp is a character device, not a regular file"},
      {"--check fifo.bsp", 1, "out", "fifo.bsp is a FIFO, not a regular file"},
      {"bad.map", 2, "err", "give the level file to write with -o LEVEL.bsp"},
      {"--frobnicate", 2, "err", "unknown option --frobnicate"},
      {"--heuristic best bad.map -o x.bsp", 2, "err", "unknown partition heuristic 'best'"},
      {"", 2, "err", "no map given"},
      {"--generate-grid 0", 2, "err", "--generate-grid takes 1..181"},
      {"--generate-grid 182", 2, "err", "--generate-grid takes 1..181"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRun r = Run(c.Args);
    EXPECT_EQ(r.Code, c.Code);
    const std::string& stream = std::string(c.Stream) == "out" ? r.Out : r.Err;
    EXPECT_NE(stream.find(c.Text), std::string::npos) << "out: " << r.Out << "\nerr: " << r.Err;
  }
  // A map that is refused must not leave a level file behind.
  EXPECT_FALSE(std::filesystem::exists("bad-out.bsp"));
}

TEST_F(BuildCommand, GeneratedGridBuildsAndPartitionsProperly) {
  EXPECT_EQ(Run("--generate-grid 6 -o grid.map").Code, 0);
  EXPECT_EQ(Read("grid.map"), GridMapText(6));
  EXPECT_EQ(Run("grid.map -o grid.bsp").Code, 0);
  const TRun check = Run("--check grid.bsp");
  EXPECT_EQ(check.Code, 0);
  EXPECT_NE(check.Out.find("partition      proper"), std::string::npos) << check.Out;
}

}  // namespace
