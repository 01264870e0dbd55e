// Each check on its own: what it finds, with file, record and field, and that it lists all.
#include <gtest/gtest.h>

#include "level_errors.h"
#include "level_checks.h"

namespace {

// Fields not set here stay 0, so the record runs from (0, 0) to (1, 0) with every texture slot 0.
// A child of 0 means none, so Record(0, 0) is a leaf and a test has to spoil only the field it is
// about.
TSeg Record(int32_t backChild, int32_t frontChild) {
  TSeg s{};
  s.X2 = 1;
  s.BackChild = backChild;
  s.FrontChild = frontChild;
  return s;
}

// The defaulted comparison lets whole vectors be compared, so the tests also fix the number of
// problems and their order.
struct TFound {
  int32_t Record;
  std::string Field, Message;
  friend bool operator==(const TFound&, const TFound&) = default;
};

std::vector<TFound> Found(const TLevelProblems& problems) {
  std::vector<TFound> out;
  for (const TLevelProblem& p : problems) {
    EXPECT_EQ(p.File, "f.bsp");
    out.push_back({p.Record, p.Field, p.Message});
  }
  return out;
}

// Lets a failed comparison print the findings as readable text.
std::ostream& operator<<(std::ostream& o, const TFound& f) { return o << f.Record << " " << f.Field << ": " << f.Message; }

// The last two rows lie on either side of the table limit: at 72 bytes a record, 29826161 records
// take 2147483592 bytes, while one more takes 2147483664, past 2147483647. Their huge file size
// keeps the bytes-in-file rule from answering first.
TEST(LevelChecks, SegCount) {
  const struct {
    int32_t Count;
    int64_t FileSize;
    const char* Message;  // "" for none
  } cases[] = {
      {1, 40, ""},
      {40, 40, ""},
      {41, 40, "SegCount is 41, more records than the file has bytes (40)"},
      {0, 40, "SegCount is 0; a level needs at least one record"},
      {INT32_MIN, 40, "SegCount is -2147483648; a level needs at least one record"},
      {29826162, int64_t{1} << 40, "SegCount is 29826162; the segment table would not fit 2147483647 bytes"},
      {29826161, int64_t{1} << 40, ""},
  };
  for (const auto& c : cases) {
    const TLevelProblems p = FindBadSegCount("f.bsp", c.Count, c.FileSize);
    if (*c.Message == '\0') {
      EXPECT_TRUE(p.empty()) << c.Count;
    } else {
      // The count belongs to no record, which the record number -1 tells.
      EXPECT_EQ(Found(p), (std::vector<TFound>{{-1, "SegCount", c.Message}}));
    }
  }
}

TEST(LevelChecks, TextureSlotsAreAllListed) {
  TSeg s = Record(0, 0);
  EXPECT_TRUE(FindBadTextureSlots("f.bsp", 3, s).empty());
  s.WallTex = 100;
  s.FrontCeilTex = -1;
  s.BackCeilTex = 99;
  s.FrontFloorTex = 10;
  // 99 and 10 are within range and must not appear. The 3 passed in is only the number to report,
  // since the check sees a single record.
  EXPECT_EQ(Found(FindBadTextureSlots("f.bsp", 3, s)),
            (std::vector<TFound>{{3, "WallTex", "record 3: WallTex is 100, must be 0..99"},
                                 {3, "FrontCeilTex", "record 3: FrontCeilTex is -1, must be 0..99"}}));
}

TEST(LevelChecks, OversizedLength) {
  TSeg s = Record(0, 0);
  // With the other coordinates 0 the length is X2 itself. Floats just below 2^31 lie 128 apart, so
  // 2147483520 is exact, while 2147483647 rounds up to 2^31, one more than int32_t holds.
  s.X2 = 2147483520;  // the largest float below 2^31
  EXPECT_TRUE(FindOversizedLength("f.bsp", 0, s).empty());
  s.X2 = 2147483647;  // 2^31 as a float
  EXPECT_EQ(Found(FindOversizedLength("f.bsp", 4, s)),
            (std::vector<TFound>{{4, "Length", "record 4: Length does not fit a 32-bit integer"}}));
}

// When two records name the same child, the later one is reported. The cycle cases are cut off
// from record 0, so a walk from the root alone would miss them; in the cycle of records 1 and 2
// only record 1 is listed.
TEST(LevelChecks, ChildLinks) {
  const struct {
    const char* What;
    std::vector<TSeg> Segs;
    std::vector<TFound> Found;
  } cases[] = {
      {"a tree, negative links meaning none", {Record(2, 1), Record(-1, 0), Record(0, -7)}, {}},
      {"links past the end",
       {Record(3, 9), Record(0, 0), Record(0, 0)},
       {{0, "BackChild", "record 0: BackChild is 3, must be below SegCount 3"},
        {0, "FrontChild", "record 0: FrontChild is 9, must be below SegCount 3"}}},
      {"a record named twice",
       {Record(1, 2), Record(2, 0), Record(0, 0)},
       {{1, "BackChild", "record 1: BackChild names record 2, which record 0 already names as a child"}}},
      {"a cycle away from the root",
       {Record(0, 0), Record(2, 0), Record(0, 1)},
       {{1, "", "record 1 is its own descendant: the child links form a cycle"}}},
      {"a record its own child", {Record(0, 0), Record(0, 1)},
       {{1, "", "record 1 is its own descendant: the child links form a cycle"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(FindBadChildLinks("f.bsp", c.Segs)), c.Found) << c.What;
}

TEST(LevelChecks, TheLoaderRaisesTheFirstProblem) {
  EXPECT_NO_THROW(RaiseFirstProblem({}));
  try {
    // Both links of record 0 are bad here, but the exception carries only the first, with the file
    // name put before the message.
    RaiseFirstProblem(FindBadChildLinks("f.bsp", {Record(3, 9), Record(0, 0)}));
    FAIL() << "nothing raised";
  } catch (const EInvalidLevel& e) {
    EXPECT_STREQ(e.what(), "Invalid level: f.bsp: record 0: BackChild is 3, must be below SegCount 2");
  }
}

}  // namespace
