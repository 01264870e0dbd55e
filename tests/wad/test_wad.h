#pragma once
// The small WAD the import tests are built on.
//
//          C (floor 0, sky at 160)                   y 272..400
//   ----+---------+----+------+----
//       | W window|    | D door|                        y 256..272
//   ----+---------+----+------+----+--------+
//          A (floor 0, ceiling 128)         | B step   y 0..256, B: x 256..384, y 0..128
//                                           | floor 16
//
// W is a window: floor 48, ceiling 96. D is a closed door (floor and ceiling 0) opened from
// both rooms. A's west wall shows TWOPATCH, a texture of two patches whose left and right
// halves differ, so that a mirrored level shows. Player 1 starts in A at (128, 64) facing north.
#include "wad_writer.h"

namespace wad_test {

// Colour i of the palette in 6 bits: (i mod 64, i div 64, 1), all distinct.
std::array<uint8_t, 3> TestColour(int i);

// Texel colours of TWOPATCH: left half 10 + row / 32, right half (from row 8) 20 + (row - 8) / 32.
inline constexpr int kLeftColour = 10, kRightColour = 20;
// FLOORA: 100 in the WAD's top left quarter, +5 in the bottom half, +10 in the right half.
inline constexpr int kFloorColour = 100;

TMapFixture TestMap();
// The WAD with the map as "E1M1" and every texture, flat, palette and sprite it needs.
TWadWriter TestWad();
// The graphics lumps alone (no map), as an IWAD would give them.
void AddTestGraphics(TWadWriter& wad);
// The map alone as "MAP01" of a PWAD, and the graphics alone as an IWAD, for --iwad.
TBytes MapOnlyPwad();
TBytes GraphicsIwad();

}  // namespace wad_test
