// The things in open space in small groups of neighbours, and the test that passes over a
// group none of whose things could show in the frame.
#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics.h"
#include "renderer.h"

// The spots of the things in open space, then the groups (GroupPart).
void TRenderStages::GroupThings() {
  PictureSpans.clear();
  std::vector<uint32_t> firstSpan;
  for (const TPictureSet& set : Scene.Sprites) {
    firstSpan.push_back(static_cast<uint32_t>(PictureSpans.size()));
    for (const TSpritePicture& pic : set.Rotations) PictureSpans.push_back({pic.Left, pic.Width});
  }
  ThingSpots.clear();
  ThingGroups.clear();
  for (size_t i = 0; i < ThingPlaces.size(); ++i)
    if (ThingPlaces[i].Open) ThingSpots.push_back(SpotOf(i, firstSpan[static_cast<size_t>(Scene.Things[i].Picture)]));
  if (!ThingSpots.empty()) GroupPart(0, static_cast<uint32_t>(ThingSpots.size()));
}

// The group of the spots first .. end - 1, and after it, if it holds more than kGroupSize,
// the groups of its two halves across the longer side of its box, split at the median
// position (ties by their order in the scene). Each half has half the spots, so the
// recursion is no deeper than the number of bits of their count.
void TRenderStages::GroupPart(uint32_t first, uint32_t end) {
  TThingGroup g{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
                -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), first, end, 0};
  for (uint32_t k = first; k < end; ++k) {
    const TThingSpot& t = ThingSpots[k];
    g.MinX = std::min(g.MinX, t.X), g.MaxX = std::max(g.MaxX, t.X);
    g.MinY = std::min(g.MinY, t.Y), g.MaxY = std::max(g.MaxY, t.Y);
    g.ReachLeft = std::max(g.ReachLeft, t.ReachLeft), g.ReachRight = std::max(g.ReachRight, t.ReachRight);
  }
  const size_t at = ThingGroups.size();
  ThingGroups.push_back(g);
  if (end - first > kGroupSize) {
    const bool acrossX = int64_t{g.MaxX} - g.MinX >= int64_t{g.MaxY} - g.MinY;
    const auto before = [&](const TThingSpot& a, const TThingSpot& b) {
      const int32_t ka = acrossX ? a.X : a.Y, kb = acrossX ? b.X : b.Y;
      return ka < kb || (ka == kb && a.Thing < b.Thing);
    };
    const uint32_t middle = first + (end - first) / 2;
    std::nth_element(ThingSpots.begin() + first, ThingSpots.begin() + middle, ThingSpots.begin() + end, before);
    GroupPart(first, middle);
    GroupPart(middle, end);
  } else {
    // The things of eight rotations first: ProjectThing asks which each is, and so asks it in
    // runs instead of in the scene's mix.
    std::stable_partition(ThingSpots.begin() + first, ThingSpots.begin() + end,
                          [](const TThingSpot& t) { return t.EightRotations; });
  }
  ThingGroups[at].Next = static_cast<uint32_t>(ThingGroups.size());
}

// Thing i, in open space with a picture set that is there, whose rotation 0 is PictureSpans[span].
TRenderStages::TThingSpot TRenderStages::SpotOf(size_t i, uint32_t span) const {
  const TThing& t = Scene.Things[i];
  const TPictureSet& set = Scene.Sprites[static_cast<size_t>(t.Picture)];
  TThingSpot spot{t.X, t.Y, t.Angle, static_cast<uint32_t>(i), static_cast<uint32_t>(t.Picture), span,
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                  set.Rotations.size() == 8, false, 0, 0};
  for (const TSpritePicture& pic : set.Rotations) {
    spot.ReachLeft = std::max(spot.ReachLeft, static_cast<double>(pic.Left));
    spot.ReachRight = std::max(spot.ReachRight, static_cast<double>(pic.Width) - pic.Left);
  }
  if (spot.EightRotations && t.Angle >= 0 && t.Angle < 360) {
    constexpr double kPi = 3.14159265358979323846;
    const double start = (t.Angle - 202.5) * kPi / 180.0;
    spot.Facing = true;
    spot.FacingCos = std::cos(start);
    spot.FacingSin = std::sin(start);
  }
  return spot;
}

// Whether no thing of the group can pass ProjectThing's tests. Inside the box every offset
// from the viewer is exact (a box whose corners' offsets would wrap is never passed over).
// The depth ProjectThing works out rises with each offset where the sine or cosine is
// positive and falls where it is negative, since every rounding is monotonic: the corner
// that has the largest offsets that way has the largest rounded depth of all, and below 1
// every thing is behind. Beside the screen, with exact view-space values x and z: a thing
// whose picture's right end x + reach lies left of -z (1 + 2^-30) is rejected on the left,
// its rounded x and z lying within 2^-23 of the sum of its offsets' sizes of the exact ones
// and the tests' own roundings being far smaller than that 2^-30; the sum x + z is linear in
// the offsets, so the box's corners bound it, and the slack covers the rest. The right side
// alike, with x - z.
bool TRenderStages::GroupOutOfSight(const TThingGroup& g) const {
  const int64_t x0 = int64_t{g.MinX} - Viewer.X, x1 = int64_t{g.MaxX} - Viewer.X;
  const int64_t y0 = int64_t{g.MinY} - Viewer.Y, y1 = int64_t{g.MaxY} - Viewer.Y;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (x0 < kMin || x1 > kMax || y0 < kMin || y1 > kMax) return false;
  const double c = CosA, s = SinA;
  const double fx0 = static_cast<double>(x0), fx1 = static_cast<double>(x1);
  const double fy0 = static_cast<double>(y0), fy1 = static_cast<double>(y1);
  const double deepX = s >= 0 ? fx1 : fx0, deepY = c >= 0 ? fy1 : fy0;
  if (render::Single(deepX * s + deepY * c) < 1.0) return true;
  const double slack = (std::max(-fx0, fx1) + std::max(-fy0, fy1)) * 0x1p-20;
  double sumHigh = -std::numeric_limits<double>::infinity(), diffLow = std::numeric_limits<double>::infinity();
  for (const double x : {fx0, fx1})
    for (const double y : {fy0, fy1}) {
      const double vx = x * c - y * s, vz = x * s + y * c;
      sumHigh = std::max(sumHigh, vx + vz);
      diffLow = std::min(diffLow, vx - vz);
    }
  return sumHigh + slack + g.ReachRight <= 0 || diffLow - slack - g.ReachLeft >= 0;
}
