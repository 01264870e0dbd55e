// The one reading of a level file: what the loader raises and what --check lists come from it.
#include "level_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level_errors.h"

namespace {

// Lines need the carriage return, because the reader does not end a line at a line feed alone.
std::string Rec(const std::string& fields) { return fields + "\r\n"; }

// Gives each test a level file to write and read back. The process id in its name keeps test
// programs that run in parallel off each other's file.
class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = (std::filesystem::temp_directory_path() / ("o2vrax-level-file-" + std::to_string(::getpid()) + ".bsp")).string();
  }
  void TearDown() override { std::filesystem::remove(Path); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test reads it. Binary mode keeps the line ends as given.
  void Write(const std::string& text) { std::ofstream(Path, std::ios::binary) << text; }
  // What LoadLevelFile raises, or "" when it gives the level.
  std::string LoaderSays() {
    try {
      LoadLevelFile(Path);
      return "";
    } catch (const EStartupError& e) {
      // An exception outside EStartupError is not caught here and fails the test.
      return e.what();
    }
  }
  static std::string Report(const std::exception_ptr& refusal) {
    // Rethrowing a null pointer is undefined, so the case without a refusal has to leave first.
    if (!refusal) return "";
    try {
      std::rethrow_exception(refusal);
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  std::string Path;
};

// The first 15 of a record's 17 numbers, with X2 as 1 and a blank at the end. The tests append the
// last two, BackChild and then FrontChild.
const std::string kOk = "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 ";

TEST_F(LevelFileTest, TheLoaderRaisesTheFirstProblemAndTheListHoldsThemAll) {
  // Counting from one, WallTex is a record's ninth number, FrontCeilTex its eleventh and
  // BackCeilTex its thirteenth, which is where the bad values stand.
  const struct {
    const char* What;
    std::string Text;
    std::vector<std::string> Listed;  // the problems' messages, the first one also the refusal's
    bool RecordsRead;
  } cases[] = {
      {"a sound level", Rec("2 0 0 0 0") + Rec(kOk + "0 1") + Rec(kOk + "0 0"), {}, true},
      {"two bad slots and a bad child link",
       Rec("3 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 100 0 0 0 0 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 0 0 -1 0 0 0 0 0 0") +
           Rec(kOk + "0 7"),
       {"record 0: WallTex is 100, must be 0..99", "record 1: FrontCeilTex is -1, must be 0..99",
        "record 2: FrontChild is 7, must be below SegCount 3"},
       true},
      {"a count of none", Rec("0 0 0 0 0"), {"SegCount is 0; a level needs at least one record"}, false},
      {"an early end after a bad slot", Rec("2 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 0 0 0 0 100 0 0 0 0") + "0 0 1",
       {"record 0: BackCeilTex is 100, must be 0..99", "the file ends in record 1 of 2"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Write(c.Text);
    // The 20 caps the list of problems, and false lets the reading go on after the first one.
    const TLevelFile file = ReadLevelFile(Path, 20, false);
    std::vector<std::string> listed;
    for (const TLevelProblem& p : file.Problems) listed.push_back(p.Message);
    EXPECT_EQ(listed, c.Listed);
    EXPECT_EQ(file.RecordsRead, c.RecordsRead);
    const std::string refusal = c.Listed.empty() ? "" : "Invalid level: " + Path + ": " + c.Listed.front();
    EXPECT_EQ(Report(file.Refusal), refusal);
    EXPECT_EQ(LoaderSays(), refusal);
    // The flag is also false where no link is at fault, as when the count is 0 or the file ends
    // early.
    EXPECT_EQ(file.LinksFormATree, c.Listed.empty());
  }
}

TEST_F(LevelFileTest, FailuresOfTheFileKeepTheirOwnErrors) {
  // Without a blank before the semicolon, "0;x" is one malformed number. It stands in record 1,
  // after the bad slot of record 0.
  Write(Rec("2 0 0 0 0") + Rec("0 0 1 0 0 0 0 0 100 0 0 0 0 0 0 0 0") + Rec(kOk + "0 0;x"));
  const TLevelFile file = ReadLevelFile(Path, 20, false);
  ASSERT_EQ(file.Problems.size(), 2u);
  // The read failure comes first in the list, naming its record; the refusal is the loader's
  // first problem, the bad slot.
  EXPECT_EQ(file.Problems[0].Message, "I/O error 106: Invalid numeric format: " + Path + ", record 1");
  EXPECT_EQ(file.Problems[1].Message, "record 0: WallTex is 100, must be 0..99");
  EXPECT_EQ(Report(file.Refusal), "Invalid level: " + Path + ": record 0: WallTex is 100, must be 0..99");

  // With no bad slot before it, the read failure is what the loader raises, as EInOutError with
  // its code and without the record number that the list adds.
  Write(Rec("1 0 0 0 0") + Rec(kOk + "0 0;x"));
  try {
    LoadLevelFile(Path);
    ADD_FAILURE() << "loaded";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), 106);
    EXPECT_EQ(std::string(e.what()), "I/O error 106: Invalid numeric format: " + Path);
  }

  // X2 becomes 2^31 as a float, so the length does not fit an int32_t, and the loader raises
  // EInvalidOp rather than EInvalidLevel.
  Write(Rec("1 0 0 0 0") + Rec("0 0 2147483647 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
  EXPECT_THROW(LoadLevelFile(Path), EInvalidOp);
  std::filesystem::remove(Path);
  EXPECT_THROW(LoadLevelFile(Path), EInOutError);
  // For a file that is gone, ReadLevelFile does not throw but returns the failure as its one
  // problem.
  EXPECT_EQ(ReadLevelFile(Path, 20, false).Problems.size(), 1u);
}

TEST_F(LevelFileTest, StoppingAtTheFirstProblemAndTheListsLimit) {
  std::string text = Rec("30 0 0 0 0");
  // Each of the 30 records has one bad slot, ten more than the list may hold.
  for (int i = 0; i < 30; ++i) text += Rec("0 0 1 0 0 0 0 0 100 0 0 0 0 0 0 0 0");
  Write(text);
  const TLevelFile all = ReadLevelFile(Path, 20, false);
  EXPECT_EQ(all.Problems.size(), 20u);
  EXPECT_TRUE(all.RecordsRead);
  // The cap limits only the list: all 30 records are still read.
  EXPECT_EQ(all.Level.Segs.size(), 30u);
  const TLevelFile first = ReadLevelFile(Path, 20, true);
  EXPECT_EQ(first.Problems.size(), 1u);
  EXPECT_FALSE(first.RecordsRead);
  // Stopping early must not change the refusal, since both readings meet the same first problem.
  EXPECT_EQ(Report(first.Refusal), Report(all.Refusal));
}

TEST_F(LevelFileTest, TheLevelHoldsTheStartAndTheRecordsWithTheirLengths) {
  // The sides 3 and 4 give a length of 5. The start's heading of 300 keeps its low 8 bits, 44, and
  // the horizon shift, which the file does not hold, is 0.
  Write(Rec("1 5 -6 32 300") + Rec("0 0 3 4 0 0 0 64 0 0 0 0 0 0 0 0 0"));
  const TLevel level = LoadLevelFile(Path);
  EXPECT_EQ(level.Start, (TViewer{5, -6, 32, 300 & 0xFF, 0}));
  ASSERT_EQ(level.Segs.size(), 1u);
  EXPECT_EQ(level.Segs[0].Length, 5);
  EXPECT_EQ(level.Segs[0].FrontCeiling, 64);
}

}  // namespace
