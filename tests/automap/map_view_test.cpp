#include "map_view.h"

#include <gtest/gtest.h>

namespace {

// The level point under map pixel (mapX, mapY): ToMap undone.
TMapPoint ToLevel(const TMapView& v, double mapX, double mapY) {
  return {v.CenterX + (mapX - v.Width / 2.0) / v.Scale(), v.CenterY - (mapY - v.Height / 2.0) / v.Scale()};
}

TSeg Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  return s;
}

TEST(MapView, LevelToMapAndBack) {
  TMapView v(200, 100);
  v.SetZoom(4);  // 2 pixels per unit
  v.CenterX = 10, v.CenterY = 20;
  const struct {
    double x, y, mapX, mapY;
  } cases[] = {
      {10, 20, 100, 50},   // the centre is the map's middle
      {15, 20, 110, 50},   // +X is to the right
      {10, 25, 100, 40},   // +Y is up
      {-40, -5, 0, 100},   // the bottom-left corner
  };
  for (const auto& c : cases) {
    const TMapPoint p = v.ToMap(c.x, c.y);
    EXPECT_DOUBLE_EQ(p.X, c.mapX) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p.Y, c.mapY) << c.x << "," << c.y;
    const TMapPoint back = ToLevel(v, p.X, p.Y);
    EXPECT_DOUBLE_EQ(back.X, c.x);
    EXPECT_DOUBLE_EQ(back.Y, c.y);
  }
}

TEST(MapView, ZoomStepsAreQuarterOctavesAndClamped) {
  TMapView v(100, 100);
  EXPECT_EQ(v.Zoom(), TMapView::kDefaultZoom);
  EXPECT_DOUBLE_EQ(v.Scale(), 0.25);
  v.SetZoom(0);
  EXPECT_DOUBLE_EQ(v.Scale(), 1);
  v.SetZoom(-4);
  EXPECT_DOUBLE_EQ(v.Scale(), 0.5);
  v.SetZoom(1000);
  EXPECT_EQ(v.Zoom(), TMapView::kMaxZoom);
  v.SetZoom(-1000);
  EXPECT_EQ(v.Zoom(), TMapView::kMinZoom);
}

TEST(MapView, FollowingKeepsTheViewerInTheMiddleAndIgnoresPanning) {
  TMapView v(100, 80);
  v.Track(300, -40);
  v.Pan(10, 10);
  const TMapPoint p = v.ToMap(300, -40);
  EXPECT_DOUBLE_EQ(p.X, 50);
  EXPECT_DOUBLE_EQ(p.Y, 40);
}

TEST(MapView, PanningMovesTheMapByPixelsWhenNotFollowing) {
  TMapView v(100, 80);
  v.SetZoom(0);
  v.Track(0, 0);
  v.SetFollow(false, 0, 0);
  v.Pan(10, -20);  // the view moves right and up: the level moves left and down
  v.Track(500, 500);  // not following: the viewer's moves leave the map alone
  const TMapPoint p = v.ToMap(0, 0);
  EXPECT_DOUBLE_EQ(p.X, 40);
  EXPECT_DOUBLE_EQ(p.Y, 60);
  v.SetFollow(true, 7, 8);  // following again jumps back to the viewer
  EXPECT_DOUBLE_EQ(v.CenterX, 7);
  EXPECT_DOUBLE_EQ(v.CenterY, 8);
}

TEST(MapView, ZoomKeepsTheViewerWhereItIsOnTheMap) {
  for (const bool follow : {true, false}) {
    TMapView v(100, 100);
    v.Track(64, 32);
    v.SetFollow(follow, 64, 32);
    v.Pan(-30, 12);  // ignored while following
    const TMapPoint start = v.ToMap(64, 32);
    EXPECT_DOUBLE_EQ(start.X, follow ? 50 : 80);
    EXPECT_DOUBLE_EQ(start.Y, follow ? 50 : 38);
    for (const int steps : {3, -7, 2}) {
      v.ZoomAroundViewer(steps, 64, 32);
      v.Track(64, 32);
      const TMapPoint p = v.ToMap(64, 32);
      EXPECT_NEAR(p.X, start.X, 1e-9) << follow << " " << steps;
      EXPECT_NEAR(p.Y, start.Y, 1e-9) << follow << " " << steps;
    }
    EXPECT_EQ(v.Zoom(), TMapView::kDefaultZoom - 2);
  }
}

TEST(MapView, FitLevelShowsEveryRecordAndTheViewerInsideTheLimit) {
  const struct {
    std::vector<TSeg> segs;
    int32_t vx, vy;
    int32_t width, height;
  } cases[] = {
      {{Seg(0, 0, 1000, 0), Seg(1000, 0, 1000, 500)}, 200, 100, 1024, 528},  // wide: full width
      {{Seg(-100, -4000, -100, 4000)}, 0, 0, 64, 1024},                      // tall and thin
      {{Seg(0, 0, 10, 10)}, 5000, 5000, 1024, 1024},                         // the viewer far out
      {{Seg(5, 5, 5, 5)}, 5, 5, 64, 64},                                     // a single point
  };
  for (const auto& c : cases) {
    const TMapView v = FitLevel(c.segs, c.vx, c.vy, 1024);
    EXPECT_EQ(v.Width, c.width);
    EXPECT_EQ(v.Height, c.height);
    const auto inside = [&](int32_t x, int32_t y) {
      const TMapPoint p = v.ToMap(x, y);
      EXPECT_GE(p.X, 0);
      EXPECT_LE(p.X, v.Width);
      EXPECT_GE(p.Y, 0);
      EXPECT_LE(p.Y, v.Height);
    };
    for (const TSeg& s : c.segs) {
      inside(s.X1, s.Y1);
      inside(s.X2, s.Y2);
    }
    inside(c.vx, c.vy);
    EXPECT_FALSE(v.Follow);
  }
}

}  // namespace
