#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "seg.h"

// What a walking body can climb and fit through. The body is a disc of the radius on the
// ground, as tall as the eye's height above the floor plus the headroom.
struct TWalkRules {
  int32_t MaxStepUp = 24;  // highest floor step taken in one stride
  int32_t Headroom = 8;    // room needed above the eye
  double Radius = 16;      // the body's footprint: no wall that stops it comes nearer
};

struct TPoint2 {
  double X = 0, Y = 0;
};

// The ground under a body's whole footprint: the highest floor and the lowest ceiling of every
// space the disc overlaps.
struct TFootprint {
  int32_t Floor = 0;
  int32_t Ceiling = 0;
};

// The footprint of a body centred at `at`: the space around the centre and the spaces on
// both sides of every opening, and in front of every wall, nearer than the radius. Empty when
// the disc overlaps no space at all (outside the level, or deep inside a solid part).
std::optional<TFootprint> FootprintAt(const std::vector<TSeg>& segs, TPoint2 at, const TWalkRules& rules = {});

// Whether a record stops a body that stands on `bodyFloor` and whose eye is the given height
// above it: a solid wall always does; an opening does when its higher floor is more than a
// step above the body's floor, or when the gap between its higher floor and its lower ceiling
// leaves no headroom above the eye. Drops of any height stop nothing.
bool StopsWalker(const TSeg& s, int64_t bodyFloor, int32_t eyeAboveFloor, const TWalkRules& rules);

// Where a walking body at `from` ends up when it heads for `to`. The way is taken in strides
// shorter than the radius, so no wall is skipped however long the move; a stride that a wall
// stops slides along that wall instead, and one that cannot slide either ends the move. A
// record stops a stride that crosses it, or that brings the footprint over it (nearer than the
// radius) and nearer than before, so a body that starts too near a wall can still leave it.
// Each stride measures steps from the floor under the footprint where it starts, so a strip
// narrower than the body is stood over, not stepped into. Zero-length records stop nothing.
// Nothing outside `segs` is read; the result is `from` when every stride stops, and for a
// move of ten million units or more, which no window produces.
TPoint2 SlideMove(const std::vector<TSeg>& segs, TPoint2 from, TPoint2 to, int32_t eyeAboveFloor,
                  const TWalkRules& rules = {});
