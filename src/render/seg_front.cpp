// Set-up of a segment seen from its front: a solid wall in one pass, or the lower and the
// upper wall of an opening in two.
#include "numerics.h"
#include "renderer.h"

using namespace render;

void TRenderStages::DrawSegFront(int32_t Index) {
  if (Listener) Listener->Segment(true, Index);
  const TSeg& s = Scene.Level.Segs[static_cast<size_t>(Index)];
  const TProjection p = ProjectEnds(s.X1, s.Y1, s.X2, s.Y2);
  if (!p.Visible) return;
  const float sx1 = p.SX1;
  const int32_t fromX = NearestRow(sx1), toX = NearestRow(p.SX2);
  const bool solid = s.BackFloor == s.BackCeiling;
  // What the masked pass wants of the piece, once its fillers are done.
  const auto recordPieces = [&] {
    if (RecordPieces) RecordPiece(fromX, toX);
    if (!solid && RecordMids && HasMidTex(s)) RecordMidPiece(s, fromX, toX);
  };
  // Over closed columns only the fillers would draw, clip and count nothing; the masked pass
  // still wants the piece.
  if (!AnyOpen(fromX + 320, toX + 319)) return recordPieces();

  DrawFlags = solid ? kDrawFloor | kClipBottomUp | kDrawCeiling | kClipTopDown : kDrawFloor | kClipBottomUp;
  Use(EdgeLines(Sub32(solid ? s.FrontCeiling : s.BackFloor, Viewer.EyeZ), Sub32(s.FrontFloor, Viewer.EyeZ), sx1));

  WallTexture = Scene.Assets.WallTextures[static_cast<size_t>(s.WallTex)].get();
  WallSameInFullLight = Scene.Assets.WallSameInFullLight[static_cast<size_t>(s.WallTex)];
  Use(FlatPlanes(s.FrontCeiling, s.FrontFloor, s.FrontCeilTex, s.FrontFloorTex));
  SegTexX = s.TexX;
  SegTexY = s.TexY;
  UseLight(s.FrontLight);

  // Num / Den is the distance along the wall from its first end, Det / Den the size of a pixel
  // at the wall's depth; both are linear in the column.
  const float num = Single((320.0 * VX1 - static_cast<double>(sx1) * VZ1) * s.Length);
  const float den = Single(static_cast<double>(sx1) * DZ - 320.0 * DX);
  UStep = Single(static_cast<double>(Neg32(s.Length)) * VZ1);
  DenStep = DZ;

  if (SeenFlags) MarkSeen(Index, fromX, toX);
  FillFront(fromX, toX, num, den);
  if (solid) return recordPieces();

  Use(EdgeLines(Sub32(s.FrontCeiling, Viewer.EyeZ), Sub32(s.BackCeiling, Viewer.EyeZ), sx1));
  DrawFlags = kDrawCeiling | kClipTopDown;
  FillFront(fromX, toX, num, den);
  recordPieces();
}
