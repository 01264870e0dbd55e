#pragma once
#include <array>
#include <cstdint>

#include "asset_format.h"

// The demo palette: 16 ramps of 16 shades, each ramp running from nearly black (shade 0) to
// its full colour (shade 15), so that a colour dimmed by the light table always finds a
// close match further down its own ramp. Index 255, the last shade of the last ramp, is
// kept back as the weapon image's transparent colour.
enum class TRamp : uint8_t {
  Grey,
  BrickRed,
  Rust,
  Wood,
  Sand,
  Gold,
  Moss,
  Grass,
  Teal,
  Water,
  Steel,
  Violet,
  Skin,
  Stone,
  Slate,
  Crimson,
};

inline constexpr int kRampCount = 16;
inline constexpr int kShadeCount = 16;

using TPalette = std::array<uint8_t, kPaletteBytes>;

TPalette BuildPalette();

// The palette index of a shade of a ramp. The shade is clamped to 1..15 (0 is left out so
// that index 0, pure black, stays unused by the pictures), and to 14 on the last ramp so
// that no picture ever uses the transparent index.
uint8_t Colour(TRamp ramp, int shade);
