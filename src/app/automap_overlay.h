#pragma once
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

#include "automap.h"
#include "level.h"
#include "map_view.h"
#include "things_format.h"
#include "viewer.h"

class QPainter;

// The automap as the window shows it: painted over the window, never into the frame buffer.
// It remembers which records the frames have drawn (the renderer writes SeenFlags), whether
// it follows the viewer, where it was panned to and its zoom. It watches the window's viewer,
// which it never moves, and marks the level's things when asked.
class TAutomapOverlay {
 public:
  TAutomapOverlay(const TLevel& level, const std::vector<TThing>& things, const TViewer& viewer);

  uint8_t* SeenFlags() { return Seen_.data(); }
  const std::vector<uint8_t>& Seen() const { return Seen_; }

  bool Shown() const { return Shown_; }
  void SetShown(bool on) { Shown_ = on; }
  bool ShowsUnseen() const { return ShowUnseen_; }
  void SetShowsUnseen(bool on) { ShowUnseen_ = on; }
  bool ShowsThings() const { return ShowThings_; }
  void SetShowsThings(bool on) { ShowThings_ = on; }
  bool Following() const { return View_.Follow; }
  void SetFollowing(bool on);
  int Zoom() const { return View_.Zoom(); }
  void SetZoom(int zoom) { View_.SetZoom(zoom); }
  // Zooms by steps around the viewer; wheel turns come in eighths of a degree, 120 to a step.
  void ZoomSteps(int steps);
  void Wheel(int angleDelta);
  // Pans by a fraction of the map's size: dx, dy in -1, 0, 1. Nothing while following.
  void PanStep(int dx, int dy);

  // The map's view of the level for a map of the area's size.
  const TMapView& View() const { return View_; }
  // Sizes the map to its area and, while following, centres it on the viewer.
  void Fit(const QSize& area);
  void Paint(QPainter& painter, const QRect& area);

 private:
  const TLevel& Level_;
  const std::vector<TThing>& Things_;
  const TViewer& Viewer_;
  std::vector<uint8_t> Seen_;
  bool Shown_ = false;
  bool ShowUnseen_ = false;
  bool ShowThings_ = false;
  int WheelRest_ = 0;
  TMapView View_{0, 0};
  std::optional<TMapImage> Image_;  // kept from paint to paint while the size stays
};
