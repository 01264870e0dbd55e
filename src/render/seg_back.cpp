// Set-up of a segment seen from behind: no wall, only the floor and ceiling of the viewer's
// space around the opening.
#include "numerics.h"
#include "renderer.h"
#include "side_test.h"

using namespace render;

void TRenderStages::DrawSegBack(int32_t Index) {
  if (Listener) Listener->Segment(false, Index);
  const TSeg& s = Scene.Level.Segs[static_cast<size_t>(Index)];
  if (s.BackFloor == s.BackCeiling) return;  // walls are one-sided
  // A viewer on the segment's line sees it edge-on. Rounding leaves a tiny Det instead of 0
  // there, whose edges would be drawn across the screen.
  if (SideProducts(s, Viewer.X, Viewer.Y).OnLine()) return;

  // Seen from behind the ends appear in the opposite order; the first end stays the left one.
  const TProjection p = ProjectEnds(s.X2, s.Y2, s.X1, s.Y1);
  if (!p.Visible) return;
  const int32_t fromX = NearestRow(p.SX1), toX = NearestRow(p.SX2);
  // Over closed columns only the filler would draw, clip and count nothing.
  if (!AnyOpen(fromX + 320, toX + 319)) {
    if (RecordPieces) RecordPiece(fromX, toX);
    return;
  }

  Use(EdgeLines(Sub32(s.BackCeiling, Viewer.EyeZ), Sub32(s.BackFloor, Viewer.EyeZ), p.SX1));
  Use(FlatPlanes(s.BackCeiling, s.BackFloor, s.BackCeilTex, s.BackFloorTex));
  UseLight(s.BackLight);
  DrawFlags = kDrawFloor | kClipBottomUp | kDrawCeiling | kClipTopDown;
  if (SeenFlags) MarkSeen(Index, fromX, toX);
  FillBack(fromX, toX);
  if (RecordPieces) RecordPiece(fromX, toX);
}
