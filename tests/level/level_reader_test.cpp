#include "level_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "errors.h"

namespace {

struct ParseCase {
  const char* text;
  bool ok;
  int32_t value;
};

TEST(TLevelReader, ParsesNumbersByTheFormatRules) {
  const ParseCase cases[] = {
      {"0", true, 0},           {"-0", true, 0},          {"+5", true, 5},
      {"$7F", true, 127},       {"$7f", true, 127},       {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN}, {"$0000000000FF", true, 255},
      {"2147483647", true, INT32_MAX}, {"-2147483647", true, -INT32_MAX},
      {"2147483648", false, 0}, {"-2147483648", false, 0}, {"$100000000", false, 0},
      {"5.0", false, 0},        {"1e3", false, 0},        {"-$5", false, 0},
      {"+", false, 0},          {"-", false, 0},          {"$", false, 0},
      {"17;x", false, 0},       {"$G", false, 0},         {"12a", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    const std::string t = c.text;
    EXPECT_EQ(TLevelReader::ParseNumber(t.data(), static_cast<int>(t.size()), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Reads n numbers, skipping the line after every `perLine` of them, and the code each test raised.
struct ReadResult {
  std::vector<int32_t> numbers;
  std::vector<int> codes;
};

ReadResult ReadFile(const std::string& bytes, int lines, int perLine) {
  // A file of its own: the tests of this program may run in parallel processes.
  char name[] = "/tmp/o2vrax-reader-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(name, std::ios::binary) << bytes;
  TLevelReader r;
  r.Open(name);
  std::remove(name);  // the open file stays readable
  ReadResult out;
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < perLine; ++i) out.numbers.push_back(r.ReadNumber());
    r.SkipLine();
    try {
      r.Test();
      out.codes.push_back(0);
    } catch (const EInOutError& e) {
      out.codes.push_back(e.Code());
    }
  }
  r.Close();
  return out;
}

TEST(TLevelReader, SeparatorsTabsAndLineBreaksReadAlike) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(ReadFile("1 2 3\r\n4 5 6\r\n", 2, 3).numbers, (V{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadFile("1\t2   3\r\n4 5 6\r\n", 2, 3).numbers, (V{1, 2, 3, 4, 5, 6}));
  // A record split over two lines; the skip then eats the rest of the second line.
  EXPECT_EQ(ReadFile("1 2\r\n3 junk\r\n4 5 6\r\n", 2, 3).numbers, (V{1, 2, 3, 4, 5, 6}));
  // CR alone ends a line too.
  EXPECT_EQ(ReadFile("1 2 3 x\r4 5 6\r", 2, 3).numbers, (V{1, 2, 3, 4, 5, 6}));
  // A remark after a blank is skipped with the line.
  EXPECT_EQ(ReadFile("1 2 3 ;remark 9 9\r\n4 5 6\r\n", 2, 3).numbers, (V{1, 2, 3, 4, 5, 6}));
}

TEST(TLevelReader, LineFeedAloneDoesNotEndALine) {
  // The first skip consumes the whole rest of the file; every later number reads as 0.
  const auto r = ReadFile("1 2 3\n4 5 6\n7 8 9\n", 2, 3);
  EXPECT_EQ(r.numbers, (std::vector<int32_t>{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(r.codes, (std::vector<int>{0, 0}));
}

TEST(TLevelReader, Byte26EndsTheFile) {
  const auto r = ReadFile(std::string("1 2\x1a 3 4\r\n5 6 7\r\n"), 2, 3);
  EXPECT_EQ(r.numbers, (std::vector<int32_t>{1, 2, 0, 0, 0, 0}));
  // A run ended by byte 26 is still a number.
  EXPECT_EQ(ReadFile(std::string("12\x1a"), 1, 2).numbers, (std::vector<int32_t>{12, 0}));
}

TEST(TLevelReader, RunsAreCutAt32Bytes) {
  // 33 digits: the first 32 are one (malformed, too large) number, the 33rd the next.
  const std::string digits = std::string(31, '0') + "1" + "7";
  const auto r = ReadFile(digits + " 5\r\n", 1, 3);
  EXPECT_EQ(r.numbers[0], 1);
  EXPECT_EQ(r.numbers[1], 7);
  EXPECT_EQ(r.numbers[2], 5);
  EXPECT_EQ(r.codes[0], 0);
}

TEST(TLevelReader, MalformedNumberIsRaisedAtTheTestAfterItsLine) {
  const auto r = ReadFile("1 5.0 3\r\n4 5 6\r\n", 2, 3);
  // Reading goes on past the bad number, and the next line is still read after the raise.
  EXPECT_EQ(r.numbers, (std::vector<int32_t>{1, 0, 3, 4, 5, 6}));
  EXPECT_EQ(r.codes, (std::vector<int>{106, 0}));
}

TEST(TLevelReader, MissingNumbersReadAsZero) {
  const auto r = ReadFile("7", 2, 3);
  EXPECT_EQ(r.numbers, (std::vector<int32_t>{7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.codes, (std::vector<int>{0, 0}));
}

// What the checks learn from the reader: whether numbers were asked for past the end, and
// whether a line feed came without a carriage return before it.
TEST(TLevelReader, TellsOfTheEndAndOfLineFeedsAlone) {
  const struct {
    const char* What;
    std::string Bytes;
    std::vector<int> Lines;  // how many numbers to read before each skip of a line
    bool MetEnd, LineFeedAlone;
  } cases[] = {
      {"CR LF lines", "1 2\r\n3\r\n", {2, 1}, false, false},
      {"one number too many", "1 2\r\n3\r\n", {2, 2}, true, false},
      {"the last number without a line end", "1 2 3", {3}, false, false},
      {"byte 26 before the last number", "1 2\x1a 3", {3}, true, false},
      {"LF lines", "1 2\n3\n", {2, 1}, true, true},
      {"one LF among CR LF lines", "1\r\n2\n3\r\n", {1, 2}, false, true},
      {"CR LF split between two reads", "1" + std::string(65534, ' ') + "\r\n2\r\n", {1, 1}, false, false},
      {"LF alone at the start of a read", "1" + std::string(65534, ' ') + " \n2\r\n", {1}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    char name[] = "/tmp/o2vrax-reader-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(name, std::ios::binary) << c.Bytes;
    TLevelReader r;
    r.Open(name);
    std::remove(name);
    EXPECT_EQ(r.FileSize(), static_cast<int64_t>(c.Bytes.size()));
    for (int numbers : c.Lines) {
      for (int i = 0; i < numbers; ++i) r.ReadNumber();
      r.SkipLine();
    }
    EXPECT_EQ(r.MetEnd(), c.MetEnd);
    EXPECT_EQ(r.SawLineFeedAlone(), c.LineFeedAlone);
  }
}

}  // namespace
