// Frame set-up, the weapon overlay and the whole frame.
#include <algorithm>
#include <cmath>

#include "heading_trig.h"
#include "numerics.h"
#include "renderer.h"

using render::Shl8;

void MakeFrameBuffer(const TScene& scene, TDIB256& dib) {
  dib.SetWidth(kScreenWidth);
  dib.SetHeight(kScreenHeight);
  SetSixBitColors(dib, scene.Assets.Palette.data());
  dib.ApplyPalette();
}

TRenderStages::TRenderStages(const TScene& scene, TDIB256& dib) : Scene(scene), DIB(&dib) { LevelChanged(); }

void TRenderStages::LevelChanged() {
  Bounds = std::make_unique<TSubtreeBounds>(Scene.Level.Segs);
  PlaceThings();
  RecordMids = std::any_of(Scene.Level.Segs.begin(), Scene.Level.Segs.end(), [](const TSeg& s) { return HasMidTex(s); });
  SkyRows.clear();
  if (const uint8_t* sky = Scene.Assets.Sky.get()) {
    SkyRows.resize(static_cast<size_t>(kSkyHeight * kSkyRowBytes));
    for (int32_t r = 0; r < kSkyHeight; ++r)
      for (int32_t b = 0; b < kSkyRowBytes; ++b)
        SkyRows[static_cast<size_t>(r * kSkyRowBytes + b)] = sky[(b % kSkyWidth) * kSkyHeight + r];
  }
}

void TRenderStages::BeginFrame() {
  const THeadingTrig& trig = HeadingTrig(Viewer.Heading);
  CosA = trig.Cos;
  SinA = trig.Sin;
  PosX256 = static_cast<float>(Shl8(Viewer.X));
  PosY256 = static_cast<float>(Shl8(Viewer.Y));
  OpenColumns = kScreenWidth;
  for (TPendingSpans* p : {&PendingCeiling, &PendingFloor}) {
    p->First = p->End = 0;
    p->EndCol = -1;
  }
  for (uint64_t& w : OpenMask) w = ~uint64_t{0};
  Stats = {};
  RecordPieces = AnyThingPlaced;
  Pieces.clear();
  PieceColumns.clear();
  PieceLinks.clear();
  Sprites.clear();
  for (uint64_t& w : UnsettledMask) w = 0;
  MidPieces.clear();
  MidDone.clear();
  for (int i = 0; i < kScreenWidth; ++i) {
    ClipTop[i] = 0;
    ClipBottom[i] = kScreenHeight;
  }
}

void TRenderStages::DrawGun() {
  // The overlay lies inside a 640 x 400 frame, so there its rows are written directly.
  const bool inside = DIB->Bits() && DIB->Width() >= kGunLeft + kGunColumns && DIB->Height() >= kGunTop + kGunRows;
  for (int32_t i = 0; i < kGunRows; ++i) {
    const uint8_t* column = Scene.Assets.GunImage.data() + i;
    if (inside) {
      uint8_t* dst = DIB->Row(kGunTop + i) + kGunLeft;
      for (int32_t j = 0; j < kGunColumns; ++j)
        if (const uint8_t c = column[j * kGunRows]; c != kTransparent) dst[j] = c;
    } else {
      for (int32_t j = 0; j < kGunColumns; ++j)
        if (const uint8_t c = column[j * kGunRows]; c != kTransparent) DIB->PutPixel(kGunLeft + j, kGunTop + i, c);
    }
  }
}

TFrameResult TRenderStages::RenderView(const TViewer& viewer) {
  Viewer = viewer;
  // A table replaced without LevelChanged (at another address or of another size) still gets
  // bounds of its own.
  if (!Bounds->MadeFrom(Scene.Level.Segs)) LevelChanged();
  BeginFrame();
  if (RecordPieces) ProjectThings();
  InFrame = true;
  WalkTree(0);
  InFrame = false;
  DrawPendingSpans();
  DrawQueuedWallColumns();
  if (RecordPieces || !MidPieces.empty()) DrawThings();
  DrawGun();
  return {SinA, CosA};
}
