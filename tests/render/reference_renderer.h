#pragma once
#include <cstdint>
#include <vector>

#include "dib256.h"
#include "scene.h"
#include "viewer.h"

// A second, deliberately plain renderer written straight from the rules of a frame: one
// pixel at a time through PutPixel, recursion for the walk, no shared helpers with the
// production renderer. Tests compare the two frame for frame.
class TReferenceRenderer {
 public:
  TReferenceRenderer(const TScene& scene, TDIB256& dib) : W(scene), D(dib) {}
  void RenderView(const TViewer& viewer);

 private:
  void WalkTree(int32_t index);
  void DrawSegFront(int32_t index);
  void DrawSegBack(int32_t index);
  bool Project(int32_t ax, int32_t ay, int32_t bx, int32_t by);
  void Edges(int32_t hT, int32_t hB);
  void Flats(int32_t ceiling, int32_t floor, int32_t ceilTex, int32_t floorTex);
  void Fill(bool front, int32_t fromX, int32_t toX, float num, float den);
  void Span(bool ceiling, int32_t x, int32_t y, int32_t count);
  void SkySpan(int32_t x, int32_t y, int32_t count);
  void RecordPiece(int32_t fromX, int32_t toX);
  void DrawMasked();
  struct Seen;
  std::vector<Seen> SeenThings();
  void DrawThingColumn(const Seen& sp, int32_t col);
  struct Mid;
  void DrawMidColumn(const Mid& m, int32_t col);

  // A segment as drawn: its view-space line and the clip rows of its screen columns right
  // after it was drawn.
  struct Piece {
    float Det, DX, DZ;
    int32_t Top[640], Bottom[640];
    bool Covers[640];
  };
  std::vector<Piece> Pieces;
  // A middle texture as drawn: the piece of its opening, its picture, the record's first end in
  // view space, and where the picture hangs and is cut off.
  struct Mid {
    size_t Piece;
    const uint8_t* Texture;
    float VX1, VZ1;
    int32_t Length, TexX, Top, OpenTop, OpenBottom, Light;
  };
  std::vector<Mid> Mids;

  const TScene& W;
  TViewer V;
  TDIB256& D;
  float CosA = 0, SinA = 0, PosX256 = 0, PosY256 = 0;
  int32_t Open = 0;
  int32_t ClipTop[640], ClipBottom[640];
  float VX1, VZ1, VX2, VZ2, Det, DX, DZ, SX1, SX2;
  float TopY, BottomY, TopStep, BottomStep, UStep, DenStep;
  float CeilSin, CeilCos, FloorSin, FloorCos;
  int32_t CeilAbove, FloorBelow, Flags, TexX, TexY, Light, Sky;
  const uint8_t *WallTexture, *FloorTexture, *CeilingTexture;
};
