// Walls cut by partition lines: the pieces cover the wall end to end and the texture runs on.
#include <algorithm>
#include <cmath>
#include <map>

#include "builder_test_util.h"

namespace {

long double Distance(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const long double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Checks every wall of a build that was cut; returns how many were.
int CheckCutWalls(const TBuild& b) {
  std::map<int, std::vector<TSeg>> pieces;
  for (size_t i = 0; i < b.Level.Segs.size(); ++i) pieces[b.Tree.Origin[i]].push_back(b.Level.Segs[i]);
  int cut = 0;
  for (auto& [origin, list] : pieces) {
    if (list.size() < 2) continue;
    ++cut;
    const TSeg& wall = b.Walls[origin].Seg;
    SCOPED_TRACE("wall of map line " + std::to_string(b.Walls[origin].Line));
    // Order the pieces by their distance from the wall's start; they must form one chain.
    std::sort(list.begin(), list.end(), [&](const TSeg& p, const TSeg& q) {
      return Distance(wall.X1, wall.Y1, p.X1, p.Y1) < Distance(wall.X1, wall.Y1, q.X1, q.Y1);
    });
    EXPECT_EQ(list.front().X1, wall.X1);
    EXPECT_EQ(list.front().Y1, wall.Y1);
    EXPECT_EQ(list.back().X2, wall.X2);
    EXPECT_EQ(list.back().Y2, wall.Y2);
    for (size_t k = 0; k < list.size(); ++k) {
      const TSeg& p = list[k];
      if (k + 1 < list.size()) {
        EXPECT_EQ(p.X2, list[k + 1].X1);
        EXPECT_EQ(p.Y2, list[k + 1].Y1);
        // Where the piece ends, the next one's texture starts: within the rounding of the
        // pieces' lengths, and exactly for walls along the axes.
        const int64_t gap = int64_t{list[k + 1].TexX} - p.TexX - p.Length;
        if (wall.X1 == wall.X2 || wall.Y1 == wall.Y2) {
          EXPECT_EQ(gap, 0);
        }
        EXPECT_LE(std::llabs(gap), 1);
      }
      EXPECT_EQ(p.TexX, wall.TexX + std::llround(Distance(wall.X1, wall.Y1, p.X1, p.Y1)));
      EXPECT_NE(p.Length, 0);
      for (int f = 4; f <= 14; ++f) {
        if (f == 13) continue;  // TexX, checked above
        EXPECT_EQ(*SegField(p, f), *SegField(wall, f)) << kSegFieldNames[f];
      }
    }
  }
  return cut;
}

TEST(SplitPieces, CutWallsAreCoveredEndToEndWithContinuousTexture) {
  for (const TNamedMap& m : BuiltMaps()) {
    for (TSplitterChoice choice : {TSplitterChoice::First, TSplitterChoice::Sampled}) {
      SCOPED_TRACE(std::string(m.Name) + ", " + SplitterChoiceName(choice));
      TBspOptions o;
      o.Choice = choice;
      const TBuild b = BuildLevel(m.Text, m.Name, o);
      const int cut = CheckCutWalls(b);
      if (b.Tree.Splits > 0) {
        EXPECT_GT(cut, 0);
      }
    }
  }
}

TEST(SplitPieces, AxisCutsAdvanceTheOffsetByTheDistanceFromTheWallsStart) {
  // An L-shaped room, listed clockwise from its inner corner's wall on x = 96, which the first
  // record as the root cuts the south wall with; the inner wall on y = 64 cuts the west wall.
  const std::string ell =
      "start 32 32 eye 40 heading 0\n"
      "sector ell\n  floor 0 0\n  ceiling 128 0\n  wall 1\n"
      "  96 256\n  96 64\n  256 64\n  256 0 xoff 7\n  0 0 xoff 3\n  0 256\n  96 256\nend\n";
  {
    TBspOptions o;
    o.Choice = TSplitterChoice::First;
    const TBuild b = BuildLevel(ell, "ell", o);
    ASSERT_GE(b.Tree.Splits, 1);
    EXPECT_GE(CheckCutWalls(b), 1);
    for (const TSeg& s : b.Level.Segs) {
      // The south wall runs west from (256, 0), the west wall north from (0, 0).
      if (s.Y1 == 0 && s.Y2 == 0) {
        EXPECT_EQ(s.TexX, 7 + (256 - s.X1)) << s.X1;
      }
      if (s.X1 == 0 && s.X2 == 0) {
        EXPECT_EQ(s.TexX, 3 + s.Y1) << s.Y1;
      }
    }
  }
}

}  // namespace
