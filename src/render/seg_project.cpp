// Set-up steps that front and back faces have in common: view space, rejection, projection,
// edge lines and flat constants.
#include "numerics.h"
#include "renderer.h"

using namespace render;

namespace {
constexpr float kLeftEdge = -320.0f, kRightEdge = 320.0f;
}

TRenderStages::TProjection TRenderStages::ProjectEnds(int32_t AX, int32_t AY, int32_t BX, int32_t BY) {
  VX1 = Single(Sub32(AX, Viewer.X));
  VZ1 = Single(Sub32(AY, Viewer.Y));
  VX2 = Single(Sub32(BX, Viewer.X));
  VZ2 = Single(Sub32(BY, Viewer.Y));

  float rotX = Single(static_cast<double>(VX1) * CosA - static_cast<double>(VZ1) * SinA);
  VZ1 = Single(static_cast<double>(VX1) * SinA + static_cast<double>(VZ1) * CosA);
  VX1 = rotX;
  rotX = Single(static_cast<double>(VX2) * CosA - static_cast<double>(VZ2) * SinA);
  VZ2 = Single(static_cast<double>(VX2) * SinA + static_cast<double>(VZ2) * CosA);
  VX2 = rotX;

  // A segment whose ends both lie at or behind the eye plane is wholly outside the view (an
  // end at depth 0 would otherwise be projected to a screen edge and the segment drawn across
  // the whole view).
  TProjection p{false, kLeftEdge, kRightEdge};
  if (VZ1 <= 0 && VZ2 <= 0) return p;

  Det = Single(static_cast<double>(VX1) * VZ2 - static_cast<double>(VX2) * VZ1);
  if (Det == 0) return p;
  DZ = Single(static_cast<double>(VZ2) - VZ1);
  DX = Single(static_cast<double>(VX2) - VX1);

  // An end at or behind the eye is taken as lying off the screen edge on its side.
  if (VZ1 > 0) {
    p.SX1 = Single(static_cast<double>(VX1) * 320.0 / VZ1);
    if (p.SX1 < kLeftEdge) p.SX1 = kLeftEdge;
  }
  if (VZ2 > 0) {
    p.SX2 = Single(static_cast<double>(VX2) * 320.0 / VZ2);
    if (p.SX2 > kRightEdge) p.SX2 = kRightEdge;
  }
  p.Visible = p.SX1 < p.SX2;
  return p;
}

namespace {
// An edge at height h relative to the eye: its row above the horizon at column SX1 and its
// change per column. The two products are rounded to single before they are combined.
void EdgeLine(int32_t h, float SX1, float DZ, float DX, float Det, float& y, float& step) {
  const float edgeDZ = Single(static_cast<double>(h) * DZ);
  const float edgeDX = Single(static_cast<double>(Neg32(h)) * DX);
  y = Single((static_cast<double>(edgeDZ) * SX1 + static_cast<double>(edgeDX) * 320.0) / Det);
  step = Single(static_cast<double>(edgeDZ) / Det);
}
}  // namespace

TRenderStages::TEdges TRenderStages::EdgeLines(int32_t hT, int32_t hB, float SX1) const {
  TEdges e;
  EdgeLine(hT, SX1, DZ, DX, Det, e.TopY, e.TopStep);
  EdgeLine(hB, SX1, DZ, DX, Det, e.BottomY, e.BottomStep);
  return e;
}

TRenderStages::TFlats TRenderStages::FlatPlanes(int32_t CeilingHeight, int32_t FloorHeight, int32_t CeilTex,
                                        int32_t FloorTex) const {
  TFlats f;
  f.FloorTexture = Scene.Assets.FlatTextures[static_cast<size_t>(FloorTex)].get();
  f.CeilingTexture = Scene.Assets.FlatTextures[static_cast<size_t>(CeilTex)].get();
  f.FloorSameInFullLight = Scene.Assets.FlatSameInFullLight[static_cast<size_t>(FloorTex)];
  f.CeilingSameInFullLight = Scene.Assets.FlatSameInFullLight[static_cast<size_t>(CeilTex)];
  f.CeilAbove = Sub32(CeilingHeight, Viewer.EyeZ);
  f.FloorBelow = Sub32(Viewer.EyeZ, FloorHeight);
  const double a = Shl8(f.CeilAbove), b = Shl8(f.FloorBelow);
  f.CeilSin = Single(a * SinA);
  f.CeilCos = Single(a * CosA);
  f.FloorSin = Single(b * SinA);
  f.FloorCos = Single(b * CosA);
  return f;
}

void TRenderStages::UseLight(int32_t field) {
  ShadeOffset = render::ShadeOffset(LightLevelOf(field));
  CeilingSky = (field & kSkyCeiling) != 0;
  FloorSky = (field & kSkyFloor) != 0;
}

void TRenderStages::Use(const TEdges& e) {
  TopY = e.TopY;
  TopStep = e.TopStep;
  BottomY = e.BottomY;
  BottomStep = e.BottomStep;
}

void TRenderStages::Use(const TFlats& f) {
  FloorTexture = f.FloorTexture;
  CeilingTexture = f.CeilingTexture;
  FloorSameInFullLight = f.FloorSameInFullLight;
  CeilingSameInFullLight = f.CeilingSameInFullLight;
  CeilAbove = f.CeilAbove;
  FloorBelow = f.FloorBelow;
  CeilSin = f.CeilSin;
  CeilCos = f.CeilCos;
  FloorSin = f.FloorSin;
  FloorCos = f.FloorCos;
}
