#include "palette.h"

#include <algorithm>

namespace {

struct TRgb {
  int R, G, B;
};

// The brightest shade of each ramp, in 6-bit components, in TRamp order.
constexpr std::array<TRgb, kRampCount> kRampTops = {{
    {63, 63, 63},  // Grey (built separately, from true black to white)
    {58, 20, 14},  // BrickRed
    {63, 36, 10},  // Rust
    {50, 32, 16},  // Wood
    {63, 54, 36},  // Sand
    {63, 56, 12},  // Gold
    {42, 48, 18},  // Moss
    {22, 56, 14},  // Grass
    {14, 52, 46},  // Teal
    {14, 32, 63},  // Water
    {42, 48, 58},  // Steel
    {44, 22, 58},  // Violet
    {63, 38, 28},  // Skin
    {56, 52, 46},  // Stone
    {34, 46, 42},  // Slate
    {58, 8, 24},   // Crimson
}};

// A colour far from every ramp, so that no dimmed texel ever maps onto it.
constexpr TRgb kTransparentColour = {63, 0, 63};

// Shade s of a ramp is the top colour scaled by (s + 1) / 16: the shades lie on the line
// from black to the top colour, the same line along which the light table dims.
int ScaledComponent(int top, int shade) { return (top * (shade + 1) + 8) / 16; }

void SetEntry(TPalette& palette, int index, TRgb c) {
  palette[3 * index] = static_cast<uint8_t>(c.R);
  palette[3 * index + 1] = static_cast<uint8_t>(c.G);
  palette[3 * index + 2] = static_cast<uint8_t>(c.B);
}

}  // namespace

TPalette BuildPalette() {
  TPalette palette{};
  for (int shade = 0; shade < kShadeCount; ++shade) {
    const int v = (shade * 63 + 7) / 15;  // 0 (black) .. 63 (white)
    SetEntry(palette, shade, {v, v, v});
  }
  for (int ramp = 1; ramp < kRampCount; ++ramp) {
    const TRgb top = kRampTops[ramp];
    for (int shade = 0; shade < kShadeCount; ++shade)
      SetEntry(palette, ramp * kShadeCount + shade,
               {ScaledComponent(top.R, shade), ScaledComponent(top.G, shade),
                ScaledComponent(top.B, shade)});
  }
  SetEntry(palette, kTransparent, kTransparentColour);
  return palette;
}

uint8_t Colour(TRamp ramp, int shade) {
  const int r = static_cast<int>(ramp);
  const int highest = (r == kRampCount - 1) ? kShadeCount - 2 : kShadeCount - 1;
  return static_cast<uint8_t>(r * kShadeCount + std::clamp(shade, 1, highest));
}
