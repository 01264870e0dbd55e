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
  LinkCount = 0;
  Sprites.clear();
  for (uint64_t& w : UnsettledMask) w = 0;
  MidPieces.clear();
  MidDone.clear();
  for (uint64_t& w : MidMask) w = 0;
  for (int i = 0; i < kScreenWidth; ++i) {
    ClipTop[i] = 0;
    ClipBottom[i] = kScreenHeight;
  }
}

// The image is stored column by column; the runs read it row by row, as the frame's rows go.
void TRenderStages::MakeGunRuns() {
  const auto& image = Scene.Assets.GunImage;
  GunRunsFrom = image;
  GunRunsMade = true;
  GunRuns.clear();
  GunRowPixels.resize(kGunImageBytes);
  for (int32_t i = 0; i < kGunRows; ++i) {
    uint8_t* row = GunRowPixels.data() + i * kGunColumns;
    for (int32_t j = 0; j < kGunColumns; ++j) row[j] = image[static_cast<size_t>(j * kGunRows + i)];
    for (int32_t j = 0; j < kGunColumns;) {
      if (row[j] == kTransparent) {
        ++j;
        continue;
      }
      const int32_t first = j;
      while (j < kGunColumns && row[j] != kTransparent) ++j;
      GunRuns.push_back({static_cast<int16_t>(i), static_cast<int16_t>(first), static_cast<int16_t>(j - first)});
    }
  }
}

void TRenderStages::DrawGun() {
  if (!GunRunsMade || GunRunsFrom != Scene.Assets.GunImage) MakeGunRuns();
  // The overlay lies inside a 640 x 400 frame, so there its rows are written directly.
  const bool inside = DIB->Bits() && DIB->Width() >= kGunLeft + kGunColumns && DIB->Height() >= kGunTop + kGunRows;
  for (const TGunRun& run : GunRuns) {
    const uint8_t* pixels = GunRowPixels.data() + run.Row * kGunColumns + run.First;
    if (inside) {
      std::copy_n(pixels, run.Count, DIB->Row(kGunTop + run.Row) + kGunLeft + run.First);
    } else {
      for (int32_t j = 0; j < run.Count; ++j) DIB->PutPixel(kGunLeft + run.First + j, kGunTop + run.Row, pixels[j]);
    }
  }
}

TFrameResult TRenderStages::RenderView(const TViewer& viewer) {
  Viewer = viewer;
  // A table replaced without LevelChanged (at another address or of another size) still gets
  // bounds of its own.
  if (!Bounds->MadeFrom(Scene.Level.Segs)) LevelChanged();
  BeginFrame();
  if (RecordPieces) {
    ProjectThings();
    // No sprite in sight: the walk records pieces only for middle textures, as without things.
    RecordPieces = !Sprites.empty();
  }
  InFrame = true;
  WalkTree(0);
  InFrame = false;
  DrawPendingSpans();
  DrawQueuedWallColumns();
  if (RecordPieces || !MidPieces.empty()) DrawThings();
  DrawGun();
  return {SinA, CosA};
}
