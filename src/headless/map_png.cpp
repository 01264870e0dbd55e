#include "map_png.h"

#include <vector>

#include "automap.h"
#include "png_write.h"

void WriteLevelMapPng(const std::string& file, const TLevel& level, const TViewer& viewer) {
  const TMapView view = FitLevel(level.Segs, viewer.X, viewer.Y, kMapPngMaxSize);
  TMapImage image(view.Width, view.Height);
  TAutomapScene scene;
  scene.Segs = &level.Segs;
  scene.ViewerX = viewer.X;
  scene.ViewerY = viewer.Y;
  scene.Heading = viewer.Heading;
  DrawAutomap(image, view, scene);
  std::vector<uint8_t> rgb(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    const TColor c = image.Pixels()[i];
    rgb[3 * i] = static_cast<uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(c);
  }
  WriteRgbPng(file, image.Width(), image.Height(), rgb.data());
}
