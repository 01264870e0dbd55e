#include "automap.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TSeg Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t floor, int32_t backFloor, int32_t backCeiling,
         int32_t ceiling) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  s.FrontFloor = floor, s.BackFloor = backFloor, s.BackCeiling = backCeiling, s.FrontCeiling = ceiling;
  return s;
}

TEST(Automap, ClassifiesRecordsByWhatTheirSidesShow) {
  const struct {
    TSeg seg;
    TWallKind kind;
  } cases[] = {
      {Seg(0, 0, 1, 0, 0, 0, 0, 64), TWallKind::Solid},
      {Seg(0, 0, 1, 0, 0, 32, 32, 64), TWallKind::Solid},   // no gap behind, whatever the height
      {Seg(0, 0, 1, 0, 0, 16, 64, 64), TWallKind::Step},    // a step up
      {Seg(0, 0, 1, 0, 16, 0, 64, 64), TWallKind::Step},    // a step down: no wall from the front
      {Seg(0, 0, 1, 0, 0, 0, 48, 64), TWallKind::Step},     // a lower ceiling behind
      {Seg(0, 0, 1, 0, 0, 0, 96, 64), TWallKind::Step},     // a higher one
      {Seg(0, 0, 1, 0, 0, 0, 64, 64), TWallKind::Open},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyWall(c.seg), c.kind) << c.seg.BackFloor << " " << c.seg.BackCeiling;
}

TEST(Automap, ScaleBarIsARoundLengthThatFits) {
  const struct {
    double scale, maxPixels;
    int64_t units;
  } cases[] = {
      {1, 100, 100}, {1, 99, 50}, {0.25, 100, 200}, {0.1, 60, 500}, {4, 100, 20}, {1, 0.5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleBarLength(c.scale, c.maxPixels), c.units) << c.scale << " " << c.maxPixels;
}

TEST(Automap, ArrowPointsAlongTheHeadingAtAnyZoom) {
  const struct {
    uint8_t heading;
    double dx, dy;  // direction of the tip from the viewer on the map
  } cases[] = {{0, 0, -1}, {32, 1, 0}, {64, 0, 1}, {96, -1, 0}, {128, 0, -1}};
  for (const int zoom : {-20, 0, 12}) {
    TMapView v(200, 200);
    v.SetZoom(zoom);
    v.Track(10, 20);
    for (const auto& c : cases) {
      const TArrow a = ViewerArrow(v, 10, 20, c.heading);
      EXPECT_NEAR(a.Tip.X - 100, 7 * c.dx, 1e-9) << int(c.heading);
      EXPECT_NEAR(a.Tip.Y - 100, 7 * c.dy, 1e-9) << int(c.heading);
      EXPECT_NEAR(a.Tail.X - 100, -7 * c.dx, 1e-9);
      // The barbs lie behind the tip, one on each side.
      const double leftSide = (a.Left.X - a.Tail.X) * c.dy - (a.Left.Y - a.Tail.Y) * c.dx;
      const double rightSide = (a.Right.X - a.Tail.X) * c.dy - (a.Right.Y - a.Tail.Y) * c.dx;
      EXPECT_LT(leftSide * rightSide, 0) << int(c.heading);
    }
  }
}

class AutomapDrawTest : public ::testing::Test {
 protected:
  // Three horizontal records 20 units apart, one of each kind, drawn at one pixel per unit
  // around the origin on a 101 x 101 map.
  AutomapDrawTest() : View(101, 101) {
    Segs = {Seg(-40, 20, 40, 20, 0, 0, 0, 64), Seg(-40, 0, 40, 0, 0, 16, 64, 64), Seg(-40, -20, 40, -20, 0, 0, 64, 64)};
    View.SetZoom(0);
    View.SetFollow(false, 0, 0);
    // The centre (0, 0) lands on the middle of pixel (50, 50), and so does every level point.
    Scene.Segs = &Segs;
    Scene.ViewerX = 0, Scene.ViewerY = -40;
  }
  TColor At(const TMapImage& img, int32_t x, int32_t y) const {
    const TMapPoint p = View.ToMap(x, y);
    return img.Pixel(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
  }
  std::vector<TSeg> Segs;
  TMapView View;
  TAutomapScene Scene;
  TMapColors Colors;
};

TEST_F(AutomapDrawTest, EachKindInItsColourAndOnlySeenRecordsByDefault) {
  TMapImage img(View.Width, View.Height);
  DrawAutomap(img, View, Scene, Colors);
  EXPECT_EQ(At(img, 30, 20), Colors.Solid);
  EXPECT_EQ(At(img, 30, 0), Colors.Step);
  EXPECT_EQ(At(img, 30, -20), Colors.Open);
  EXPECT_EQ(At(img, 30, 10), Colors.Background);
  EXPECT_EQ(At(img, 0, -40), Colors.Viewer);

  const uint8_t seen[3] = {0, 1, 0};
  Scene.Seen = seen;
  DrawAutomap(img, View, Scene, Colors);
  EXPECT_EQ(At(img, 30, 20), Colors.Background);
  EXPECT_EQ(At(img, 30, 0), Colors.Step);
  EXPECT_EQ(At(img, 30, -20), Colors.Background);

  Scene.ShowUnseen = true;
  DrawAutomap(img, View, Scene, Colors);
  EXPECT_EQ(At(img, 30, 20), Colors.UnseenSolid);
  EXPECT_EQ(At(img, 30, 0), Colors.Step);
  EXPECT_EQ(At(img, 30, -20), Colors.UnseenOpen);
}

TEST_F(AutomapDrawTest, AWallOverAnOpeningStaysBright) {
  Segs.push_back(Seg(40, 20, -40, 20, 0, 0, 64, 64));  // an open record on the wall's line
  TMapImage img(View.Width, View.Height);
  DrawAutomap(img, View, Scene, Colors);
  EXPECT_EQ(At(img, 30, 20), Colors.Solid);
}

TEST_F(AutomapDrawTest, TheScaleBarSitsAtTheBottomLeft) {
  TMapImage img(View.Width, View.Height);
  DrawAutomap(img, View, Scene, Colors);
  // 101 / 4 pixels allow a bar of 20 units, 20 pixels at this zoom, from x 10 to 30.
  const int32_t y = View.Height - 11;
  EXPECT_EQ(img.Pixel(10, y), Colors.ScaleBar);
  EXPECT_EQ(img.Pixel(30, y), Colors.ScaleBar);
  EXPECT_EQ(img.Pixel(31, y), Colors.Background);
  EXPECT_EQ(img.Pixel(9, y), Colors.Background);
}

TEST_F(AutomapDrawTest, ThingsAreThreeByThreeMarksOnlyWhenAsked) {
  // (20, 10) is pixel (70, 40); (-50, 50) the top-left pixel, its mark cut to the map; the
  // far one is off every pixel.
  const std::vector<TThing> things = {{20, 10, 90, 0, 0}, {-50, 50, 0, 0, 0}, {2'000'000'000, -2'000'000'000, 0, 0, 0}};
  TMapImage without(View.Width, View.Height);
  DrawAutomap(without, View, Scene, Colors);
  Scene.Things = &things;
  TMapImage with(View.Width, View.Height);
  DrawAutomap(with, View, Scene, Colors);
  int32_t changed = 0;
  for (int32_t y = 0; y < View.Height; ++y)
    for (int32_t x = 0; x < View.Width; ++x) {
      const bool inMark = (std::abs(x - 70) <= 1 && std::abs(y - 40) <= 1) || (x <= 1 && y <= 1);
      EXPECT_EQ(with.Pixel(x, y), inMark ? Colors.Thing : without.Pixel(x, y)) << x << " " << y;
      EXPECT_NE(without.Pixel(x, y), Colors.Thing) << x << " " << y;
      changed += with.Pixel(x, y) != without.Pixel(x, y);
    }
  EXPECT_EQ(changed, 9 + 4);
}

}  // namespace
