// The partition check against the plain definition: every record of a subtree against the
// line of the subtree's parent.
#include <gtest/gtest.h>

#include <random>

#include "partition_check.h"
#include "record_geometry.h"

namespace {

// The walk's side value of p against the record's line, without its 32-bit limits: positive
// exactly when p lies on the front (right-hand) side of the line from end 1 to end 2.
TWide FrontSideOf(const TSeg& line, TRecordPoint p) {
  return TWide{int64_t{line.Y1} - line.Y2} * (line.X1 - p.X) - TWide{int64_t{line.X1} - line.X2} * (line.Y1 - p.Y);
}

// How many (parent, side) subtrees have a record with an end across the parent's line.
size_t ReferenceFaults(const std::vector<TSeg>& segs) {
  size_t faults = 0;
  for (int32_t n : TreeOrder(segs))
    for (const auto& [child, side] : {std::pair{segs[n].FrontChild, 1}, std::pair{segs[n].BackChild, -1}}) {
      if (child <= 0) continue;
      bool across = false;
      std::vector<int32_t> stack{child};
      while (!stack.empty()) {
        const TSeg& r = segs[stack.back()];
        stack.pop_back();
        across = across || FrontSideOf(segs[n], StartOf(r)) * side < 0 || FrontSideOf(segs[n], EndOf(r)) * side < 0;
        for (int32_t c : {r.FrontChild, r.BackChild})
          if (c > 0) stack.push_back(c);
      }
      faults += across;
    }
  return faults;
}

TSeg Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TSeg s{};
  s.X1 = x1, s.Y1 = y1, s.X2 = x2, s.Y2 = y2;
  return s;
}

// A random tree over `count` records: record i > 0 hangs under a random earlier record.
std::vector<TSeg> RandomTree(std::mt19937& rng, int count, const std::function<TSeg(int)>& seg) {
  std::vector<TSeg> segs;
  for (int i = 0; i < count; ++i) segs.push_back(seg(i));
  for (int i = 1; i < count; ++i) {
    for (;;) {
      TSeg& parent = segs[rng() % i];
      int32_t& link = rng() % 2 ? parent.FrontChild : parent.BackChild;
      if (link == 0) {
        link = i;
        break;
      }
    }
  }
  return segs;
}

TEST(PartitionCheck, CountsTheFaultsOfThePlainDefinition) {
  std::mt19937 rng(11);
  const struct {
    const char* What;
    std::function<TSeg(int)> Seg;
  } shapes[] = {
      {"small coordinates, many points on lines", [&](int) {
         auto c = [&] { return static_cast<int32_t>(rng() % 7) - 3; };
         return Seg(c(), c(), c(), c());
       }},
      {"the whole 32-bit range", [&](int) {
         auto c = [&] { return static_cast<int32_t>(rng()); };
         return Seg(c(), c(), c(), c());
       }},
      // Chords of a circle: every end point is a corner of the hull.
      {"points in convex position", [&](int i) {
         auto at = [](int k) {
           const double a = k * 0.01;
           return std::pair{static_cast<int32_t>(std::lround(1e6 * std::cos(a))),
                            static_cast<int32_t>(std::lround(1e6 * std::sin(a)))};
         };
         const auto [x1, y1] = at(i);
         const auto [x2, y2] = at(i + 1 + static_cast<int>(rng() % 3));
         return Seg(x1, y1, x2, y2);
       }},
      {"zero-length records", [&](int) {
         const auto x = static_cast<int32_t>(rng() % 50), y = static_cast<int32_t>(rng() % 50);
         return rng() % 3 ? Seg(x, y, x, y) : Seg(x, y, y, x);
       }},
  };
  for (const auto& shape : shapes)
    for (int count : {1, 2, 5, 17, 40, 300}) {
      for (int trial = 0; trial < 20; ++trial) {
        const std::vector<TSeg> segs = RandomTree(rng, count, shape.Seg);
        size_t total = 0;
        const TLevelProblems listed = FindPartitionFaults("f", segs, 1000, &total);
        ASSERT_EQ(total, ReferenceFaults(segs)) << shape.What << ", " << count << " records";
        EXPECT_EQ(listed.size(), total);
      }
    }
}

TEST(PartitionCheck, AChainOfParallelWallsIsAProperPartitionAndAChainOfChordsIsToo) {
  // Each record's front child lies further along its front side (below it, for walls going
  // in +X), as the builder makes them from a room of parallel walls.
  std::vector<TSeg> parallel, chords;
  for (int32_t i = 0; i < 5000; ++i) {
    parallel.push_back(Seg(0, -i, 10, -i));
    parallel.back().FrontChild = i + 1 < 5000 ? i + 1 : 0;
    // Chords of a circle going clockwise: the rest of the circle is on each one's right.
    const double a = -i * 0.001, b = -(i + 1) * 0.001;
    chords.push_back(Seg(static_cast<int32_t>(std::lround(1e7 * std::cos(a))), static_cast<int32_t>(std::lround(1e7 * std::sin(a))),
                         static_cast<int32_t>(std::lround(1e7 * std::cos(b))), static_cast<int32_t>(std::lround(1e7 * std::sin(b)))));
    chords.back().FrontChild = i + 1 < 5000 ? i + 1 : 0;
  }
  EXPECT_TRUE(FindPartitionFaults("parallel", parallel, 10).empty());
  size_t total = 0;
  FindPartitionFaults("chords", chords, 10, &total);
  EXPECT_EQ(total, ReferenceFaults(chords));
  // Turning one wall round puts its whole subtree behind it.
  std::swap(parallel[2500].X1, parallel[2500].X2);
  const TLevelProblems faults = FindPartitionFaults("parallel", parallel, 10, &total);
  ASSERT_EQ(total, 1u);
  EXPECT_EQ(faults[0].Record, 2501);
  EXPECT_EQ(faults[0].Message, "record 2501 lies in the front subtree of record 2500 but reaches onto its back side");
}

}  // namespace
