/*
 * Draws one view pixel by pixel in plain floating-point steps, as the yardstick for a faster
 * renderer. RenderView walks the tree of segs from near to far, and each visible side goes through
 * Project, Edges and Fill, which paint walls and flat spans and narrow the open rows kept per
 * column in ClipTop and ClipBottom. Edges must run again before each Fill, because Fill turns TopY
 * and BottomY into screen rows in place. Snapshots of those windows are kept in Pieces, and
 * DrawMasked uses them afterwards to cut things and middle textures, drawn far to near. The gun
 * image is laid over the result last.
 */
#include "reference_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// Conversions as the production renderer chose them where a value leaves the 32-bit range:
// rows saturate at +-2^30 (NaN low), texture values keep the low bits of the exact integer.
int32_t Row(double x) {
  // NaN fails both comparisons below and would reach the integer cast, where its conversion is
  // undefined.
  if (std::isnan(x)) return -(1 << 30);
  if (x > 1073741824.0) x = 1073741824.0;
  if (x < -1073741824.0) x = -1073741824.0;
  return static_cast<int32_t>(std::nearbyint(x));
}
uint32_t Low(double x) {
  const double r = std::nearbyint(x);
  if (!std::isfinite(r)) return 0;
  // fmod keeps the sign and brings the value within 2^32, so the int64_t cast is defined; the
  // unsigned cast then wraps, turning -2 into 0xFFFFFFFE.
  return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(r, 4294967296.0)));
}
// The distance shade q rounded (0 below range), with the side's light added: four levels for
// each step of the light below 255, then clamped to the table's levels 0..254.
int32_t Level(double q, int32_t light) {
  // NaN fails q >= 0 and counts as 0, and the cap at 1e9 keeps an infinite q finite. With q = 300
  // and light 200 the level is 300 + 800 - 1020 = 80.
  const double distance = q >= 0 ? std::nearbyint(std::min(q, 1e9)) : 0;
  const double level = distance + 4.0 * light - 1020;
  return level < 0 ? 0 : level > 254 ? 254 : static_cast<int32_t>(level);
}
// Subtracts through unsigned so that coordinates far apart wrap modulo 2^32 instead of overflowing
// a signed integer, which is undefined.
int32_t Diff(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Shl8(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) << 8); }

}  // namespace

void TReferenceRenderer::RenderView(const TViewer& viewer) {
  V = viewer;
  // A full turn is 128 heading steps, so heading 32 is a quarter turn. The sine and cosine are
  // worked out in long double and rounded once to float.
  const long double angle = (2.0L * V.Heading) * 3.141592653589793238462643383279L / 128;
  CosA = static_cast<float>(cosl(angle));
  SinA = static_cast<float>(sinl(angle));
  PosX256 = static_cast<float>(Shl8(V.X));
  PosY256 = static_cast<float>(Shl8(V.Y));
  // Open counts the columns that front sides have not yet closed; WalkTree stops when it reaches
  // 0. Each column's window is half-open, from ClipTop up to but not including ClipBottom.
  Open = 640;
  for (int i = 0; i < 640; ++i) ClipTop[i] = 0, ClipBottom[i] = 400;
  // Mids refer to Pieces by index, so both lists are emptied together before the walk fills them.
  Pieces.clear();
  Mids.clear();
  WalkTree(0);
  if (!W.Things.empty() || !Mids.empty()) DrawMasked();
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 79; ++j) {
      // The image is stored column by column, 60 rows each, and 255 marks a pixel to leave alone.
      // It covers columns 281..359 and rows 340..399.
      const uint8_t b = W.Assets.GunImage[j * 60 + i];
      if (b != 255) D.PutPixel(281 + j, 340 + i, b);
    }
}

// Visits the child on the viewer's side, then this seg, then the other child, so nearer walls
// claim their columns first. Index 0 is the root, so a child of 0 or less means there is none.
void TReferenceRenderer::WalkTree(int32_t index) {
  if (Open == 0) return;
  const TSeg& s = W.Level.Segs[index];
  // Each factor is a wrapped 32-bit difference, so a product is at most 2^62 in size and fits
  // int64_t. The products are compared, not subtracted, and a viewer exactly on the line takes the
  // back child first.
  const int64_t lhs = int64_t{Diff(s.Y1, s.Y2)} * Diff(s.X1, V.X);
  const int64_t rhs = int64_t{Diff(s.X1, s.X2)} * Diff(s.Y1, V.Y);
  const int32_t near = lhs > rhs ? s.FrontChild : s.BackChild;
  const int32_t far = lhs > rhs ? s.BackChild : s.FrontChild;
  if (near > 0) {
    WalkTree(near);
    if (Open == 0) return;
  }
  if (lhs > rhs) DrawSegFront(index);
  else if (lhs < rhs) DrawSegBack(index);  // seen edge-on: nothing to draw
  if (far > 0) WalkTree(far);
}

// Turns both ends into view space, X sideways and Z ahead, and leaves the screen extent in SX1 and
// SX2, measured from the centre column within -320..320. Returns false when no part can show; the
// members it sets are then not to be used. Intermediate sums are in double, and each stored result
// is rounded to float.
bool TReferenceRenderer::Project(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  float x1 = static_cast<float>(Diff(ax, V.X)), z1 = static_cast<float>(Diff(ay, V.Y));
  float x2 = static_cast<float>(Diff(bx, V.X)), z2 = static_cast<float>(Diff(by, V.Y));
  const float r1 = static_cast<float>(double{x1} * CosA - double{z1} * SinA);
  VZ1 = static_cast<float>(double{x1} * SinA + double{z1} * CosA);
  VX1 = r1;
  const float r2 = static_cast<float>(double{x2} * CosA - double{z2} * SinA);
  VZ2 = static_cast<float>(double{x2} * SinA + double{z2} * CosA);
  VX2 = r2;
  if (VZ1 <= 0 && VZ2 <= 0) return false;
  // Twice the signed area of the triangle formed by the eye and the two ends. Zero means the line
  // runs through the eye, and Edges and Fill divide by it or its quotients.
  Det = static_cast<float>(double{VX1} * VZ2 - double{VX2} * VZ1);
  if (Det == 0) return false;
  DZ = static_cast<float>(double{VZ2} - VZ1);
  DX = static_cast<float>(double{VX2} - VX1);
  // An end at or behind the eye has no usable projection, so the side is taken to reach the screen
  // border. An end at X 100, Z 200 projects to 100 * 320 / 200 = 160.
  if (VZ1 > 0) {
    SX1 = static_cast<float>(double{VX1} * 320 / VZ1);
    if (SX1 < -320) SX1 = -320;
  } else {
    SX1 = -320;
  }
  if (VZ2 > 0) {
    SX2 = static_cast<float>(double{VX2} * 320 / VZ2);
    if (SX2 > 320) SX2 = 320;
  } else {
    SX2 = 320;
  }
  // This also rejects sides wholly off screen, since each end is clamped at one border: SX1 = 400
  // against SX2 cut to 320 fails, as does a side whose ends come out right to left.
  return SX1 < SX2;
}

// Heights over depth are linear along the screen, so one start value at SX1 and one step per
// column describe each edge. For ends at X -100 and 100, both at Z 200, Det is -40000, DX 200 and
// DZ 0; a height of 50 gives -50 * 200 * 320 / -40000 = 80 rows above the horizon.
void TReferenceRenderer::Edges(int32_t hT, int32_t hB) {
  float edz = static_cast<float>(double(hT) * DZ);
  float edx = static_cast<float>(-double(hT) * DX);
  TopY = static_cast<float>((double{edz} * SX1 + double{edx} * 320) / Det);
  TopStep = static_cast<float>(double{edz} / Det);
  edz = static_cast<float>(double(hB) * DZ);
  edx = static_cast<float>(-double(hB) * DX);
  BottomY = static_cast<float>((double{edz} * SX1 + double{edx} * 320) / Det);
  BottomStep = static_cast<float>(double{edz} / Det);
}

// Sets the plane state that Span reads, so it must run before Fill. Heights are relative to the
// eye, positive for a ceiling above and a floor below, and the products with sine and cosine carry
// 8 fraction bits.
void TReferenceRenderer::Flats(int32_t ceiling, int32_t floor, int32_t ceilTex, int32_t floorTex) {
  FloorTexture = W.Assets.FlatTextures[floorTex].get();
  CeilingTexture = W.Assets.FlatTextures[ceilTex].get();
  CeilAbove = Diff(ceiling, V.EyeZ);
  FloorBelow = Diff(V.EyeZ, floor);
  CeilSin = static_cast<float>(double(Shl8(CeilAbove)) * SinA);
  CeilCos = static_cast<float>(double(Shl8(CeilAbove)) * CosA);
  FloorSin = static_cast<float>(double(Shl8(FloorBelow)) * SinA);
  FloorCos = static_cast<float>(double(Shl8(FloorBelow)) * CosA);
}

void TReferenceRenderer::DrawSegFront(int32_t index) {
  const TSeg& s = W.Level.Segs[index];
  if (!Project(s.X1, s.Y1, s.X2, s.Y2)) return;
  // A back side without height makes the wall solid; otherwise this pass draws the lower wall,
  // from the back floor down to the front floor.
  const bool solid = s.BackFloor == s.BackCeiling;
  // In Fill bit 1 paints floor spans, 2 paints ceiling spans, 8 lowers ClipBottom and 16 raises
  // ClipTop. So 27 does all four, 9 handles the floor side and 18, used below, the ceiling side.
  Flags = solid ? 27 : 9;
  Edges(Diff(solid ? s.FrontCeiling : s.BackFloor, V.EyeZ), Diff(s.FrontFloor, V.EyeZ));
  WallTexture = W.Assets.WallTextures[s.WallTex].get();
  TexX = s.TexX;
  TexY = s.TexY;
  Light = s.FrontLight & 255;
  Sky = s.FrontLight >> 8;
  Flats(s.FrontCeiling, s.FrontFloor, s.FrontCeilTex, s.FrontFloorTex);
  // num / den is the distance along the wall at a column, and both are linear in the column. For
  // ends at X -100 and 100 at Z 200, the centre column gives -32000 * Length / -64000, half the
  // length.
  const float num = static_cast<float>((320.0 * VX1 - double{SX1} * VZ1) * s.Length);
  const float den = static_cast<float>(double{SX1} * DZ - 320.0 * DX);
  UStep = static_cast<float>(-double(s.Length) * VZ1);
  DenStep = DZ;
  const auto fromX = static_cast<int32_t>(std::nearbyint(SX1));
  const auto toX = static_cast<int32_t>(std::nearbyint(SX2));
  Fill(true, fromX, toX, num, den);
  if (solid) return RecordPiece(fromX, toX);
  // The upper wall runs from the front ceiling down to the back ceiling. num and den were passed
  // by value, so this pass starts from the same texture position.
  Edges(Diff(s.FrontCeiling, V.EyeZ), Diff(s.BackCeiling, V.EyeZ));
  Flags = 18;
  Fill(true, fromX, toX, num, den);
  // Recorded after both passes, so the snapshot holds the opening that remains; the middle texture
  // then refers to it as the last piece.
  RecordPiece(fromX, toX);
  if (s.MidTex >= 0)
    Mids.push_back({Pieces.size() - 1, W.Assets.WallTextures[s.MidTex].get(), VX1, VZ1, s.Length, s.TexX, s.MidTop,
                    std::min(s.FrontCeiling, s.BackCeiling), std::max(s.FrontFloor, s.BackFloor), s.FrontLight & 255});
}

// The ends are swapped because the line is seen from behind, which puts them left to right again.
// No wall is painted: the flats of the back side are filled and the window shrinks to the opening
// between its ceiling and floor.
void TReferenceRenderer::DrawSegBack(int32_t index) {
  const TSeg& s = W.Level.Segs[index];
  if (s.BackFloor == s.BackCeiling) return;
  if (!Project(s.X2, s.Y2, s.X1, s.Y1)) return;
  Edges(Diff(s.BackCeiling, V.EyeZ), Diff(s.BackFloor, V.EyeZ));
  Flats(s.BackCeiling, s.BackFloor, s.BackCeilTex, s.BackFloorTex);
  Light = s.BackLight & 255;
  Sky = s.BackLight >> 8;
  Flags = 27;
  const auto fromX = static_cast<int32_t>(std::nearbyint(SX1));
  const auto toX = static_cast<int32_t>(std::nearbyint(SX2));
  Fill(false, fromX, toX, 0, 0);
  RecordPiece(fromX, toX);
}

// The sky: texel column (8 heading + the column centre's angle at 1024 to a turn) mod 256, row
// 100 plus half the rows below the horizon, rounded down, within 0..127; no light table.
void TReferenceRenderer::SkySpan(int32_t x, int32_t y, int32_t count) {
  if (!W.Assets.Sky) return;
  // At zero shift, row 200 gives texture row 100, and row 199 gives floor(-0.5) = -1 and so 99.
  const double rows = std::floor((double(y) - 200 - V.HorizonShift) / 2);
  const int32_t row = static_cast<int32_t>(std::clamp(100 + rows, 0.0, 127.0));
  for (int32_t i = x; i < x + count; ++i) {
    if (i < 0 || i >= 640) continue;
    const double angle = std::atan((i + 0.5 - 320) / 320) * (512 / 3.141592653589793);
    // The second modulo makes a negative remainder positive: heading 0 at column 0 gives -128,
    // which becomes column 128.
    const int32_t column = static_cast<int32_t>((8 * V.Heading + static_cast<int64_t>(std::nearbyint(angle))) % 256 + 256) % 256;
    D.PutPixel(i, y & 0xFFFF, W.Assets.Sky[column * 128 + row]);
  }
}

// Paints one horizontal run of floor or ceiling, stepping through a 64 by 64 texture in 16-bit
// coordinates with 8 fraction bits. Wrapping at 65536 is 256 texels, four whole repeats, so it
// leaves no seam.
void TReferenceRenderer::Span(bool ceiling, int32_t x, int32_t y, int32_t count) {
  if (Sky & (ceiling ? 1 : 2)) return SkySpan(x, y, count);
  const int32_t rowDist = ceiling ? 200 + V.HorizonShift - y : y - 200 - V.HorizonShift;
  const double planeCos = ceiling ? CeilCos : FloorCos, planeSin = ceiling ? CeilSin : FloorSin;
  const int32_t height = ceiling ? CeilAbove : FloorBelow;
  uint16_t stepU = 0, stepV = 0, u, v;
  if (rowDist != 0) {
    // One pixel spans height / rowDist units of the plane: height 64 at 32 rows from the horizon,
    // with cosine 1, gives a step of 16384 / 32 = 512, two texels.
    stepU = static_cast<uint16_t>(Low(planeCos / rowDist));
    stepV = static_cast<uint16_t>(Low(planeSin / rowDist));
    // The start is computed from the steps as signed 16-bit values, the same wrapped steps the
    // loop adds, so start and steps agree.
    const double su = static_cast<int16_t>(stepU), sv = static_cast<int16_t>(stepV);
    u = static_cast<uint16_t>(Low(PosX256 + 320 * sv + (x - 320.0) * su));
    v = static_cast<uint16_t>(Low(PosY256 + 320 * su - (x - 320.0) * sv));
  } else {
    // The horizon row has no finite distance, so the run repeats the texel at the viewer's
    // position.
    u = static_cast<uint16_t>(Low(PosX256));
    v = static_cast<uint16_t>(Low(PosY256));
  }
  const bool shaded = ceiling ? height > 0 : height != 0;
  const int32_t level = Level(shaded ? 512.0 * rowDist / height : 254, Light);
  const uint8_t* shade = W.Assets.LightTable.get() + level * 256;
  const uint8_t* tex = ceiling ? CeilingTexture : FloorTexture;
  for (int32_t i = 0; i < count; ++i) {
    D.PutPixel((x + i) & 0xFFFF, y & 0xFFFF, shade[tex[((v >> 8) & 63) * 64 + ((u >> 8) & 63)]]);
    u = static_cast<uint16_t>(u + stepU);
    v = static_cast<uint16_t>(v - stepV);
  }
}

// Walks the side's columns, painting wall pixels for a front side and narrowing the windows as
// Flags say. Flats are gathered into horizontal runs: each row remembers the column where its run
// began, and the run is painted when the row leaves the flat's range.
void TReferenceRenderer::Fill(bool front, int32_t fromX, int32_t toX, float num, float den) {
  // Edges left heights above the horizon; here they become rows counted downward, which is why the
  // steps are subtracted at the end of the loop.
  TopY = static_cast<float>(200.0 - TopY + V.HorizonShift);
  BottomY = static_cast<float>(200.0 - BottomY + V.HorizonShift);
  if (fromX >= toX) return;
  int32_t ceilStart[400], floorStart[400];
  int32_t cFirst = ClipTop[fromX + 320], cEnd = cFirst;
  int32_t fFirst = ClipBottom[fromX + 320], fEnd = fFirst;
  auto emit = [&](bool ceiling, int32_t r, int32_t c) {
    const int32_t start = ceiling ? ceilStart[r] : floorStart[r];
    // Empty runs are dropped here, and move relies on that when a range jumps.
    if (c - start > 0) Span(ceiling, start, r, c - start);
  };
  // Starts are written before finished rows are emitted. Going from rows 10..11 to 20..21, rows
  // 12..21 start at col, rows 10..19 are emitted, and 12..19 come out with zero length; in the
  // other order they would use stale starts.
  auto move = [&](bool ceiling, int32_t& first, int32_t& end, int32_t nf, int32_t ne, int32_t col) {
    int32_t* st = ceiling ? ceilStart : floorStart;
    for (int32_t r = nf; r < first; ++r) st[r] = col;
    for (int32_t r = end; r < ne; ++r) st[r] = col;
    for (int32_t r = first; r < nf; ++r) emit(ceiling, r, col);
    for (int32_t r = ne; r < end; ++r) emit(ceiling, r, col);
    first = nf;
    end = ne;
  };
  auto close = [&](bool ceiling, int32_t& first, int32_t end, int32_t col) {
    for (int32_t r = first; r < end; ++r) emit(ceiling, r, col);
    first = end;
  };
  for (int32_t col = fromX + 320; col <= toX + 319; ++col) {
    // A closed column shows nothing behind it, so open runs end here and the ranges become empty,
    // ready to restart at a later column.
    if (ClipTop[col] >= ClipBottom[col]) {
      if (Flags & 2) close(true, cFirst, cEnd, col);
      if (Flags & 1) close(false, fFirst, fEnd, col);
    } else {
      int32_t top = Row(TopY), bottom = Row(BottomY);
      if (top < ClipTop[col]) top = ClipTop[col];
      if (bottom > ClipBottom[col]) bottom = ClipBottom[col];
      if (Flags & 2) {
        // Keeps the ceiling range from running past the window when the edge lies below it.
        if (top > ClipBottom[col]) top = ClipBottom[col];
        move(true, cFirst, cEnd, ClipTop[col], top, col);
      }
      if (Flags & 1) {
        if (bottom < ClipTop[col]) bottom = ClipTop[col];
        move(false, fFirst, fEnd, bottom, ClipBottom[col], col);
      }
      if (Flags & 16) {
        // A front side hides everything down to the upper wall's bottom; a back side leaves its
        // opening visible, so the limit is its ceiling edge. The floor case below mirrors this.
        const int32_t to = front ? bottom : top;
        if (ClipTop[col] < to) ClipTop[col] = to;
      }
      if (Flags & 8) {
        const int32_t to = front ? top : bottom;
        if (ClipBottom[col] > to) ClipBottom[col] = to;
      }
      // Each column is counted once, since a closed one takes the other branch on later visits.
      if (front && ClipTop[col] >= ClipBottom[col]) --Open;
      if (front && bottom - top > 0) {
        // World units per pixel, the depth divided by 320. At depth 1280 it is 4, and 512 / 4
        // gives level 128 at full light.
        const float pixel = static_cast<float>(double{Det} / den);
        const int32_t level = Level(512.0 / pixel, Light);
        const uint8_t* shade = W.Assets.LightTable.get() + level * 256;
        const uint16_t vstep = static_cast<uint16_t>(Low(double{pixel} * 256));
        // The texture is pinned to world height, not to the wall's top, so clipping the top does
        // not shift it. Unsigned wrapping is harmless because bits 8..14 alone choose one of 128
        // rows.
        uint16_t v = static_cast<uint16_t>(static_cast<uint32_t>(top - 200 - V.HorizonShift) * vstep -
                                           (static_cast<uint32_t>(TexY) + static_cast<uint32_t>(V.EyeZ)) * 256u);
        const uint32_t texU = (Low(double{num} / den) + static_cast<uint32_t>(TexX)) & 127;
        const uint8_t* column = WallTexture + texU * 128;
        for (int32_t i = 0; i < bottom - top; ++i) {
          D.PutPixel(col, top + i, shade[column[(v >> 8) & 127]]);
          v = static_cast<uint16_t>(v + vstep);
        }
      }
    }
    // The steps run for closed columns too, so the texture stays aligned when an open column
    // follows.
    if (front) {
      num = static_cast<float>(double{num} + UStep);
      den = static_cast<float>(double{den} + DenStep);
    }
    TopY = static_cast<float>(double{TopY} - TopStep);
    BottomY = static_cast<float>(double{BottomY} - BottomStep);
  }
  // Paints the runs still open at the right end of the side.
  if (Flags & 2)
    for (int32_t r = cFirst; r < cEnd; ++r) emit(true, r, toX + 320);
  if (Flags & 1)
    for (int32_t r = fFirst; r < fEnd; ++r) emit(false, r, toX + 320);
}

// Copies the windows as they stand, so it must follow the side's last Fill. Later sides change
// ClipTop and ClipBottom but not the copy; Covers tells which columns belong to this piece.
void TReferenceRenderer::RecordPiece(int32_t fromX, int32_t toX) {
  Piece p{Det, DX, DZ, {}, {}, {}};
  for (int32_t col = 0; col < 640; ++col) {
    p.Covers[col] = col >= fromX + 320 && col < toX + 320;
    p.Top[col] = ClipTop[col];
    p.Bottom[col] = ClipBottom[col];
  }
  Pieces.push_back(p);
}

namespace {

// The record whose side ends the descent from record 0 towards (x, y), and whether that side is
// the front; a point on a line is behind it. Links outside the table end the descent, a descent
// longer than the table is a loop.
std::optional<std::pair<int32_t, bool>> Leaf(const std::vector<TSeg>& segs, int32_t x, int32_t y) {
  int32_t index = 0;
  // With an empty table the body is not entered, so record 0 is not read and the result is
  // nullopt.
  for (size_t steps = 0; steps < segs.size(); ++steps) {
    const TSeg& s = segs[index];
    const int64_t lhs = int64_t{Diff(s.Y1, s.Y2)} * Diff(s.X1, x);
    const int64_t rhs = int64_t{Diff(s.X1, s.X2)} * Diff(s.Y1, y);
    const bool front = lhs > rhs;
    const int32_t child = front ? s.FrontChild : s.BackChild;
    if (child <= 0 || child >= static_cast<int64_t>(segs.size())) return std::make_pair(index, front);
    index = child;
  }
  return std::nullopt;
}

}  // namespace

// The things in front of the eye, far to near (ties in scene order).
struct TReferenceRenderer::Seen {
  double Z, X;
  size_t Index;
  // Points into W.Sprites, which must stay unchanged while the list is in use.
  const TSpritePicture* Picture;
  double Top;  // the height of the picture's top row
  int32_t Light;
};

std::vector<TReferenceRenderer::Seen> TReferenceRenderer::SeenThings() {
  std::vector<Seen> seen;
  for (size_t i = 0; i < W.Things.size(); ++i) {
    const TThing& t = W.Things[i];
    const auto leaf = Leaf(W.Level.Segs, t.X, t.Y);
    if (!leaf) continue;
    const TSeg& s = W.Level.Segs[leaf->first];
    const bool front = leaf->second;
    // A point behind a solid wall has no space to stand in, so the thing is left out.
    if (!front && s.BackFloor == s.BackCeiling) continue;
    if (t.Picture < 0 || static_cast<size_t>(t.Picture) >= W.Sprites.size()) continue;
    const TPictureSet& set = W.Sprites[t.Picture];
    if (set.Rotations.empty()) continue;
    const double x = Diff(t.X, V.X), y = Diff(t.Y, V.Y);
    const float vx = static_cast<float>(x * CosA - y * SinA), vz = static_cast<float>(x * SinA + y * CosA);
    // Also keeps the scale 320 / Z at 320 or less for the drawing code.
    if (vz < 1.0f) continue;
    size_t rotation = 0;
    if (set.Rotations.size() == 8) {
      const double degrees = std::atan2(y, x) * 180.0 / 3.14159265358979323846;
      // 202.5 is half a turn plus half of a 45-degree sector, which centres picture 0 on things
      // pointing at the eye: bearing 0 and angle 180 give 22.5, sector 0.
      double a = std::fmod(degrees - t.Angle + 202.5, 360.0);
      if (a < 0) a += 360.0;
      // Adding 360 to a tiny negative remainder can round to 360 exactly, which would be sector 8;
      // the modulo brings it back to 0.
      rotation = static_cast<size_t>(std::floor(a / 45.0)) % 8;
    }
    const int32_t ceiling = front ? s.FrontCeiling : s.BackCeiling, floor = front ? s.FrontFloor : s.BackFloor;
    // A hanging thing's picture has its top row at the ceiling, a standing one its foot point on the floor.
    const TSpritePicture& pic = set.Rotations[rotation];
    const double top = (t.Flags & kThingHangs) ? static_cast<double>(ceiling) : static_cast<double>(floor) + pic.Top;
    seen.push_back({vz, vx, i, &pic, top, (front ? s.FrontLight : s.BackLight) & 255});
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return std::tie(b.Z, a.Index) < std::tie(a.Z, b.Index); });
  return seen;
}

// Column by column: the things over the column far to near, and before each the middle
// textures there not nearer than it that are not drawn yet, the last recorded first (the walk
// met them near to far); then the rest of them.
void TReferenceRenderer::DrawMasked() {
  const std::vector<Seen> seen = SeenThings();
  for (int32_t col = 0; col < 640; ++col) {
    std::vector<bool> drawn(Mids.size(), false);
    const auto midsBehind = [&](double z) {
      for (size_t k = Mids.size(); k-- > 0;) {
        const Piece& p = Pieces[Mids[k].Piece];
        if (drawn[k] || !p.Covers[col]) continue;
        const double depth = 320.0 * p.Det / (static_cast<double>(col - 320) * p.DZ - 320.0 * p.DX);
        // A depth that is not positive counts as 0, so it is not behind any thing, whose Z is at
        // least 1. The last call passes -1 to let these through, and the check below leaves them
        // undrawn.
        if (!((depth > 0 ? depth : 0) >= z)) continue;
        drawn[k] = true;
        if (depth >= 1) DrawMidColumn(Mids[k], col);
      }
    };
    for (const Seen& sp : seen) {
      const TSpritePicture& pic = *sp.Picture;
      const double left = sp.X - pic.Left;
      // Rounding both borders up gives a half-open column range: left -10, width 20 and Z 320
      // cover columns 310..329.
      const double first = std::ceil(320.0 + left * (320.0 / sp.Z)), end = std::ceil(320.0 + (left + pic.Width) * (320.0 / sp.Z));
      if (col < first || col >= end) continue;
      midsBehind(sp.Z);
      DrawThingColumn(sp, col);
    }
    midsBehind(-1);
  }
}

// Column c shows picture column floor((c - 320) * (Z / 320) - X + Left), row r picture row
// (r - row of the top) * Z / 320, inside the window every recorded piece nearer than the thing
// in that column leaves.
void TReferenceRenderer::DrawThingColumn(const Seen& sp, int32_t col) {
  const TSpritePicture& pic = *sp.Picture;
  const double left = sp.X - pic.Left;
  const double rowOfTop = 200.0 + V.HorizonShift + (V.EyeZ - sp.Top) * (320.0 / sp.Z);
  const double rowEnd = std::ceil(rowOfTop + pic.Height * (320.0 / sp.Z));
  const uint8_t* shade = W.Assets.LightTable.get() + Level(512.0 / static_cast<float>(sp.Z / 320.0), sp.Light) * 256;
  int32_t top = 0, bottom = 400;
  for (const Piece& p : Pieces) {
    if (!p.Covers[col]) continue;
    const double depth = 320.0 * p.Det / (static_cast<double>(col - 320) * p.DZ - 320.0 * p.DX);
    // A piece at the thing's own depth does not cut it, while one with a depth that is not
    // positive does.
    if (depth > 0 && !(depth < sp.Z)) continue;  // farther than the thing, or not hiding
    top = std::max(top, p.Top[col]);
    bottom = std::min(bottom, p.Bottom[col]);
  }
  // The column range was found by a different formula, so rounding may put the texel just outside
  // the picture; the clamp holds it to the edge column.
  const int32_t u = std::clamp(static_cast<int32_t>(std::floor((col - 320) * (sp.Z / 320.0) - left)), 0, pic.Width - 1);
  for (int32_t row = top; row < bottom; ++row) {
    if (row < rowOfTop || row >= rowEnd) continue;
    const int32_t v = std::min(static_cast<int32_t>(std::floor((row - rowOfTop) * (sp.Z / 320.0))), pic.Height - 1);
    const uint8_t c = pic.Pixels[static_cast<size_t>(u) * pic.Height + v];
    if (c != kSpriteTransparent) D.PutPixel(col, row, shade[c]);
  }
}

// The record's line meets the ray of column c at depth z, t * Length along it from its first
// end: texture column (t * Length rounded + TexX) mod 128, and row r the texture's row
// (r - row of the top) * z / 320, below the top edge, above the 128th row, between the higher
// floor and the lower ceiling and inside the piece's window.
void TReferenceRenderer::DrawMidColumn(const Mid& m, int32_t col) {
  const Piece& p = Pieces[m.Piece];
  const double sx = col - 320;
  // The caller draws only where this depth is at least 1, so the divisions by z below are sound.
  const double z = 320.0 * p.Det / (sx * p.DZ - 320.0 * p.DX);
  const double horizon = 200.0 + V.HorizonShift;
  const double rowOfTop = horizon + (static_cast<double>(V.EyeZ) - m.Top) * (320.0 / z);
  // The texture is 128 units high: 128 rows at depth 320, 64 at depth 640.
  const double rowEnd = rowOfTop + 128 * (320.0 / z);
  const double openTop = horizon + (static_cast<double>(V.EyeZ) - m.OpenTop) * (320.0 / z);
  const double openBottom = horizon + (static_cast<double>(V.EyeZ) - m.OpenBottom) * (320.0 / z);
  const double t = (320.0 * m.VX1 - sx * m.VZ1) / (sx * p.DZ - 320.0 * p.DX);
  const uint32_t u = (Low(t * m.Length) + static_cast<uint32_t>(m.TexX)) % 128;
  const uint8_t* shade = W.Assets.LightTable.get() + Level(512.0 / static_cast<float>(z / 320.0), m.Light) * 256;
  // The walk goes near to far, so the piece's window already leaves out the rows taken by nearer
  // walls.
  for (int32_t row = p.Top[col]; row < p.Bottom[col]; ++row) {
    if (row < rowOfTop || row >= rowEnd || row < openTop || row >= openBottom) continue;
    const int32_t v = std::min(static_cast<int32_t>(std::floor((row - rowOfTop) * (z / 320.0))), 127);
    const uint8_t c = m.Texture[u * 128 + static_cast<uint32_t>(v)];
    if (c != kSpriteTransparent) D.PutPixel(col, row, shade[c]);
  }
}
