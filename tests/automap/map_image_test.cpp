/*
 * Draws lines, text and single pixels on tiny images and compares each whole image with a picture
 * in text, so a stray pixel fails a test as surely as a missing one.
 */
#include "map_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TColor kInk = Rgb(255, 0, 0);

// The picture as rows of '#' (ink) and '.' (anything else).
std::string Picture(const TMapImage& img) {
  std::string out;
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) out += img.Pixel(x, y) == kInk ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(MapImage, LinesCoverThePixelsTheyCrossAndAreClipped) {
  // Pixel centres lie at .5. In the second case the line is at y 1.0 over the centre of column 1,
  // which already belongs to row 1, and at y 2.0 over column 3, hence row 2.
  const struct {
    double x1, y1, x2, y2;
    const char* picture;
  } cases[] = {
      {0.5, 0.5, 4.5, 0.5, "#####\n.....\n.....\n"},
      {0.5, 0.5, 4.5, 2.5, "#....\n.##..\n...##\n"},
      {2.5, 2.5, 2.5, 2.5, ".....\n.....\n..#..\n"},
      {-100, 1.5, 100, 1.5, ".....\n#####\n.....\n"},         // both ends far outside
      {-1e12, -1e12, 1e12, 1e12, "#....\n.#...\n..#..\n"},      // huge coordinates
      {-10, -1, 10, -1, ".....\n.....\n.....\n"},              // wholly above
      {5.0, 0.5, 9, 2.5, ".....\n.....\n.....\n"},             // wholly right of it
      {4.5, 2.5, 4.5, -50, "....#\n....#\n....#\n"},           // the last column
  };
  for (const auto& c : cases) {
    TMapImage img(5, 3);
    img.Line(c.x1, c.y1, c.x2, c.y2, kInk);
    EXPECT_EQ(Picture(img), c.picture) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(MapImage, DigitsInTheSmallFont) {
  TMapImage img(11, 5);
  img.Text(0, 0, "17-", 1, kInk);
  EXPECT_EQ(Picture(img),
            ".#..###....\n"
            "##....#....\n"
            ".#....#.###\n"
            ".#....#....\n"
            "###...#....\n");
  // Three glyphs of 3 pixels with a gap of 1 between them make 11; no gap follows the last, so one
  // digit at scale 2 is 6 wide.
  EXPECT_EQ(TMapImage::TextWidth("17-", 1), 11);
  EXPECT_EQ(TMapImage::TextWidth("5", 2), 6);
}

TEST(MapImage, PlotOutsideIsDropped) {
  TMapImage img(2, 2);
  img.Plot(-1, 0, kInk);
  img.Plot(2, 0, kInk);
  img.Plot(0, 2, kInk);
  // The one plot inside shows that the calls before it left no mark.
  img.Plot(1, 1, kInk);
  EXPECT_EQ(Picture(img), "..\n.#\n");
}

}  // namespace
