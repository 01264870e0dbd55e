// The floor and ceiling under a point, from the level's tree.
#include <gtest/gtest.h>

#include "band_level.h"
#include "space_at.h"

namespace {

struct TSpaceCase {
  const char* name;
  int32_t x, y;
  bool found;
  int32_t floor, ceiling;
};

class SpaceAtTest : public ::testing::TestWithParam<TSpaceCase> {};

// Bands: floor 0 / ceiling 128, floor 16 / ceiling 112, floor 40 / ceiling 200 behind a solid cut.
const std::vector<TSeg>& ThreeBands() {
  static const std::vector<TSeg> segs = BandLevel({{0, 128}, {16, 112, true}, {40, 200}});
  return segs;
}

TEST_P(SpaceAtTest, FindsTheBandThePointIsIn) {
  const TSpaceCase& c = GetParam();
  const auto space = SpaceAt(ThreeBands(), c.x, c.y);
  ASSERT_EQ(space.has_value(), c.found);
  if (!c.found) return;
  EXPECT_EQ(space->Floor, c.floor);
  EXPECT_EQ(space->Ceiling, c.ceiling);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SpaceAtTest,
    ::testing::Values(TSpaceCase{"first_band", 256, 64, true, 0, 128},
                      TSpaceCase{"second_band", 256, 200, true, 16, 112},
                      // Beyond a solid wall the tree still finds the band behind it.
                      TSpaceCase{"third_band", 100, 300, true, 40, 200},
                      // On a cut's line the point counts as behind it, as for the renderer.
                      TSpaceCase{"on_the_first_cut", 256, 128, true, 16, 112},
                      TSpaceCase{"west_of_the_strip", -10, 64, false, 0, 0},
                      TSpaceCase{"east_of_the_strip", 600, 200, false, 0, 0},
                      TSpaceCase{"south_of_the_strip", 256, -1, false, 0, 0},
                      TSpaceCase{"north_of_the_strip", 256, 1000, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpaceAtHostileTree, EmptyTableHasNoSpace) { EXPECT_FALSE(SpaceAt({}, 0, 0).has_value()); }

// Child numbers beyond the table and links that loop back end the descent where they occur.
TEST(SpaceAtHostileTree, BadLinksEndTheDescent) {
  std::vector<TSeg> segs = BandLevel({{0, 128}});
  segs[0].FrontChild = 1000;  // beyond the table: the west wall ends the descent
  auto space = SpaceAt(segs, 256, 64);
  ASSERT_TRUE(space.has_value());
  EXPECT_EQ(space->Floor, 0);
  segs[0].FrontChild = 1;
  segs.back().FrontChild = 1;  // a loop
  space = SpaceAt(segs, 256, 64);
  EXPECT_FALSE(space.has_value());
}

}  // namespace
