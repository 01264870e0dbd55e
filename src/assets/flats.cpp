// The ten floor and ceiling pictures, seen from above. Each repeats seamlessly every 64
// pixels both ways, since the renderer wraps flat texture coordinates modulo 64.
#include <array>
#include <cstdlib>

#include "noise.h"
#include "palette.h"
#include "textures.h"

namespace {

constexpr int S = kFlatSize;

// Smooth noise over the flat, tiling at its size, centred on 0 and scaled to -range..range.
int Swell(int u, int v, int cell, uint32_t seed, int range) {
  return (ValueNoise(u, v, cell, S, seed) - 128) * range / 128;
}

}  // namespace

// Black and white floor tiles in a checkerboard, with grey grout.
TPicture CheckerTileFlat() {
  constexpr int kTile = 16;
  return PaintPicture(S, S, [](int u, int v) {
    if (u % kTile == kTile - 1 || v % kTile == kTile - 1) return Colour(TRamp::Grey, 8);
    const bool light = (u / kTile + v / kTile) % 2 == 0;
    return Colour(TRamp::Grey, (light ? 13 : 3) + Jitter(u, v, 101, 1) / 2);
  });
}

// Grass: mottled green with bright blades and darker tufts of moss.
TPicture GrassFlat() {
  return PaintPicture(S, S, [](int u, int v) {
    for (int k = 0; k < 3; ++k)  // a blade is three pixels long, brightest at its tip
      if (HashBelow(u, Wrap(v + k, S), 111, 14) == 0) return Colour(TRamp::Grass, 13 - 2 * k);
    if (ValueNoise(u, v, 16, S, 112) > 185) return Colour(TRamp::Moss, 6 + Jitter(u, v, 113, 1));
    return Colour(TRamp::Grass, 7 + Swell(u, v, 8, 114, 2) + Jitter(u, v, 115, 1));
  });
}

// Water: wandering ripples with pale crests and the odd glint.
TPicture WaterFlat() {
  return PaintPicture(S, S, [](int u, int v) {
    const int wave = ValueNoise(u, v, 16, S, 121) + ValueNoise(u, v, 8, S, 122) / 2;
    const int band = Wrap(v * 4 + wave / 6, 32);
    if (band == 0 && HashBelow(u, v, 123, 3) == 0) return Colour(TRamp::Water, 15);
    return Colour(TRamp::Water, 6 + (band < 4 ? 4 : band < 8 ? 2 : 0) + Jitter(u, v, 124, 1) / 2);
  });
}

// Floor boards eight pixels wide, each with one butt joint and two nails at it.
TPicture WoodPlankFlat() {
  constexpr int kBoard = 8;
  return PaintPicture(S, S, [](int u, int v) {
    const int board = v / kBoard, inV = v % kBoard;
    const int joint = 8 * HashBelow(board, 0, 131, 8);
    if (inV == kBoard - 1 || u == joint) return Colour(TRamp::Wood, 3);
    if ((u == Wrap(joint - 2, S) || u == joint + 2) && (inV == 2 || inV == 4)) return Colour(TRamp::Grey, 4);
    const int grain = (v * 5 + ValueNoise(u, v, 16, S, 132) / 10) % 9 < 2 ? -2 : 0;
    return Colour(TRamp::Wood, 8 + HashBelow(board, 1, 131, 3) + grain + Jitter(u, v, 133, 1) / 2);
  });
}

// Speckled acoustic ceiling panels in a light metal grid.
TPicture CeilingPanelFlat() {
  constexpr int kPanel = 32;
  return PaintPicture(S, S, [](int u, int v) {
    const int pu = u % kPanel, pv = v % kPanel;
    if (pu < 2 || pv < 2) return Colour(TRamp::Steel, 11);
    if (pu == 2 || pv == 2) return Colour(TRamp::Stone, 7);  // the grid's shadow on the panel
    return Colour(TRamp::Stone, HashBelow(u, v, 141, 6) == 0 ? 9 : 12);
  });
}

// A red carpet with a lattice of gold diamonds.
TPicture CarpetFlat() {
  return PaintPicture(S, S, [](int u, int v) {
    const int d = std::abs(u % 16 - 8) + std::abs(v % 16 - 8);
    if (d == 6 || d == 7) return Colour(TRamp::Gold, 10);
    if (d < 2) return Colour(TRamp::Gold, 12);
    return Colour(TRamp::Crimson, (d < 6 ? 7 : 9) + Jitter(u, v, 151, 1));
  });
}

// Grey flagstones of two sizes laid in staggered rows, with moss in some of the joints.
TPicture FlagstoneFlat() {
  constexpr int kRow = 16, kFlag = 32;
  return PaintPicture(S, S, [](int u, int v) {
    const int row = v / kRow;
    const int su = Wrap(u + 8 * HashBelow(row, 0, 161, 4), S);
    const int width = (row % 2) ? kFlag / 2 : kFlag;
    if (su % width == 0 || v % kRow == 0)
      return HashBelow(u, v, 162, 3) == 0 ? Colour(TRamp::Moss, 5) : Colour(TRamp::Grey, 3);
    return Colour(TRamp::Grey, 8 + HashBelow(su / width, row, 163, 4) - 1 + Swell(u, v, 8, 164, 1) +
                                   Jitter(u, v, 165, 1) / 2);
  });
}

// Brown earth with scattered pale pebbles.
TPicture DirtFlat() {
  return PaintPicture(S, S, [](int u, int v) {
    if (HashBelow(u / 2, v / 2, 171, 23) == 0) return Colour(TRamp::Stone, 9 + (u % 2) - (v % 2));
    return Colour(TRamp::Rust, 4 + Swell(u, v, 16, 172, 2) + Jitter(u, v, 173, 1));
  });
}

// Steel diamond plate: raised bars, alternately along the two diagonals, lit from one side.
TPicture DiamondPlateFlat() {
  constexpr int kCell = 16;
  return PaintPicture(S, S, [](int u, int v) {
    const int lu = u % kCell - kCell / 2, lv = v % kCell - kCell / 2;
    const bool rising = (u / kCell + v / kCell) % 2 == 0;
    const int across = rising ? lu - lv : lu + lv;  // offset from the bar's centre line
    const int along = rising ? lu + lv : lu - lv;
    if (std::abs(across) <= 1 && std::abs(along) <= 6) return Colour(TRamp::Steel, 10 - 3 * across);
    return Colour(TRamp::Steel, 6 + Jitter(u, v, 181, 1));
  });
}

// Molten rock: glowing orange and yellow streams between islands of dark crust.
TPicture LavaFlat() {
  return PaintPicture(S, S, [](int u, int v) {
    const int n = ValueNoise(u, v, 16, S, 191) + ValueNoise(u, v, 8, S, 192) / 2;  // 0..382
    if (n > 235) return Colour(TRamp::Grey, 2 + Jitter(u, v, 193, 1));
    if (n > 222) return Colour(TRamp::Rust, 6);  // cooling rim of the crust
    if (n < 120) return Colour(TRamp::Gold, 13 + Jitter(u, v, 194, 1));
    return Colour(TRamp::Rust, 11 + (222 - n) / 24);
  });
}
