// The shipped demo level: its file reads as the loader expects, its records form a proper
// partition tree, and its rooms are closed, so that the renderer covers every pixel from
// every place a viewer can stand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "asset_set.h"
#include "renderer.h"
#include "world.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLevel = fs::path(O2VRAX_SOURCE_DIR) / "data" / "level1.bsp";

// Side of (x, y) relative to a record's line: > 0 front (right of first to second point),
// < 0 back, 0 on the line; exact for the coordinates of a small level.
int64_t Side(const TSeg& s, double x, double y) {
  const double v = (double(s.Y1) - s.Y2) * (s.X1 - x) - (double(s.X1) - s.X2) * (s.Y1 - y);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool Solid(const TSeg& s) { return s.BackFloor == s.BackCeiling; }

// Loads the demo level with the generated assets in a scratch directory, the way the viewer
// starts in its working directory.
class DemoLevelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    old_ = new fs::path(fs::current_path());
    char templ[] = "/tmp/o2vrax-demo-XXXXXX";
    dir_ = new fs::path(mkdtemp(templ));
    WriteAssetSet(*dir_);
    fs::copy_file(kLevel, *dir_ / "level1.bsp");
    fs::current_path(*dir_);
    world_ = new TWorld;
    StartUp(*world_, {});
  }
  static void TearDownTestSuite() {
    fs::current_path(*old_);
    fs::remove_all(*dir_);
    delete world_;
    delete dir_;
    delete old_;
  }

  static const std::vector<TSeg>& Segs() { return world_->Segs; }

  // The floor and ceiling of the space around (x, y), judged by the nearest record that
  // rays in every direction meet: seen from its front, the front space; seen from behind,
  // an opening's back space. nullopt when some ray escapes or meets the back of a solid
  // wall first, as from outside the level or inside a pillar.
  static std::optional<std::pair<int, int>> SpaceAround(double x, double y) {
    std::optional<std::pair<int, int>> space;
    for (int k = 0; k < 32; ++k) {
      const double a = (k + 0.37) * 2 * M_PI / 32, dx = std::sin(a), dy = std::cos(a);
      double nearest = INFINITY;
      std::optional<std::pair<int, int>> seen;
      for (const TSeg& s : Segs()) {
        const double ex = s.X2 - s.X1, ey = s.Y2 - s.Y1, den = dx * ey - dy * ex;
        if (std::fabs(den) < 1e-12) continue;
        const double t = ((s.X1 - x) * ey - (s.Y1 - y) * ex) / den;
        const double u = ((s.X1 - x) * dy - (s.Y1 - y) * dx) / den;
        if (t <= 1e-9 || u < 0 || u > 1 || t > nearest + 1e-7) continue;
        std::optional<std::pair<int, int>> here;
        if (Side(s, x, y) > 0) here = std::pair{s.FrontFloor, s.FrontCeiling};
        else if (!Solid(s)) here = std::pair{s.BackFloor, s.BackCeiling};
        if (t < nearest - 1e-7) seen.reset();
        nearest = std::min(nearest, t);
        if (here) seen = here;  // a coincident front face wins over a solid back face
      }
      if (!seen || (space && *space != *seen)) return std::nullopt;
      space = seen;
    }
    return space;
  }

  static fs::path* old_;
  static fs::path* dir_;
  static TWorld* world_;
};
fs::path* DemoLevelTest::old_ = nullptr;
fs::path* DemoLevelTest::dir_ = nullptr;
TWorld* DemoLevelTest::world_ = nullptr;

// A line feed alone does not end a line for the loader: every line must end in CR LF.
TEST_F(DemoLevelTest, EveryLineEndsInCarriageReturnLineFeed) {
  std::ifstream in(kLevel, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lines;
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
    }
  EXPECT_EQ(lines, Segs().size() + 1);  // the header and one line per record
  EXPECT_EQ(world_->SegCount, static_cast<int32_t>(Segs().size()));
}

// Walks from record 0 keeping every ancestor's line and the side the subtree must keep to.
TEST_F(DemoLevelTest, EveryRecordLiesOnItsAncestorsSide) {
  struct TBound {
    int Node, Side;
  };
  std::vector<int> reached(Segs().size(), 0);
  std::vector<std::pair<int, std::vector<TBound>>> stack = {{0, {}}};
  while (!stack.empty()) {
    auto [node, bounds] = stack.back();
    stack.pop_back();
    ASSERT_EQ(reached.at(node)++, 0) << "record " << node << " reached twice";
    const TSeg& s = Segs()[node];
    for (const TBound& b : bounds)
      for (auto [x, y] : {std::pair{s.X1, s.Y1}, {s.X2, s.Y2}})
        EXPECT_GE(Side(Segs()[b.Node], x, y) * b.Side, 0)
            << "record " << node << " lies on the wrong side of record " << b.Node;
    for (auto [child, side] : {std::pair{s.FrontChild, 1}, {s.BackChild, -1}}) {
      if (child <= 0) continue;
      auto below = bounds;
      below.push_back({node, side});
      stack.push_back({child, below});
    }
  }
  for (size_t i = 0; i < reached.size(); ++i) EXPECT_EQ(reached[i], 1) << "record " << i;
}

// Renders from a grid of places inside the level, in eight directions, with the eye low,
// in the middle and high in the space: no pixel outside the weapon may keep the colour
// (255) the frame was filled with, since no texture or shade ever produces it.
TEST_F(DemoLevelTest, EveryPixelIsCoveredFromEveryPlaceInside) {
  TDIB256 dib;
  dib.SetWidth(kScreenWidth);
  dib.SetHeight(kScreenHeight);
  TRenderer renderer(*world_, dib);
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const TSeg& s : Segs()) {
    minX = std::min({minX, s.X1, s.X2}), maxX = std::max({maxX, s.X1, s.X2});
    minY = std::min({minY, s.Y1, s.Y2}), maxY = std::max({maxY, s.Y1, s.Y2});
  }
  const int step = std::max(1, std::max(maxX - minX, maxY - minY) / 24);
  int places = 0;
  for (int x = minX + step / 2 + 1; x < maxX; x += step)
    for (int y = minY + step / 2 + 1; y < maxY; y += step) {
      const auto space = SpaceAround(x, y);
      if (!space) continue;
      ++places;
      for (int eye : {space->first + 1, (space->first + space->second) / 2, space->second - 1})
        for (int heading = 0; heading < 128; heading += 16) {
          world_->PlayerX = x, world_->PlayerY = y, world_->EyeZ = eye;
          world_->Heading = static_cast<uint8_t>(heading);
          std::memset(dib.Bits(), 255, dib.BufferSize());
          renderer.RenderView();
          int holes = 0;
          for (int row = 0; row < kScreenHeight; ++row)
            for (int column = 0; column < kScreenWidth; ++column) {
              const bool weapon = column >= 281 && column <= 359 && row >= 340;
              holes += !weapon && dib.Bits()[(kScreenHeight - 1 - row) * dib.RowBytes() + column] == 255;
            }
          ASSERT_EQ(holes, 0) << "from (" << x << ", " << y << "), eye " << eye << ", heading " << heading;
        }
    }
  EXPECT_GE(places, 100);  // the grid must really have reached the rooms
}

}  // namespace
