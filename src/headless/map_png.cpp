/*
 * Fits a level into a bounded picture, draws its automap there and repacks the pixels as RGB
 * bytes, which WriteLevelMapPng then saves.
 */
#include "map_png.h"

#include "automap.h"
#include "png_write.h"

TLevelMap LevelMap(const TLevel& level, const TViewer& viewer, const std::vector<TThing>* things) {
  const TMapView view = FitLevel(level.Segs, viewer.X, viewer.Y, kMapPngMaxSize);
  TMapImage image(view.Width, view.Height);
  TAutomapScene scene;
  // The scene only points at the caller's records and things, so both must stay alive until
  // DrawAutomap returns.
  scene.Segs = &level.Segs;
  scene.ViewerX = viewer.X;
  scene.ViewerY = viewer.Y;
  scene.Heading = viewer.Heading;
  scene.Things = things;
  DrawAutomap(image, view, scene);
  TLevelMap map{image.Width(), image.Height(), {}};
  map.Rgb.resize(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 3);
  for (size_t i = 0; i < map.Rgb.size() / 3; ++i) {
    const TColor c = image.Pixels()[i];
    // Each cast keeps the low 8 bits, so 0x123456 becomes 0x12, 0x34, 0x56 and bits above 23 are
    // dropped.
    map.Rgb[3 * i] = static_cast<uint8_t>(c >> 16);
    map.Rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    map.Rgb[3 * i + 2] = static_cast<uint8_t>(c);
  }
  return map;
}

void WriteLevelMapPng(const std::string& file, const TLevel& level, const TViewer& viewer,
                      const std::vector<TThing>* things) {
  const TLevelMap map = LevelMap(level, viewer, things);
  WriteRgbPng(file, map.Width, map.Height, map.Rgb.data());
}
