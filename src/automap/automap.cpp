/*
 * Paints the map back to front: background, walls, thing marks, arrow and scale bar, so each layer
 * covers the ones before it. Level positions pass through the view's ToMap, while the scale bar
 * needs just the view's scale. ToMap centres on the view's own width and height but clipping uses
 * the image's, so the two need equal sizes for the centre to fall mid-image.
 */
#include "automap.h"

#include <cmath>
#include <numbers>
#include <string>

TWallKind ClassifyWall(const TSeg& s) {
  // Solidity is tested first, so differing heights never turn a solid record into a step.
  if (IsSolid(s)) return TWallKind::Solid;
  if (s.BackFloor != s.FrontFloor || s.BackCeiling != s.FrontCeiling) return TWallKind::Step;
  return TWallKind::Open;
}

namespace {

constexpr double kArrowLength = 14;  // pixels

TColor WallColor(TWallKind kind, bool seen, const TMapColors& c) {
  switch (kind) {
    case TWallKind::Solid:
      return seen ? c.Solid : c.UnseenSolid;
    case TWallKind::Step:
      return seen ? c.Step : c.UnseenStep;
    case TWallKind::Open:
      break;
  }
  return seen ? c.Open : c.UnseenOpen;
}

void DrawWalls(TMapImage& image, const TMapView& view, const TAutomapScene& scene, const TMapColors& colors) {
  if (!scene.Segs) return;
  // Faint lines first, so that a wall drawn over an opening's line stays bright.
  for (const TWallKind kind : {TWallKind::Open, TWallKind::Step, TWallKind::Solid}) {
    // The index also selects the record's flag, so Seen needs at least as many entries as Segs.
    for (size_t i = 0; i < scene.Segs->size(); ++i) {
      const TSeg& s = (*scene.Segs)[i];
      const bool seen = !scene.Seen || scene.Seen[i];
      if ((!seen && !scene.ShowUnseen) || ClassifyWall(s) != kind) continue;
      const TMapPoint a = view.ToMap(s.X1, s.Y1), b = view.ToMap(s.X2, s.Y2);
      image.Line(a.X, a.Y, b.X, b.Y, WallColor(kind, seen, colors));
    }
  }
}

// Over the walls and under the arrow, so the viewer stays visible when standing on a thing.
void DrawThingMarks(TMapImage& image, const TMapView& view, const std::vector<TThing>& things, TColor color) {
  for (const TThing& t : things) {
    const TMapPoint p = view.ToMap(t.X, t.Y);
    // Points far off the map are skipped before they could overflow a pixel coordinate.
    if (!(p.X >= -2 && p.Y >= -2 && p.X < image.Width() + 2 && p.Y < image.Height() + 2)) continue;
    // Floor keeps a centre at -0.5 in column -1, where a plain cast would give 0. The dot's right
    // column still shows at the edge, and Plot drops the rest.
    const int32_t x = static_cast<int32_t>(std::floor(p.X)), y = static_cast<int32_t>(std::floor(p.Y));
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) image.Plot(x + dx, y + dy, color);
  }
}

void DrawScaleBar(TMapImage& image, const TMapView& view, TColor color) {
  constexpr int32_t kMargin = 10, kTick = 4, kTextSize = 2;
  // The bar may take a quarter of the image's width: 640 pixels at 0.25 per unit allow 160, so 500
  // units (125 pixels) fit and 1000 (250) do not.
  const int64_t units = ScaleBarLength(view.Scale(), image.Width() / 4.0);
  // Zero means that even one unit would be too long, so no bar is drawn.
  if (units <= 0) return;
  const double left = kMargin, right = kMargin + static_cast<double>(units) * view.Scale();
  const double y = image.Height() - kMargin - 0.5;
  image.Line(left, y, right, y, color);
  image.Line(left, y - kTick, left, y, color);
  image.Line(right, y - kTick, right, y, color);
  image.Text(kMargin, static_cast<int32_t>(y) - kTick - 2 - 5 * kTextSize, std::to_string(units), kTextSize, color);
}

}  // namespace

TArrow ViewerArrow(const TMapView& view, int32_t x, int32_t y, uint8_t heading) {
  // Heading 32 is a quarter turn, giving dx 1 and dy 0, so the arrow points right.
  const double a = heading * 2 * std::numbers::pi / 128;
  // The heading's direction on the map: +Y is up, so map y runs against cos.
  const double dx = std::sin(a), dy = -std::cos(a);
  const TMapPoint c = view.ToMap(x, y);
  const double half = kArrowLength / 2, barb = kArrowLength / 3;
  const TMapPoint tip{c.X + dx * half, c.Y + dy * half};
  const auto barbAt = [&](double side) {
    // Back from the tip and out to one side, at 45 degrees.
    return TMapPoint{tip.X - (dx - side * dy) * barb, tip.Y - (dy + side * dx) * barb};
  };
  return {tip, {c.X - dx * half, c.Y - dy * half}, barbAt(-1), barbAt(1)};
}

int64_t ScaleBarLength(double pixelsPerUnit, double maxPixels) {
  int64_t best = 0;
  // Candidates rise steadily (1, 2, 5, 10, 20), so the last one that fits is the longest. They
  // reach 5,000,000,000, hence the 64-bit type.
  for (int64_t power = 1; power <= 1'000'000'000; power *= 10)
    for (const int64_t m : {1, 2, 5})
      if (static_cast<double>(m * power) * pixelsPerUnit <= maxPixels) best = m * power;
  return best;
}

void DrawAutomap(TMapImage& image, const TMapView& view, const TAutomapScene& scene, const TMapColors& colors) {
  image.Fill(colors.Background);
  DrawWalls(image, view, scene, colors);
  if (scene.Things) DrawThingMarks(image, view, *scene.Things, colors.Thing);
  const TArrow arrow = ViewerArrow(view, scene.ViewerX, scene.ViewerY, scene.Heading);
  image.Line(arrow.Tail.X, arrow.Tail.Y, arrow.Tip.X, arrow.Tip.Y, colors.Viewer);
  image.Line(arrow.Left.X, arrow.Left.Y, arrow.Tip.X, arrow.Tip.Y, colors.Viewer);
  image.Line(arrow.Right.X, arrow.Right.Y, arrow.Tip.X, arrow.Tip.Y, colors.Viewer);
  DrawScaleBar(image, view, colors.ScaleBar);
}
