/*
 * Checks the text form of a view, five integers parted by commas, in both directions. ParseView
 * gives either a viewer or a message saying what is wrong, and FormatView writes a viewer back.
 * The text may come back changed, because the heading is reduced to 0..255: 300 returns as 44 and
 * -1 as 255.
 */
#include "view_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewText, ReadsFiveIntegersAndWritesThemBack) {
  const struct {
    const char* text;
    TViewer view;
    const char* written;
  } cases[] = {
      {"0,0,0,0,0", {0, 0, 0, 0, 0}, "0,0,0,0,0"},
      {"-128,64,48,300,-20", {-128, 64, 48, 44, -20}, "-128,64,48,44,-20"},  // the heading's low 8 bits
      {"1,2,3,-1,4", {1, 2, 3, 255, 4}, "1,2,3,255,4"},
      {"2147483647,-2147483648,1,255,0", {INT32_MAX, INT32_MIN, 1, 255, 0}, "2147483647,-2147483648,1,255,0"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<TViewer> v = ParseView(c.text, error);
    // Has to stop the test on failure, as the lines below dereference the optional.
    ASSERT_TRUE(v) << c.text << ": " << error;
    EXPECT_EQ(*v, c.view) << c.text;
    EXPECT_EQ(FormatView(*v), c.written);
  }
}

// A bad number is reported before a wrong count: "1,2,3,4,5," has six fields, yet the message
// names the empty last one.
TEST(ViewText, RefusesAnythingElseAndSaysWhy) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "'' is not a 32-bit integer"},
      {"1,2,3,4", "expected five numbers X,Y,Z,HEADING,SHIFT, got 4"},
      {"1,2,3,4,5,6", "expected five numbers X,Y,Z,HEADING,SHIFT, got 6"},
      {"1,2,,4,5", "'' is not a 32-bit integer"},
      {"1,2,3,4,5,", "'' is not a 32-bit integer"},
      {"1, 2,3,4,5", "' 2' is not a 32-bit integer"},
      {"1,2,3.5,4,5", "'3.5' is not a 32-bit integer"},
      {"1,2,3,4,2147483648", "'2147483648' is not a 32-bit integer"},
      {"+1,2,3,4,5", "'+1' is not a 32-bit integer"},
      {"0x10,2,3,4,5", "'0x10' is not a 32-bit integer"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseView(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
