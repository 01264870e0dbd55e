#pragma once
// Where the automap looks: a centre in level units, a zoom, and whether the centre follows the
// viewer. Level X grows to the right and Y upwards; map pixels grow right and down.
#include <cstdint>
#include <vector>

#include "seg.h"

struct TMapPoint {
  double X, Y;
};

class TMapView {
 public:
  // Zoom steps of a quarter octave: step 0 is one pixel per level unit.
  static constexpr int kMinZoom = -32, kMaxZoom = 16, kDefaultZoom = -8;

  TMapView(int32_t width, int32_t height) : Width(width), Height(height) { SetZoom(kDefaultZoom); }

  int32_t Width, Height;  // the map's size in pixels
  double CenterX = 0, CenterY = 0;
  bool Follow = true;

  int Zoom() const { return Zoom_; }
  // Pixels per level unit.
  double Scale() const { return Scale_; }
  // Clamps to kMinZoom..kMaxZoom.
  void SetZoom(int zoom);
  // An exact scale for a fitted map; Zoom() then names the nearest step below it.
  void SetScale(double pixelsPerUnit);

  TMapPoint ToMap(double x, double y) const;

  // While following, the centre is the viewer. Called before each drawing.
  void Track(int32_t viewerX, int32_t viewerY);
  // Turns following on (back onto the viewer) or off (the map stays where it is).
  void SetFollow(bool follow, int32_t viewerX, int32_t viewerY);
  // Moves the centre by whole map pixels (right and down positive); ignored while following.
  void Pan(int32_t dx, int32_t dy);
  // Zooms by `steps` keeping the viewer at the same place on the map.
  void ZoomAroundViewer(int steps, int32_t viewerX, int32_t viewerY);

 private:
  int Zoom_ = kDefaultZoom;
  double Scale_ = 0;
};

// The smallest box around every record's end points.
struct TLevelBounds {
  int32_t MinX, MinY, MaxX, MaxY;
};
TLevelBounds LevelBounds(const std::vector<TSeg>& segs);

// A view of the whole level (and the viewer, so that the arrow shows) fitted into at most
// maxSize x maxSize pixels with a margin, its size following the level's shape.
TMapView FitLevel(const std::vector<TSeg>& segs, int32_t viewerX, int32_t viewerY, int32_t maxSize);
