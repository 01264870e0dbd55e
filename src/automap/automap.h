#pragma once
// The automap: the level's records as lines seen from above, the viewer's arrow and a scale
// bar, drawn into a TMapImage. The window paints the image over its picture and the render
// tool writes it as a PNG; both draw it with DrawAutomap.
#include <cstdint>
#include <vector>

#include "map_image.h"
#include "map_view.h"
#include "seg.h"
#include "things_format.h"

// How a record shows on the map.
enum class TWallKind {
  Solid,  // a wall: nothing can be seen through it
  Step,   // an opening whose two sides differ in floor or ceiling height
  Open,   // an opening between two sides of the same heights: no wall at all
};
TWallKind ClassifyWall(const TSeg& s);

struct TMapColors {
  TColor Background = Rgb(0, 0, 0);
  TColor Solid = Rgb(235, 235, 235);
  TColor Step = Rgb(150, 150, 150);
  TColor Open = Rgb(70, 70, 70);
  // Records nobody has seen yet, shown on request: a blue of the same brightness order.
  TColor UnseenSolid = Rgb(80, 110, 220);
  TColor UnseenStep = Rgb(60, 80, 160);
  TColor UnseenOpen = Rgb(40, 50, 100);
  TColor Viewer = Rgb(90, 255, 90);
  TColor ScaleBar = Rgb(255, 220, 60);
  TColor Thing = Rgb(255, 120, 40);
};

struct TAutomapScene {
  const std::vector<TSeg>* Segs = nullptr;
  // One flag per record, nonzero once a frame has drawn part of it; nullptr counts every
  // record as seen.
  const uint8_t* Seen = nullptr;
  bool ShowUnseen = false;  // draw records not yet seen as well, in their own colours
  // The things to mark, each a 3 x 3 dot centred on its pixel; nullptr marks none.
  const std::vector<TThing>* Things = nullptr;
  int32_t ViewerX = 0, ViewerY = 0;
  uint8_t Heading = 0;
};

// The background, every record to show, the things' marks when asked, the arrow at the viewer and the scale bar.
void DrawAutomap(TMapImage& image, const TMapView& view, const TAutomapScene& scene, const TMapColors& colors = {});

// The arrow's tip and its two barbs, in map pixels: it points along the heading (128 steps per
// turn, 0 towards +Y) and is the same size at every zoom.
struct TArrow {
  TMapPoint Tip, Tail, Left, Right;
};
TArrow ViewerArrow(const TMapView& view, int32_t x, int32_t y, uint8_t heading);

// The longest length of 1, 2 or 5 times a power of ten, in level units, whose bar is at most
// maxPixels long at the view's scale.
int64_t ScaleBarLength(double pixelsPerUnit, double maxPixels);
