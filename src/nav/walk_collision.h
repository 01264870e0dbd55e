#pragma once
#include <cstdint>
#include <vector>

#include "seg.h"

// What a walking viewer can climb and fit through.
struct TWalkRules {
  int32_t MaxStepUp = 24;  // highest floor step taken in one stride
  int32_t Headroom = 8;    // room needed above the eye
  double Radius = 16;      // how near the eye comes to a wall that stops it
};

struct TPoint2 {
  double X = 0, Y = 0;
};

// Whether a record stops a viewer crossing it from its front (fromFront) or back side with the
// eye the given height above the floor: a solid wall always does; an opening does when its
// far floor is more than a step above the near one, or when the gap between the higher floor
// and the lower ceiling leaves no headroom above the eye.
bool StopsWalker(const TSeg& s, bool fromFront, int32_t eyeAboveFloor, const TWalkRules& rules);

// Where a walking viewer at `from` ends up when it heads for `to`. The way is taken in strides
// shorter than the radius, so no wall is skipped however long the move; a stride that a wall
// stops slides along that wall instead, and one that cannot slide either ends the move. A wall
// stops a stride that crosses it, or that brings the viewer nearer than the radius and nearer
// than before, so a viewer that starts too near a wall can still leave it. Zero-length records
// stop nothing. Nothing outside `segs` is read; the result is `from` when every stride stops,
// and for a move of ten million units or more, which no window produces.
TPoint2 SlideMove(const std::vector<TSeg>& segs, TPoint2 from, TPoint2 to, int32_t eyeAboveFloor,
                  const TWalkRules& rules = {});
