// The masked pass: the things of the scene drawn after the walk, far to near, column by
// column, clipped by the walls the walk drew nearer than them.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

#include "leaf_at.h"
#include "numerics.h"
#include "renderer.h"

using namespace render;

namespace {

// Which of the eight rotations faces the eye: 0 when the thing looks at the viewer, then
// every 45 degrees as the viewer goes round it.
size_t RotationSeen(int32_t x, int32_t y, int32_t angle, int32_t viewerX, int32_t viewerY) {
  constexpr double kPi = 3.14159265358979323846;
  const double toThing = std::atan2(static_cast<double>(y) - viewerY, static_cast<double>(x) - viewerX) * 180.0 / kPi;
  double a = std::fmod(toThing - angle + 202.5, 360.0);
  if (a < 0) a += 360.0;
  return static_cast<size_t>(a / 45.0) & 7u;
}

}  // namespace

// The direction from the eye to the thing, turned back by the start of rotation 0's sector,
// has its angle in [45 k, 45 (k + 1)) degrees for rotation k, which the signs of its two
// coordinates and the larger of them tell. A direction within a hair of a sector's edge (or
// an eye on the thing) is left to RotationSeen, whose roundings may put it on either side;
// elsewhere the two agree, the hair being some 2^-30 of the distance and their errors a few
// units in the 53rd bit.
size_t TRenderStages::RotationFacingEye(const TThingSpot& p) const {
  if (p.Facing) {
    const double dx = static_cast<double>(p.X) - Viewer.X, dy = static_cast<double>(p.Y) - Viewer.Y;
    const double u = dx * p.FacingCos + dy * p.FacingSin, v = dy * p.FacingCos - dx * p.FacingSin;
    const double au = std::fabs(u), av = std::fabs(v), hair = (std::fabs(dx) + std::fabs(dy)) * 0x1p-30;
    if (au > hair && av > hair && std::fabs(au - av) > hair) {
      // Neither coordinate is 0 and they differ in size here. The quarter of the turn (v > 0
      // and u > 0 first, then counter-clockwise) gives two rotations, and the larger
      // coordinate which of them: worked out by comparisons, not branches, since things face
      // every way.
      const size_t below = v < 0, quarter = 2 * below + ((u < 0) ^ below);
      return 2 * quarter + ((av > au) ^ (quarter & 1));
    }
  }
  return RotationSeen(p.X, p.Y, p.Angle, Viewer.X, Viewer.Y);
}

void TRenderStages::PlaceThings() {
  ThingPlaces.assign(Scene.Things.size(), {});
  for (size_t i = 0; i < Scene.Things.size(); ++i) {
    const TThing& t = Scene.Things[i];
    const std::optional<TLeafSide> leaf = LeafAt(Scene.Level.Segs, t.X, t.Y);
    if (!leaf) continue;
    const TSeg& s = Scene.Level.Segs[static_cast<size_t>(leaf->Index)];
    if (!leaf->Front && IsSolid(s)) continue;
    TThingPlace& p = ThingPlaces[i];
    p.Open = true;
    p.Light = leaf->Front ? s.FrontLight : s.BackLight;
    p.Floor = leaf->Front ? s.FrontFloor : s.BackFloor;
    p.Ceiling = leaf->Front ? s.FrontCeiling : s.BackCeiling;
    p.Hangs = (t.Flags & kThingHangs) != 0;
    const size_t set = static_cast<size_t>(t.Picture);
    if (set >= Scene.Sprites.size() || Scene.Sprites[set].Rotations.empty()) {
      p.Open = false;
      continue;
    }
  }
  FindPictureRuns();
  GroupThings();
  AnyThingPlaced = std::any_of(ThingPlaces.begin(), ThingPlaces.end(), [](const TThingPlace& p) { return p.Open; });
}

void TRenderStages::FindPictureRuns() {
  SpriteRuns.assign(Scene.Sprites.size(), {});
  for (size_t set = 0; set < Scene.Sprites.size(); ++set)
    for (const TSpritePicture& pic : Scene.Sprites[set].Rotations) {
      TPictureRuns& runs = SpriteRuns[set].emplace_back();
      // Pictures taller than the sprite file holds are drawn pixel by pixel.
      if (pic.Height > kMaxSpriteSide || pic.Pixels.size() < static_cast<size_t>(pic.Width) * static_cast<size_t>(pic.Height))
        continue;
      for (int32_t u = 0; u < pic.Width; ++u) {
        runs.ColumnStart.push_back(static_cast<uint32_t>(runs.Runs.size()));
        const uint8_t* texels = pic.Pixels.data() + static_cast<size_t>(u) * static_cast<size_t>(pic.Height);
        for (int32_t v = 0; v < pic.Height;) {
          if (texels[v] == kSpriteTransparent) {
            ++v;
            continue;
          }
          const int32_t first = v;
          while (v < pic.Height && texels[v] != kSpriteTransparent) ++v;
          runs.Runs.push_back({static_cast<int16_t>(first), static_cast<int16_t>(v)});
        }
      }
      runs.ColumnStart.push_back(static_cast<uint32_t>(runs.Runs.size()));
    }
}

// The segment's line, from the view-space ends the set-up left, recorded in the unsettled
// columns where it may lie nearer than a sprite that is not hidden there yet: one it leaves
// closed lowers the column's ClosedNearest, and settles it once that is below every sprite
// over it; one still open is linked into the column's list with its clip rows. The depths are
// worked out only there, and not at all for a segment that lies no nearer in any of its
// columns than every sprite around it.
void TRenderStages::RecordPiece(int32_t FromX, int32_t ToX) {
  const int32_t first = std::max(FromX + 320, 0), end = std::min(ToX + 320, kScreenWidth);
  if (first >= end) return;
  Pieces.push_back({first, end, SIZE_MAX, Det, DZ, DX});
  const TPiece& piece = Pieces.back();
  const int32_t w0 = first >> 6, w1 = (end - 1) >> 6;
  bool any = false;
  for (int32_t w = w0; w <= w1 && !any; ++w) any = UnsettledMask[w] != 0;
  if (!any) return;
  const double nearest = piece.NearestDepth();
  const int32_t index = static_cast<int32_t>(Pieces.size() - 1);
  if (PieceLinks.size() < static_cast<size_t>(LinkCount + (end - first)))
    PieceLinks.resize(std::max(2 * PieceLinks.size(), static_cast<size_t>(LinkCount + kScreenWidth)));
  TPieceLink* const links = PieceLinks.data();
  int32_t count = LinkCount;
  for (int32_t w = w0; w <= w1; ++w) {
    const uint64_t covered = UnsettledMask[w] & ColumnBits(w, first, end - 1);
    for (uint64_t bits = covered & OpenMask[w]; bits; bits &= bits - 1) {
      const int32_t col = w * 64 + std::countr_zero(bits);
      // Written whether it is kept or not, and kept by the count: the test follows no pattern.
      const bool nearer = nearest < FarthestSprite[col];
      links[count] = {index, LastLink[col], {static_cast<int16_t>(ClipTop[col]), static_cast<int16_t>(ClipBottom[col])}};
      LastLink[col] = nearer ? count : LastLink[col];
      count += nearer;
    }
    // A piece no nearer than ClosedBound lowers the ClosedNearest of none of the word's recorded
    // columns, and looks only at those closed since a piece was last recorded there.
    const uint64_t closed = covered & ~OpenMask[w], fresh = closed & ~ClosedRecorded[w];
    for (uint64_t bits = nearest < ClosedBound[w] ? closed : fresh; bits; bits &= bits - 1) {
      const int32_t col = w * 64 + std::countr_zero(bits);
      if (!(nearest < ClosedNearest[col])) continue;
      ClosedNearest[col] = std::min(ClosedNearest[col], piece.DepthAt(col));
      ClosedBound[w] = std::max(ClosedBound[w], ClosedNearest[col]);
      ClosedRecorded[w] |= uint64_t{1} << (col & 63);
      if (ClosedNearest[col] < NearestSprite[col]) UnsettledMask[w] &= ~(uint64_t{1} << (col & 63));
    }
  }
  LinkCount = count;
}

void TRenderStages::KeepPieceWindows() {
  TPiece& piece = Pieces.back();
  piece.At = PieceColumns.size();
  for (int32_t col = piece.FirstCol; col < piece.EndCol; ++col)
    PieceColumns.push_back({static_cast<int16_t>(ClipTop[col]), static_cast<int16_t>(ClipBottom[col])});
}

// Each thing in open space whose foot point is at least 1 unit in front of the eye plane and
// whose picture meets a screen column, with the rotation it shows; the columns each covers are
// unsettled, with the least and the largest depth of the sprites over them. Column c of the
// screen (ray sx = c - 320) shows the picture's column at x = sx * Z / 320 - X + Left. The
// things are looked at group by group, and not at all in a group that none of them could
// pass; the order they are found in does not matter, since the pass sorts them.
void TRenderStages::ProjectThings() {
  Sprites.clear();
  for (size_t at = 0; at < ThingGroups.size();) {
    const TThingGroup& g = ThingGroups[at];
    if (GroupOutOfSight(g)) {
      at = g.Next;
    } else if (g.End - g.First <= kGroupSize) {
      for (uint32_t k = g.First; k < g.End; ++k) ProjectThing(ThingSpots[k]);
      at = g.Next;
    } else {
      ++at;  // its halves
    }
  }
  std::fill(std::begin(NearestSprite), std::end(NearestSprite), std::numeric_limits<float>::infinity());
  std::fill(std::begin(FarthestSprite), std::end(FarthestSprite), -std::numeric_limits<float>::infinity());
  std::fill(std::begin(ClosedNearest), std::end(ClosedNearest), std::numeric_limits<double>::infinity());
  std::fill(std::begin(ClosedRecorded), std::end(ClosedRecorded), 0);
  std::fill(std::begin(ClosedBound), std::end(ClosedBound), -std::numeric_limits<double>::infinity());
  std::fill(std::begin(LastLink), std::end(LastLink), -1);
  for (const TSprite& sp : Sprites) {
    MarkColumns(UnsettledMask, sp.FirstCol, sp.EndCol);
    MarkSpriteDepths(sp);
  }
}

// The sprite's depth taken into the least and the largest of its columns. Sprites are mostly a
// few columns wide, and of every width: the columns go in whole blocks, those past its end
// taking z + infinity into the least and z - infinity into the largest, which leaves them as
// they are (z + 0 is z), so that the block's loop has no length of its own to mispredict.
void TRenderStages::MarkSpriteDepths(const TSprite& sp) {
  constexpr int32_t n = kSpriteDepthBlock;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // past[n - left + k] is 0 for the block's columns k < left of the sprite, infinity beyond.
  static constexpr auto past = [] {
    std::array<float, 2 * n> a{};
    for (int32_t k = n; k < 2 * n; ++k) a[static_cast<size_t>(k)] = kInf;
    return a;
  }();
  const float z = Single(sp.Z);  // exact: the depth was rounded to float
  for (int32_t col = sp.FirstCol, end = sp.EndCol; col < end; col += n) {
    const int32_t left = std::min(end - col, n);  // the sprite's columns in this block
    const float* over = past.data() + (n - left);
    float* nearest = NearestSprite + col;
    float* farthest = FarthestSprite + col;
    for (int32_t k = 0; k < n; ++k) {
      nearest[k] = std::min(nearest[k], z + over[k]);
      farthest[k] = std::max(farthest[k], z - over[k]);
    }
  }
}

void TRenderStages::ProjectThing(const TThingSpot& spot) {
  const double x = Sub32(spot.X, Viewer.X), y = Sub32(spot.Y, Viewer.Y);
  const double vx = Single(x * CosA - y * SinA), vz = Single(x * SinA + y * CosA);
  if (vz < 1.0) return;
  // Off the screen in every rotation: the sums below are exact and the rounding of the
  // products is monotonic, so no rotation's columns would meet the screen.
  const double scale = 320.0 / vz;
  if (320.0 + (vx + spot.ReachRight) * scale <= 0 || 320.0 + (vx - spot.ReachLeft) * scale >= kScreenWidth) return;
  const size_t rotation = spot.EightRotations ? RotationFacingEye(spot) : 0;
  const TPictureSpan& pic = PictureSpans[spot.FirstSpan + rotation];
  const double left = vx - pic.Left;
  // Clamped to the screen before the conversion: a thing far to the side lies beyond int32_t.
  const int32_t firstCol = ScreenIndex(std::ceil(320.0 + left * scale), kScreenWidth);
  const int32_t endCol = ScreenIndex(std::ceil(320.0 + (left + pic.Width) * scale), kScreenWidth);
  if (firstCol < endCol)
    Sprites.push_back({spot.Thing, vx, vz, &Scene.Sprites[spot.Set].Rotations[rotation], &SpriteRuns[spot.Set][rotation],
                       firstCol, endCol});
}

namespace {

// What the screen rows of a sprite show, the same in every column: the picture row of each
// (rowTexel), the first screen row of each picture row (firstRowOf), the shade row and the
// step from a row's pixel to the next row's.
struct TSpriteRows {
  const int32_t* RowTexel;
  const int32_t* FirstRowOf;
  const uint8_t* Shade;
  ptrdiff_t Down;
};

// The opaque runs run .. end - 1 of the picture column texels, in the screen rows from .. to - 1
// of the column whose row 0 pixel is `column`, each pixel written by put(pixel, colour).
// Everything it reads is in its arguments, so the compiler need not load it again after each
// pixel it writes.
template <class Put>
void DrawRunsWith(uint8_t* column, const TRenderStages::TPictureRuns::TRun* run, const TRenderStages::TPictureRuns::TRun* end,
                  const uint8_t* texels, int32_t from, int32_t to, const TSpriteRows rows, Put put) {
  const int32_t* const rowTexel = rows.RowTexel;
  const int32_t* const firstRowOf = rows.FirstRowOf;
  const uint8_t* const shade = rows.Shade;
  const ptrdiff_t down = rows.Down;
  for (; run != end; ++run) {
    const int32_t runFrom = std::max(from, firstRowOf[run->First]), runTo = std::min(to, firstRowOf[run->End]);
    if (runFrom >= to) break;
    uint8_t* dst = column + down * runFrom;
    for (int32_t row = runFrom; row < runTo; ++row, dst += down) put(dst, shade[texels[rowTexel[row]]]);
  }
}

// DrawRunsWith over `width` neighbouring columns (1 to 8) that show the same picture column in
// the same rows: a row's pixels are written by one or two stores of several bytes, which may
// overlap, instead of one store each.
void DrawRuns(uint8_t* column, int32_t width, const TRenderStages::TPictureRuns::TRun* run,
              const TRenderStages::TPictureRuns::TRun* end, const uint8_t* texels, int32_t from, int32_t to,
              const TSpriteRows rows) {
  if (width == 1) {
    DrawRunsWith(column, run, end, texels, from, to, rows, [](uint8_t* dst, uint8_t c) { *dst = c; });
  } else if (width < 4) {
    DrawRunsWith(column, run, end, texels, from, to, rows, [width](uint8_t* dst, uint8_t c) {
      const uint16_t bytes = static_cast<uint16_t>(c * 0x0101u);
      std::memcpy(dst, &bytes, 2);
      std::memcpy(dst + width - 2, &bytes, 2);
    });
  } else {
    DrawRunsWith(column, run, end, texels, from, to, rows, [width](uint8_t* dst, uint8_t c) {
      const uint32_t bytes = c * 0x01010101u;
      std::memcpy(dst, &bytes, 4);
      std::memcpy(dst + width - 4, &bytes, 4);
    });
  }
}

}  // namespace

// Word by word of the column masks: a word whose unsettled columns have all been recorded
// closed, none farther than the word's bound, which lies nearer than the sprite, hides it in
// all of them at once; in the others each unsettled column is looked at.
bool TRenderStages::HiddenEverywhere(const TSprite& sp) const {
  const int32_t w0 = sp.FirstCol >> 6, w1 = (sp.EndCol - 1) >> 6;
  for (int32_t w = w0; w <= w1; ++w) {
    const uint64_t unsettled = UnsettledMask[w] & ColumnBits(w, sp.FirstCol, sp.EndCol - 1);
    if (!(unsettled & ~ClosedRecorded[w]) && ClosedBound[w] < sp.Z) continue;
    for (uint64_t bits = unsettled; bits; bits &= bits - 1)
      if (!(ClosedNearest[w * 64 + std::countr_zero(bits)] < sp.Z)) return false;
  }
  return true;
}

// The windows of the sprite's columns: the last piece the walk drew nearer than the thing in
// a column has the narrowest window of all nearer ones, since windows only ever narrow. A
// column that a nearer piece left closed (settled ones among them) hides it; else the last
// nearer piece is one that left the column open, found in the column's list.
TRenderStages::TRowRange TRenderStages::SpriteWindows(const TSprite& sp, int32_t* top, int32_t* bottom) const {
  TRowRange rows{kScreenHeight, 0};
  for (int32_t col = sp.FirstCol; col < sp.EndCol; ++col) {
    top[col] = 0;
    bottom[col] = kScreenHeight;
    if (!(UnsettledMask[col >> 6] >> (col & 63) & 1) || ClosedNearest[col] < sp.Z) {
      bottom[col] = 0;
      continue;
    }
    for (int32_t k = LastLink[col]; k >= 0; k = PieceLinks[static_cast<size_t>(k)].Prev) {
      const TPieceLink& link = PieceLinks[static_cast<size_t>(k)];
      if (!(Pieces[static_cast<size_t>(link.Piece)].DepthAt(col) < sp.Z)) continue;
      top[col] = link.Window.Top;
      bottom[col] = link.Window.Bottom;
      break;
    }
    if (top[col] < bottom[col]) rows = {std::min(rows.First, top[col]), std::max(rows.End, bottom[col])};
  }
  return rows;
}

// Draws the sprites far to near, each after the fragments of middle textures in its columns
// that are not nearer than it, and the rest of those fragments at the end: row r of column c
// shows the picture's row at (r - 200 - horizon shift) * Z / 320 - (EyeZ - top), where top is
// the height of the picture's top row; only inside the window its column had once every
// segment nearer than the thing in that column was drawn, and never a transparent pixel. A
// settled column hides every sprite.
void TRenderStages::DrawThings() {
  const bool inside = DIB->Bits() && DIB->Width() >= kScreenWidth && DIB->Height() >= kScreenHeight;
  int32_t top[kScreenWidth], bottom[kScreenWidth];
  int32_t rowTexel[kScreenHeight], firstRowOf[kMaxSpriteSide + 1];
  // Far to near, ties by their order in the scene. A sprite hidden in every column is passed
  // over before the sort, unless fragments of middle textures in its columns are drawn at its
  // turn.
  Sprites.erase(std::remove_if(Sprites.begin(), Sprites.end(),
                               [&](const TSprite& sp) { return HiddenEverywhere(sp) && !AnyMid(sp.FirstCol, sp.EndCol - 1); }),
                Sprites.end());
  std::sort(Sprites.begin(), Sprites.end(),
            [](const TSprite& a, const TSprite& b) { return a.Z > b.Z || (a.Z == b.Z && a.Thing < b.Thing); });
  for (const TSprite& sp : Sprites) {
    const int32_t firstCol = sp.FirstCol, endCol = sp.EndCol;
    if (AnyMid(firstCol, endCol - 1)) DrawMidsBehind(firstCol, endCol, sp.Z);
    if (!AnyUnsettled(firstCol, endCol - 1)) continue;
    const TSpritePicture& pic = *sp.Picture;
    const TThingPlace& place = ThingPlaces[sp.Thing];
    const double scale = 320.0 / sp.Z, pixelSize320 = sp.Z / 320.0;
    const double left = sp.X - pic.Left;
    const TRowRange windows = SpriteWindows(sp, top, bottom);
    if (windows.First >= windows.End) continue;
    const double pixelSize = Single(sp.Z / 320.0);
    const int32_t level = LitShadeLevel(RawShadeLevel(512.0 / pixelSize), render::ShadeOffset(LightLevelOf(place.Light)));
    const uint8_t* shade = LightRow(level);
    const double rowOfTop = 200.0 + Viewer.HorizonShift + (Viewer.EyeZ - place.TopHeight(pic)) * scale;
    const int32_t firstRow = ScreenIndex(std::ceil(rowOfTop), kScreenHeight);
    const int32_t endRow = ScreenIndex(std::ceil(rowOfTop + pic.Height * scale), kScreenHeight);
    // The picture row of each screen row, the same in every column; row >= rowOfTop here, so
    // truncation is the floor. Only the rows of some column's window are drawn: the tables
    // cover those, from tableFrom to tableTo.
    const int32_t tableFrom = std::max(firstRow, windows.First), tableTo = std::min(endRow, windows.End);
    if (tableFrom >= tableTo) continue;
    for (int32_t row = tableFrom; row < tableTo; ++row)
      rowTexel[row] = std::min(static_cast<int32_t>((row - rowOfTop) * pixelSize320), pic.Height - 1);
    // The picture rows rise with the screen rows, so the picture rows [v0, v1) show in the
    // screen rows firstRowOf[v0] .. firstRowOf[v1] - 1 (as far as the table goes), and an
    // opaque run of a column is drawn without looking at its pixels' transparency.
    const bool byRuns = inside && !sp.Runs->ColumnStart.empty();
    if (byRuns) {
      int32_t v = 0;
      for (int32_t row = tableFrom; row < tableTo; ++row)
        while (v <= rowTexel[row]) firstRowOf[v++] = row;
      while (v <= pic.Height) firstRowOf[v++] = tableTo;
    }
    const ptrdiff_t down = DIB->DownStep();
    const TSpriteRows rows{rowTexel, firstRowOf, shade, down};
    const auto pictureColumn = [&](int32_t col) {
      return std::clamp(static_cast<int32_t>(std::floor((col - 320) * pixelSize320 - left)), 0, pic.Width - 1);
    };
    // A magnified picture column (a picture pixel wider than a screen pixel) covers
    // neighbouring screen columns, which draw alike where their windows give the same rows.
    constexpr int32_t kWidest = 8;
    const bool joined = byRuns && pixelSize320 < 1.0;
    int64_t drawn = 0;
    for (int32_t col = firstCol, width = 1; col < endCol; col += width) {
      width = 1;
      const int32_t from = std::max(firstRow, top[col]);
      const int32_t to = std::min(endRow, bottom[col]);
      if (from >= to) continue;
      const int32_t u = pictureColumn(col);
      const uint8_t* texels = pic.Pixels.data() + static_cast<size_t>(u) * static_cast<size_t>(pic.Height);
      if (joined)
        while (width < kWidest && col + width < endCol && std::max(firstRow, top[col + width]) == from &&
               std::min(endRow, bottom[col + width]) == to && pictureColumn(col + width) == u)
          ++width;
      drawn += width;
      if (byRuns) {
        const TPictureRuns::TRun* runs = sp.Runs->Runs.data();
        DrawRuns(DIB->Row(0) + col, width, runs + sp.Runs->ColumnStart[static_cast<size_t>(u)],
                 runs + sp.Runs->ColumnStart[static_cast<size_t>(u) + 1], texels, from, to, rows);
      } else if (inside) {
        uint8_t* dst = DIB->Row(from) + col;
        for (int32_t row = from; row < to; ++row, dst += down)
          if (const uint8_t c = texels[rowTexel[row]]; c != kSpriteTransparent) *dst = shade[c];
      } else {
        for (int32_t row = from; row < to; ++row)
          if (const uint8_t c = texels[rowTexel[row]]; c != kSpriteTransparent) DIB->PutPixel(col, row, shade[c]);
      }
    }
    Stats.SpriteColumns += drawn;
  }
  if (!MidPieces.empty()) DrawMidsBehind(0, kScreenWidth, -1.0);
}
