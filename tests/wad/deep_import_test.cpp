// A WAD map whose tree is thousands of records deep imports: nested ring sectors, each square
// facing its ring inside and the ring around it outside.
#include <gtest/gtest.h>

#include "level_import.h"
#include "raw_map.h"

using namespace wad_test;

namespace {

TEST(DeepImport, ThousandNestedRingsImport) {
  constexpr int kRings = 1000;
  TRawMap m;
  m.Sectors.clear();
  for (int k = 0; k < kRings; ++k) {
    m.Sectors.push_back({k % 2, 128});
    m.Square(8 * (kRings - k) + 24, k, k - 1);
  }
  const TWadFile wad = m.Wad();
  const TImport im = ImportMap(wad, nullptr, {});  // the start (16, 16) lies in the innermost ring
  EXPECT_EQ(im.Sectors, kRings);
  EXPECT_TRUE(im.Defects.empty()) << im.Defects.front();
  EXPECT_GE(im.Stats.Depth, 3 * kRings);
  EXPECT_EQ(im.Stats.Reachable, im.Stats.Records);
}

}  // namespace
