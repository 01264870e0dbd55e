/*
 * Checks the text format that lists things and the binary format that holds their sprite pictures,
 * first each alone in memory and then together through LoadThings. Both formats are written and
 * read back for equality, then damaged one spot at a time, with the error text telling which check
 * refused the input. Picture and TwoSets build the sample sprites that the encoding, refusal and
 * loading tests share, and Message turns a raised error into text to compare. The loading tests
 * work on files in the fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "scene_fixture.h"
#include "things_format.h"

namespace {

// Pixels count up from first, so a byte lost or moved in encoding changes the comparison.
TSpritePicture Picture(int w, int h, int left, int top, uint8_t first) {
  TSpritePicture p{w, h, left, top, {}};
  for (int i = 0; i < w * h; ++i) p.Pixels.push_back(static_cast<uint8_t>(first + i));
  return p;
}

// Covers both permitted rotation counts, 1 and 8. The offsets include negative values and 300,
// which does not fit in one byte. The refusal cases patch fixed byte positions, so changing the
// first set's size or order shifts what they expect.
std::vector<TPictureSet> TwoSets() {
  TPictureSet one{{Picture(3, 2, 1, 2, 7)}};
  one.Rotations[0].Pixels[4] = kSpriteTransparent;
  TPictureSet eight;
  for (int r = 0; r < 8; ++r) eight.Rotations.push_back(Picture(1 + r, 2, -r, 300, static_cast<uint8_t>(r * 10)));
  return {one, eight};
}

// Only EStartupError is turned into text; another exception type escapes and fails the test. The
// marker returned when nothing is raised matches none of the expected messages.
std::string Message(auto&& call) {
  try {
    call();
  } catch (const EStartupError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(ThingsFile, WritesAndReadsBack) {
  const std::vector<TThing> things = {{0, 0, 0, 0, 0}, {-1024, 65535, 359, 4095, kThingHangs}};
  const std::string text = ThingsText(things);
  EXPECT_EQ(text, "O2VRAX-THINGS 1\n0 0 0 0 0\n-1024 65535 359 4095 1\n");
  EXPECT_EQ(ParseThings(text, "T"), things);
  // CR LF, remarks, blank lines and tabs are all accepted.
  EXPECT_EQ(ParseThings("O2VRAX-THINGS 1\r\n# a remark\r\n\r\n\t0  0 0 0 0 \r\n", "T").size(), 1u);
  EXPECT_TRUE(ParseThings("O2VRAX-THINGS 1\n", "T").empty());
}

TEST(ThingsFile, RefusesHostileText) {
  // Expected is searched for as a part of the message, so most cases give only the telling piece.
  // A number too long for 64 bits is reported as no integer, not as out of range.
  const struct {
    std::string Text, Expected;
  } cases[] = {
      {"", "Invalid things: T: the file is empty"},
      {"O2VRAX-THINGS 2\n", "Invalid things: T: line 1 is not the header"},
      {"O2VRAX-THINGS 1\n1 2 3 4\n", "line 2 has 4 fields, not the five"},
      {"O2VRAX-THINGS 1\n1 2 3 4 0 9\n", "line 2 has 6 fields"},
      {"O2VRAX-THINGS 1\n1 2 360 0 0\n", "line 2: Angle 360 is outside 0..359"},
      {"O2VRAX-THINGS 1\n1 2 -1 0 0\n", "Angle -1 is outside"},
      {"O2VRAX-THINGS 1\n1 2 0 4096 0\n", "Picture 4096 is outside 0..4095"},
      {"O2VRAX-THINGS 1\n1 2 0 0 2\n", "Flags 2 is outside 0..1"},
      {"O2VRAX-THINGS 1\n1x 2 0 0 0\n", "X '1x' is no integer"},
      {"O2VRAX-THINGS 1\n99999999999999999999 2 0 0 0\n", "X '99999999999999999999' is no integer"},
      {"O2VRAX-THINGS 1\n1 1073741825 0 0 0\n", "Y 1073741825 is outside"},
  };
  for (const auto& c : cases) {
    const std::string m = Message([&] { ParseThings(c.Text, "T"); });
    EXPECT_NE(m.find(c.Expected), std::string::npos) << c.Text << " gave " << m;
  }
  std::string many = "O2VRAX-THINGS 1\n";
  // The <= writes one line more than kMaxThings, just past the limit.
  for (int i = 0; i <= kMaxThings; ++i) many += "0 0 0 0 0\n";
  EXPECT_NE(Message([&] { ParseThings(many, "T"); }).find("more than 65536 things"), std::string::npos);
}

TEST(SpriteFile, EncodesAndDecodesBack) {
  const std::vector<TPictureSet> sets = TwoSets();
  const std::vector<uint8_t> bytes = EncodeSprites(sets);
  // Stops the test here if the file is too short, since the lines below index into it.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "O2SPRITE");
  EXPECT_EQ(bytes[8], 1);   // version
  EXPECT_EQ(bytes[10], 2);  // sets
  EXPECT_EQ(bytes[12], 1);  // frames
  EXPECT_EQ(bytes[13], 1);  // rotations
  EXPECT_EQ(bytes[14], 3);  // width
  EXPECT_EQ(DecodeSprites(bytes, "S"), sets);
}

TEST(SpriteFile, RefusesHostileBytes) {
  const std::vector<uint8_t> good = EncodeSprites(TwoSets());
  // Changes one byte in a copy, leaving good intact. Two-byte fields are stored low byte first:
  // 0x20 at 11 makes the set count 2 + 32 * 256 = 8194, and 4 at 17 makes the height 2 + 4 * 256 =
  // 1026.
  const auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const struct {
    std::vector<uint8_t> Bytes;
    std::string Expected;
  } cases[] = {
      {{}, "Invalid sprites: S: the file ends in the magic at offset 0"},
      {with(0, 'X'), "the magic is not O2SPRITE"},
      {with(8, 2), "version 2 is not 1"},
      {with(11, 0x20), "8194 picture sets, more than 4096"},
      {with(12, 2), "picture set 0: 2 frames, not 1"},
      {with(13, 3), "picture set 0: 3 rotations, neither 1 nor 8"},
      {with(14, 0), "picture set 0 rotation 0: 0 x 2 is outside 1..1024"},
      {with(17, 4), "3 x 1026 is outside"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "the file ends in a picture's pixels"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 20), "the file ends in a picture's header at offset 20"},
      {longer, "1 bytes follow the last picture"},
  };
  for (const auto& c : cases) {
    const std::string m = Message([&] { DecodeSprites(c.Bytes, "S"); });
    EXPECT_NE(m.find(c.Expected), std::string::npos) << m;
  }
}

using ThingsLoad = SceneDirTest;

TEST_F(ThingsLoad, NoFileMeansNoThings) {
  // Both lists start filled, to show that a load without files empties them.
  std::vector<TThing> things{{1, 1, 1, 1, 1}};
  std::vector<TPictureSet> sprites = TwoSets();
  LoadThings(things, sprites);
  EXPECT_TRUE(things.empty());
  EXPECT_TRUE(sprites.empty());
}

TEST_F(ThingsLoad, ReadsBothFilesAndChecksThePictureSets) {
  const std::vector<uint8_t> sprites = EncodeSprites(TwoSets());
  Write(kSpritesFile, std::string(sprites.begin(), sprites.end()));
  // Picture 1 is the last valid index with two sets; the 2 written further down is the first
  // invalid one.
  Write(kThingsFile, "O2VRAX-THINGS 1\n10 20 90 1 0\n");
  std::vector<TThing> things;
  std::vector<TPictureSet> sets;
  LoadThings(things, sets);
  EXPECT_EQ(things, (std::vector<TThing>{{10, 20, 90, 1, 0}}));
  EXPECT_EQ(sets, TwoSets());

  Write(kThingsFile, "O2VRAX-THINGS 1\n10 20 90 2 0\n");
  EXPECT_EQ(Message([&] { LoadThings(things, sets); }),
            "Invalid things: THINGS.TXT: thing 0 shows picture set 2, but SPRITES.DAT holds 2");
  // The things file stays, so the missing sprites are an error here, unlike when both files are
  // absent.
  std::filesystem::remove(kSpritesFile);
  EXPECT_NE(Message([&] { LoadThings(things, sets); }).find("SPRITES.DAT"), std::string::npos);
}

}  // namespace
