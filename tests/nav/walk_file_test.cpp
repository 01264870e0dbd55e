/*
 * Checks that walk text survives a trip through writer and parser, that malformed text is refused
 * with an exact message, and that a recorder puts its file in place only when finished. The parser
 * tests work on strings in memory through two small helpers. The recorder tests use real files in
 * a scratch directory made and removed around each test, and read the results back with the same
 * reader. Passes go in by Add, reach the temporary file by Flush, and appear under the final name
 * after Finish.
 */
#include "walk_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The name given here is only a label: it becomes the prefix of the error messages the tests
// compare.
TWalk ParseText(const std::string& text) {
  std::istringstream in(text);
  return ParseWalk(in, "walk.txt");
}

std::string ErrorOf(const std::string& text) {
  try {
    ParseText(text);
  } catch (const EWalkError& e) {
    return e.what();
  }
  // Reached when the text parses, so a case that should have been refused shows up as a readable
  // mismatch.
  return "(no error)";
}

TEST(WalkFile, RoundTripsThroughText) {
  // The space in the level name shows that the name runs to the end of the header line, and the
  // last pass carries both ends of the 32-bit range.
  const TWalk walk{"my level.bsp", 35, {{128, 64, 48, 0, 0}, {-5, 7, 41, 255, -120}, {INT32_MIN, INT32_MAX, 0, 44, 199}}};
  std::ostringstream out;
  WriteWalk(out, walk);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "o2vrax-walk 1 rate=35 level=my level.bsp");
  EXPECT_EQ(ParseText(out.str()), walk);
}

TEST(WalkFile, AcceptsCrLfAndAMissingLastLineEnd) {
  // The carriage return must not end up in the level name or in the fifth number. A rate of 0 is
  // the lowest one accepted.
  const TWalk walk = ParseText("o2vrax-walk 1 rate=0 level=level1.bsp\r\n1,2,3,4,5\r\n6,7,8,9,10");
  EXPECT_EQ(walk, (TWalk{"level1.bsp", 0, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}}));
}

TEST(WalkFile, RefusesMalformedFilesNamingTheLine) {
  const std::string header = "o2vrax-walk 1 rate=60 level=level1.bsp\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "walk.txt: empty file, not a walk"},
      {header, "walk.txt: the walk has no passes"},
      {"1,2,3,4,5\n", "walk.txt:1: not a walk file: the first line must start with 'o2vrax-walk '"},
      {"o2vrax-walk 2 rate=60 level=a\n1,2,3,4,5\n",
       "walk.txt:1: walk file version '2' is not supported (this program reads version 1)"},
      {"o2vrax-walk 1 level=a\n", "walk.txt:1: the header needs 'rate=PASSES_PER_SECOND' after the version"},
      {"o2vrax-walk 1 rate=1001 level=a\n", "walk.txt:1: rate '1001' is not a pass rate of 0 to 1000"},
      {"o2vrax-walk 1 rate=-1 level=a\n", "walk.txt:1: rate '-1' is not a pass rate of 0 to 1000"},
      {"o2vrax-walk 1 rate=60\n", "walk.txt:1: the header needs 'level=LEVEL_FILE' after the rate"},
      {"o2vrax-walk 1 rate=60 level=\n", "walk.txt:1: the header names no level file"},
      {header + "1,2,3,4,5\n1,2,3,4\n", "walk.txt:3: expected five numbers X,Y,Z,HEADING,SHIFT, got 4"},
      {header + "1,2,3,4,5\n\n1,2,3,4,5\n",
       "walk.txt:3: an empty line where a pass X,Y,Z,HEADING,SHIFT was expected"},
      {header + "1,2,3,4,x\n", "walk.txt:2: 'x' is not a 32-bit integer"},
      {header + "1,2,3,4,5 # remark\n", "walk.txt:2: '5 # remark' is not a 32-bit integer"},
      {header + "1,2,3,4,5\n1,2,3,4,99999999999\n", "walk.txt:3: '99999999999' is not a 32-bit integer"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

class WalkRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    Dir = fs::temp_directory_path() / ("o2vrax-walk-test-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    // A test may have taken away the write permission, without which entries in the directory
    // cannot be removed.
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  fs::path Dir;
};

TEST_F(WalkRecorderTest, FlushedPassesAreInTheTemporaryFileAndFinishMovesItIntoPlace) {
  const std::string file = (Dir / "walk.txt").string();
  TWalkRecorder rec(file, "level1.bsp", 60);
  rec.Add({1, 2, 3, 4, 5});
  rec.Add({6, 7, 8, 9, 10});
  rec.Flush();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(fs::path(rec.TemporaryFile()).parent_path(), Dir);
  // Read while the recorder is still open: what has been flushed must already be a complete,
  // parseable walk.
  const TWalk sofar = ReadWalk(rec.TemporaryFile());
  EXPECT_EQ(sofar.Passes.size(), 2u);
  rec.Add({11, 12, 13, 14, 15});
  rec.Finish();
  EXPECT_FALSE(fs::exists(rec.TemporaryFile()));
  EXPECT_EQ(ReadWalk(file), (TWalk{"level1.bsp", 60, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}}));
  EXPECT_EQ(rec.PassCount(), 3);
}

TEST_F(WalkRecorderTest, AnUnwritablePlaceFailsAtTheStart) {
  EXPECT_THROW(TWalkRecorder((Dir / "missing" / "walk.txt").string(), "level1.bsp", 60), EWalkError);
  if (::geteuid() != 0) {  // root writes anywhere
    // This replaces the whole mode, leaving the directory without the write permission that
    // creating a file in it needs.
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(TWalkRecorder((Dir / "walk.txt").string(), "level1.bsp", 60), EWalkError);
  }
}

// A file size limit below the header's length makes its first flush fail, as a full disk does.
TEST_F(WalkRecorderTest, AFailedFirstFlushLeavesNoTemporaryFile) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copying keeps the hard limit, so the soft limit can be raised again afterwards without
  // privileges.
  rlimit tiny = saved;
  tiny.rlim_cur = 4;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The limit holds for the whole process, test output to a file included, so the checks wait
  // until it is restored.
  std::string error;
  try {
    // When a constructor throws, the object's own destructor does not run, so the temporary file
    // has to be gone before the exception leaves.
    TWalkRecorder((Dir / "walk.txt").string(), "level1.bsp", 60);
  } catch (const EWalkError& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, (Dir / "walk.txt").string() + ": recording failed: I/O error " + std::to_string(EFBIG) + ": " + std::strerror(EFBIG));
  EXPECT_TRUE(fs::is_empty(Dir));
}

TEST_F(WalkRecorderTest, FinishReplacesAnOlderFile) {
  const std::string file = (Dir / "walk.txt").string();
  // The unnamed stream closes at the end of this statement, so the old content is on disk before
  // recording starts. It is no valid walk, so reading it back would throw.
  std::ofstream(file) << "old";
  TWalkRecorder rec(file, "a.bsp", 30);
  rec.Add({0, 0, 0, 0, 0});
  rec.Finish();
  EXPECT_EQ(ReadWalk(file).LevelName, "a.bsp");
}

TEST_F(WalkRecorderTest, NextFreeFileSkipsTakenNumbers) {
  EXPECT_EQ(fs::path(NextFreeWalkFile(Dir.string())).filename(), "o2vrax-walk-0000.txt");
  std::ofstream(Dir / "o2vrax-walk-0000.txt") << "";
  std::ofstream(Dir / "o2vrax-walk-0001.txt") << "";
  // With 0000 and 0001 taken, the first free number is 0002.
  EXPECT_EQ(fs::path(NextFreeWalkFile(Dir.string())).filename(), "o2vrax-walk-0002.txt");
}

TEST(WalkLevelName, KeepsOnlyTheFileName) {
  EXPECT_EQ(WalkLevelName("maps/e1m1/level1.bsp"), "level1.bsp");
  EXPECT_EQ(WalkLevelName("level1.bsp"), "level1.bsp");
}

// The level is compared by file name only, as the walk records it.
TEST(WalkLevelWarning, OnlyForAnotherLevel) {
  const TWalk walk{"level1.bsp", 60, {{0, 0, 0, 0, 0}}};
  EXPECT_EQ(WalkLevelWarning("w.txt", walk, "maps/e1m1/level1.bsp"), "");
  // The message gives the recorded level first, then the played one with its directory cut off.
  EXPECT_EQ(WalkLevelWarning("w.txt", walk, "maps/e1m2.bsp"),
            "warning: w.txt was recorded on level1.bsp, playing it on e1m2.bsp");
}

}  // namespace
