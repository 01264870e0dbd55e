// The ten wall pictures. Each repeats seamlessly every 128 pixels both ways, since the
// renderer wraps wall texture coordinates modulo 128, and its top row meets the ceiling of
// a wall 128 units high.
#include <array>
#include <cmath>
#include <cstdlib>

#include "noise.h"
#include "palette.h"
#include "textures.h"

namespace {

constexpr int S = kWallSize;

// Vertical wood grain: dark streaks that run along `along` and wander sideways.
int WoodGrain(int across, int along, uint32_t seed) {
  const int d = across * 4 + ValueNoise(across, along, 16, S, seed) / 8;
  return (d % 14 < 3) ? -2 : 0;
}

// The value in `spots` nearest to v (the list is sorted).
template <size_t N>
int NearestOf(int v, const std::array<int, N>& spots) {
  int best = spots[0];
  for (int s : spots)
    if (std::abs(s - v) < std::abs(best - v)) best = s;
  return best;
}

// Lines of "text" on the computer screen: each line three pixels high, of its own length,
// broken into words.
bool IsScreenText(int x, int y) {
  const int line = (y - 18) / 6;
  const int length = 6 * (4 + HashBelow(line, 0, 61, 12));
  return (y - 18) % 6 < 3 && x > 18 && x < 18 + length && HashBelow(x / 3, y / 6, 62, 5) != 0;
}

}  // namespace

// Courses of red bricks in light mortar, every other course shifted by half a brick.
TPicture RedBrickWall() {
  constexpr int kCourse = 16, kBrick = 32, kMortar = 2;
  return PaintPicture(S, S, [](int x, int y) {
    const int course = y / kCourse;
    const int bx = Wrap(x + (course % 2) * kBrick / 2, S);
    const int inX = bx % kBrick, inY = y % kCourse;
    if (inX >= kBrick - kMortar || inY >= kCourse - kMortar)
      return Colour(TRamp::Sand, 8 + Jitter(x, y, 1, 1));
    int shade = 8 + HashBelow(bx / kBrick, course, 2, 4) + Jitter(x, y, 3, 1);
    if (inY == 0) shade += 2;                     // the lit upper edge
    if (inY == kCourse - kMortar - 1) shade -= 2;  // the shaded lower edge
    return Colour(TRamp::BrickRed, shade);
  });
}

// Large dressed grey blocks with bevelled edges, lit from the upper left.
TPicture GreyStoneBlockWall() {
  constexpr int kCourse = 32, kBlock = 64, kJoint = 2, kBevel = 4;
  return PaintPicture(S, S, [](int x, int y) {
    const int course = y / kCourse;
    const int bx = Wrap(x + 16 * HashBelow(course, 0, 11, 4), S);
    const int inX = bx % kBlock, inY = y % kCourse;
    if (inX < kJoint || inY < kJoint) return Colour(TRamp::Grey, 2);
    int shade = 7 + HashBelow(bx / kBlock, course, 12, 3) + (ValueNoise(x, y, 8, S, 13) - 128) / 64 +
                Jitter(x, y, 14, 1);
    if (inX < kJoint + kBevel || inY < kJoint + kBevel)
      shade += 3;
    else if (inX >= kBlock - kBevel || inY >= kCourse - kBevel)
      shade -= 3;
    return Colour(TRamp::Grey, shade);
  });
}

// Four square wooden panels in a frame: the frame stands out, the panels are recessed.
TPicture WoodPanelWall() {
  constexpr int kCell = 64, kFrame = 8, kBevel = 3;
  return PaintPicture(S, S, [](int x, int y) {
    const int cx = x % kCell, cy = y % kCell;
    if (cx == 0 || cy == 0) return Colour(TRamp::Wood, 3);  // where frame pieces meet
    const bool rail = (cy < kFrame || cy >= kCell - kFrame) && cx >= kFrame && cx < kCell - kFrame;
    const bool frame = cx < kFrame || cx >= kCell - kFrame || cy < kFrame || cy >= kCell - kFrame;
    const int grain = rail ? WoodGrain(y, x, 21) : WoodGrain(x, y, 22);
    int shade = (frame ? 10 : 8) + grain + Jitter(x, y, 23, 1);
    if (!frame && (cx < kFrame + kBevel || cy < kFrame + kBevel))
      shade = 4;  // the frame's shadow on the recessed panel
    else if (!frame && (cx >= kCell - kFrame - kBevel || cy >= kCell - kFrame - kBevel))
      shade = 12;
    return Colour(TRamp::Wood, shade);
  });
}

// Brushed steel plates with bevelled seams and a ring of domed rivets near their edges.
TPicture RivetedMetalWall() {
  constexpr int kPlate = 64;
  constexpr std::array<int, 5> kRivets = {6, 19, 32, 45, 58};
  return PaintPicture(S, S, [&](int x, int y) {
    const int cx = x % kPlate, cy = y % kPlate;
    if (cx == 0 || cy == 0) return Colour(TRamp::Steel, 2);
    if (cx == 1 || cy == 1) return Colour(TRamp::Steel, 12);
    if (cx == kPlate - 1 || cy == kPlate - 1) return Colour(TRamp::Steel, 4);
    const int rx = NearestOf(cx, kRivets), ry = NearestOf(cy, kRivets);
    const bool onBorder = rx == kRivets.front() || rx == kRivets.back() || ry == kRivets.front() ||
                          ry == kRivets.back();
    const int dx = cx - rx, dy = cy - ry, r2 = dx * dx + dy * dy;
    if (onBorder && r2 <= 5) return Colour(TRamp::Steel, dx + dy < 0 ? 14 : (dx + dy > 1 ? 5 : 11));
    if (onBorder && r2 <= 9 && dx + dy > 1) return Colour(TRamp::Steel, 4);  // the rivet's shadow
    const int streak = HashBelow(y, (x + HashBelow(y, 0, 31, 64)) / 32, 32, 3) - 1;
    return Colour(TRamp::Steel, 8 + streak);
  });
}

// Small square glazed tiles in pale grout, each with a glint in its upper left corner.
TPicture GlazedTileWall() {
  constexpr int kTile = 16;
  return PaintPicture(S, S, [](int x, int y) {
    const int inX = x % kTile, inY = y % kTile;
    if (inX == kTile - 1 || inY == kTile - 1) return Colour(TRamp::Grey, 11);
    const int tx = x / kTile, ty = y / kTile;
    int shade = 8 + ((tx + ty) % 2) * 2 + HashBelow(tx, ty, 41, 2);
    if (inX + inY < 4) shade += 4;
    if (inX == kTile - 2 || inY == kTile - 2) shade -= 2;
    return Colour(TRamp::Teal, shade);
  });
}

// Rounded sandstone cobbles of varied shape, set in dark mortar: a cellular pattern of one
// stone per 32 x 32 cell around a jittered centre.
TPicture CobblestoneWall() {
  constexpr int kCell = 32, kCells = S / kCell;
  return PaintPicture(S, S, [](int x, int y) {
    int nearest = 1 << 30, second = 1 << 30;  // squared distances to the two nearest centres
    int stone = 0, centreX = 0, centreY = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        const int cx = x / kCell + i, cy = y / kCell + j;
        const int id = Wrap(cx, kCells) + kCells * Wrap(cy, kCells);
        const int px = cx * kCell + 6 + HashBelow(id, 0, 51, 20);
        const int py = cy * kCell + 6 + HashBelow(id, 1, 51, 20);
        const int d = (px - x) * (px - x) + (py - y) * (py - y);
        if (d < nearest) {
          second = nearest;
          nearest = d;
          stone = id, centreX = px, centreY = py;
        } else if (d < second) {
          second = d;
        }
      }
    // Roughly the distance to the border with the next stone.
    const double edge = (std::sqrt(double(second)) - std::sqrt(double(nearest))) / 2;
    if (edge < 1.5) return Colour(TRamp::Sand, 2);
    int shade = 6 + HashBelow(stone, 2, 51, 4) + ((centreY - y) + (centreX - x)) / 8 + Jitter(x, y, 52, 1);
    if (edge < 3) shade -= 2;
    return Colour(TRamp::Sand, shade);
  });
}

// A computer wall: a screen of text lines, a row of coloured lamps and a ventilation grille
// on dark grey sheet metal.
TPicture ComputerPanelWall() {
  constexpr std::array<TRamp, 4> kLamps = {TRamp::Gold, TRamp::Crimson, TRamp::Grass, TRamp::Water};
  return PaintPicture(S, S, [&](int x, int y) {
    if (x == 0 || y == 0) return Colour(TRamp::Grey, 2);
    if (x >= 12 && x < 116 && y >= 14 && y < 58) {  // the screen
      if (x < 14 || x >= 114 || y < 16 || y >= 56) return Colour(TRamp::Grey, 9);
      return Colour(TRamp::Teal, IsScreenText(x, y) ? 13 : 3 + ((y % 2) ? 0 : 1));
    }
    if (y >= 66 && y < 78 && x % 16 >= 3 && x % 16 < 13) {  // the lamps
      const int lx = x % 16, ly = y - 66;
      if (lx == 3 || lx == 12 || ly == 0 || ly == 11) return Colour(TRamp::Grey, 1);
      return Colour(kLamps[(x / 16) % kLamps.size()], (lx + ly < 10) ? 15 : 11);
    }
    if (y >= 88 && y < 120 && x >= 16 && x < 112) return Colour(TRamp::Grey, (y % 6 < 2) ? 1 : 7);
    return Colour(TRamp::Grey, 5 + Jitter(x, y, 63, 1));
  });
}

// Violet striped wallpaper above a dado rail, with vertical wooden boards below it.
TPicture WallpaperWainscotWall() {
  constexpr int kRail = 76, kBoards = 84, kSkirting = 120;
  return PaintPicture(S, S, [](int x, int y) {
    if (y < kRail) {
      const int sx = x % 16 - 12, sy = y % 16 - 8;
      if (std::abs(sx) + std::abs(sy) <= 2) return Colour(TRamp::Gold, 11);
      return Colour(TRamp::Violet, (x % 16 < 8 ? 10 : 7) + Jitter(x, y, 71, 1) / 2);
    }
    if (y < kBoards) return Colour(TRamp::Wood, y < kRail + 2 ? 13 : (y < kBoards - 2 ? 10 : 4));
    if (y >= kSkirting) return Colour(TRamp::Wood, y == kSkirting ? 9 : 5);
    if (x % 16 == 0) return Colour(TRamp::Wood, 3);
    return Colour(TRamp::Wood, 7 + WoodGrain(x, y, 72) + Jitter(x, y, 73, 1));
  });
}

// Cast concrete with formwork seams and tie holes, above a yellow and black hazard band
// whose stripes rise to the right.
TPicture HazardConcreteWall() {
  constexpr int kBand = 96, kStripe = 12;
  return PaintPicture(S, S, [](int x, int y) {
    if (y >= kBand) {
      if (y == kBand || y == S - 1) return Colour(TRamp::Grey, 3);
      const bool yellow = ((x + y) / kStripe) % 2 == 0;
      return yellow ? Colour(TRamp::Gold, 13 + Jitter(x, y, 81, 1)) : Colour(TRamp::Grey, 2);
    }
    if (y % 32 == 31) return Colour(TRamp::Slate, 4);
    const int hx = x % 64 - 16, hy = y % 32 - 16;
    if (hx * hx + hy * hy <= 4) return Colour(TRamp::Slate, 2);
    const int speckle = HashBelow(x, y, 82, 9) == 0 ? -3 : 0;
    return Colour(TRamp::Slate, 9 + (ValueNoise(x, y, 16, S, 83) - 128) / 80 + speckle + Jitter(x, y, 84, 1));
  });
}

// Rusty corrugated sheets: vertical ribs lit from the left, a few patches of bare steel,
// and an overlapping seam halfway up held by a rivet on every rib.
TPicture CorrugatedRustWall() {
  constexpr int kRib = 16, kSeam = 64;
  constexpr std::array<int, kRib> kProfile = {6, 8, 10, 11, 12, 12, 11, 10, 8, 7, 6, 5, 4, 4, 4, 5};
  return PaintPicture(S, S, [&](int x, int y) {
    if (y == kSeam - 2 || y == kSeam - 1) return Colour(TRamp::Rust, 2);
    const int rx = x % kRib - 5, ry = y - (kSeam + 3);
    if (rx * rx + ry * ry <= 2) return Colour(TRamp::Grey, rx + ry < 0 ? 12 : 6);
    int shade = kProfile[x % kRib] + (y == kSeam ? 3 : 0);
    const bool bare = ValueNoise(x, y, 16, S, 91) > 175;
    shade += bare ? 0 : Jitter(x, y, 92, 1);
    return Colour(bare ? TRamp::Steel : TRamp::Rust, shade);
  });
}
