#pragma once
#include <cstdint>

#include "world.h"

// Where the frame is seen from: position, eye height, heading (128 steps per full turn,
// arithmetic modulo 256) and the horizon's shift in screen rows.
struct TViewer {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t EyeZ = 0;
  uint8_t Heading = 0;
  int32_t HorizonShift = 0;
  bool operator==(const TViewer&) const = default;
};

// The viewer the world holds: the level's start, or wherever navigation has moved it.
inline TViewer ViewerOf(const TWorld& w) { return {w.PlayerX, w.PlayerY, w.EyeZ, w.Heading, w.HorizonShift}; }

// Moves the world's viewer there, as navigation and playback do.
inline void PlaceViewer(TWorld& w, const TViewer& v) {
  w.PlayerX = v.X;
  w.PlayerY = v.Y;
  w.EyeZ = v.EyeZ;
  w.Heading = v.Heading;
  w.HorizonShift = v.HorizonShift;
}
