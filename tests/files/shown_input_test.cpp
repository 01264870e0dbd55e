// Input as messages show it: escaped, and cut when long.
#include "shown_input.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownInput, EscapesWhatDoesNotPrintAsItself) {
  const struct {
    std::string In, Out;
  } cases[] = {
      {"E1M1", "E1M1"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"line\r\nnext\t\x7f", "line\\x0d\\x0anext\\x09\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},  // é € and an emoji print
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},            // the C1 control CSI in UTF-8
      {"\xff\xfe\x80", "\\xff\\xfe\\x80"},            // no UTF-8 at all
      {"\xc3", "\\xc3"},                               // a character cut short
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},             // an overlong form of '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},    // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(ShownInput(c.In), c.Out) << c.Out;
  EXPECT_EQ(EscapedText("two\nlines\tand \x1b", true), "two\nlines\tand \\x1b");
  // A message whose input was shown already is left as it is.
  const std::string message = "walk.txt: rate " + QuotedInput("\x1b[31m") + " is wrong";
  EXPECT_EQ(EscapedText(message, true), message);
  EXPECT_EQ(QuotedInput("x\x01"), "'x\\x01'");
}

TEST(ShownInput, LongInputIsCutInTheMiddle) {
  EXPECT_EQ(ShownInput(std::string(kShownInputBytes, 'a')), std::string(kShownInputBytes, 'a'));
  const std::string line = std::string(56, 'h') + std::string(50'000'000, 'm') + std::string(16, 't');
  EXPECT_EQ(ShownInput(line), std::string(56, 'h') + "..." + std::string(16, 't'));
  // A cut never splits a character: the two-byte characters keep whole.
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "\xc3\xa9";
  const std::string shown = ShownInput(wide);
  std::string expected;
  for (int i = 0; i < 28; ++i) expected += "\xc3\xa9";
  expected += "...";
  for (int i = 0; i < 8; ++i) expected += "\xc3\xa9";
  EXPECT_EQ(shown, expected);
}

}  // namespace
