// Set-up steps that front and back faces have in common: view space, rejection, projection,
// edge lines and flat constants.
#include "numerics.h"
#include "renderer.h"

using namespace render;

namespace {
constexpr float kLeftEdge = -320.0f, kRightEdge = 320.0f;
}

bool TRenderer::ProjectEnds(int32_t AX, int32_t AY, int32_t BX, int32_t BY, float& SX1, float& SX2) {
  VX1 = Single(Sub32(AX, World.PlayerX));
  VZ1 = Single(Sub32(AY, World.PlayerY));
  VX2 = Single(Sub32(BX, World.PlayerX));
  VZ2 = Single(Sub32(BY, World.PlayerY));

  RotX = Single(static_cast<double>(VX1) * CosA - static_cast<double>(VZ1) * SinA);
  VZ1 = Single(static_cast<double>(VX1) * SinA + static_cast<double>(VZ1) * CosA);
  VX1 = RotX;
  RotX = Single(static_cast<double>(VX2) * CosA - static_cast<double>(VZ2) * SinA);
  VZ2 = Single(static_cast<double>(VX2) * SinA + static_cast<double>(VZ2) * CosA);
  VX2 = RotX;

  // A segment whose ends both lie at or behind the eye plane is wholly outside the view (an
  // end at depth 0 would otherwise be projected to a screen edge and the segment drawn across
  // the whole view).
  if (VZ1 <= 0 && VZ2 <= 0) return false;

  Det = Single(static_cast<double>(VX1) * VZ2 - static_cast<double>(VX2) * VZ1);
  if (Det == 0) return false;
  DZ = Single(static_cast<double>(VZ2) - VZ1);
  DX = Single(static_cast<double>(VX2) - VX1);

  // An end at or behind the eye is taken as lying off the screen edge on its side.
  SX1 = kLeftEdge;
  if (VZ1 > 0) {
    SX1 = Single(static_cast<double>(VX1) * 320.0 / VZ1);
    if (SX1 < kLeftEdge) SX1 = kLeftEdge;
  }
  SX2 = kRightEdge;
  if (VZ2 > 0) {
    SX2 = Single(static_cast<double>(VX2) * 320.0 / VZ2);
    if (SX2 > kRightEdge) SX2 = kRightEdge;
  }
  return SX1 < SX2;
}

void TRenderer::SetEdges(int32_t hT, int32_t hB, float SX1) {
  EdgeDZ = Single(static_cast<double>(hT) * DZ);
  EdgeDX = Single(static_cast<double>(Neg32(hT)) * DX);
  TopY = Single((static_cast<double>(EdgeDZ) * SX1 + static_cast<double>(EdgeDX) * 320.0) / Det);
  TopStep = Single(static_cast<double>(EdgeDZ) / Det);
  EdgeDZ = Single(static_cast<double>(hB) * DZ);
  EdgeDX = Single(static_cast<double>(Neg32(hB)) * DX);
  BottomY = Single((static_cast<double>(EdgeDZ) * SX1 + static_cast<double>(EdgeDX) * 320.0) / Det);
  BottomStep = Single(static_cast<double>(EdgeDZ) / Det);
}

void TRenderer::SetFlats(int32_t CeilingHeight, int32_t FloorHeight, int32_t CeilTex, int32_t FloorTex) {
  FloorTexture = World.FlatTextures[static_cast<size_t>(FloorTex)].get();
  CeilingTexture = World.FlatTextures[static_cast<size_t>(CeilTex)].get();
  CeilAbove = Sub32(CeilingHeight, World.EyeZ);
  FloorBelow = Sub32(World.EyeZ, FloorHeight);
  const double a = Shl8(CeilAbove), b = Shl8(FloorBelow);
  CeilSin = Single(a * SinA);
  CeilCos = Single(a * CosA);
  FloorSin = Single(b * SinA);
  FloorCos = Single(b * CosA);
}
