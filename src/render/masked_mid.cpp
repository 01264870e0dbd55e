// Middle textures in the masked pass: the see-through pictures in the openings of records seen
// from their front, recorded by the walk and drawn among the things, farther first.
#include <algorithm>
#include <cmath>

#include "numerics.h"
#include "renderer.h"

using namespace render;

// Called right after the segment's fillers, with the view-space ends its set-up left. With
// things the walk has just recorded the segment's piece; without, it is recorded here, since
// the picture is clipped by the window that piece keeps.
void TRenderStages::RecordMidPiece(const TSeg& s, int32_t FromX, int32_t ToX) {
  const int32_t first = std::max(FromX + 320, 0), end = std::min(ToX + 320, kScreenWidth);
  // The loader refuses a slot out of range and loads every slot a record names; a scene put
  // together without it (a host's, a test's) may still lack one, which then shows nothing.
  if (first >= end || s.MidTex < 0 || s.MidTex >= kTextureSlots) return;
  const uint8_t* texture = Scene.Assets.WallTextures[static_cast<size_t>(s.MidTex)].get();
  if (!texture) return;
  if (!RecordPieces) RecordPiece(FromX, ToX);
  KeepPieceWindows();
  TMidPiece m;
  m.Piece = Pieces.size() - 1;
  m.Texture = texture;
  m.VX1 = VX1, m.VZ1 = VZ1;
  m.Length = s.Length, m.TexX = s.TexX, m.Top = s.MidTop;
  m.OpenTop = std::min(s.FrontCeiling, s.BackCeiling), m.OpenBottom = std::max(s.FrontFloor, s.BackFloor);
  m.ShadeOffset = render::ShadeOffset(LightLevelOf(s.FrontLight));
  m.Done = MidDone.size();
  MidPieces.push_back(m);
  MarkColumns(MidMask, first, end);
  MidDone.resize(MidDone.size() + static_cast<size_t>(end - first), 0);
}

// The pieces were recorded near to far in every column they share, so going through them
// backwards draws each column's fragments far to near.
void TRenderStages::DrawMidsBehind(int32_t firstCol, int32_t endCol, double depth) {
  for (size_t k = MidPieces.size(); k-- > 0;) {
    const TMidPiece& m = MidPieces[k];
    const TPiece& piece = Pieces[m.Piece];
    const int32_t a = std::max(piece.FirstCol, firstCol), b = std::min(piece.EndCol, endCol);
    for (int32_t col = a; col < b; ++col) {
      uint8_t& done = MidDone[m.Done + static_cast<size_t>(col - piece.FirstCol)];
      if (done) continue;
      const double z = piece.DepthAt(col);
      if (!(z >= depth)) continue;
      done = 1;
      DrawMidColumn(m, piece, col, z);
    }
  }
}

// Screen column col (ray sx = col - 320) meets the record's line at depth z, at the distance t
// Length along it from its first end, t = (320 VX1 - sx VZ1) / (sx DZ - 320 DX); it shows the
// texture's column (t Length rounded + TexX) mod 128 and in row r the texture's row
// floor((r - rowOfTop) z / 320), rowOfTop being the row of the picture's top edge, inside the
// piece's window and the opening between the higher floor and the lower ceiling.
void TRenderStages::DrawMidColumn(const TMidPiece& m, const TPiece& piece, int32_t col, double z) {
  if (!(z >= 1.0)) return;
  const TPieceColumn& window = PieceColumns[piece.At + static_cast<size_t>(col - piece.FirstCol)];
  const double scale = 320.0 / z, pixelSize320 = z / 320.0;
  const double horizon = 200.0 + Viewer.HorizonShift;
  const double rowOfTop = horizon + (static_cast<double>(Viewer.EyeZ) - m.Top) * scale;
  const double openTop = horizon + (static_cast<double>(Viewer.EyeZ) - m.OpenTop) * scale;
  const double openBottom = horizon + (static_cast<double>(Viewer.EyeZ) - m.OpenBottom) * scale;
  const auto row = [](double x) { return ScreenIndex(std::ceil(x), kScreenHeight); };
  const int32_t from = std::max({row(rowOfTop), row(openTop), int32_t{window.Top}});
  const int32_t to = std::min({row(rowOfTop + kWallSize * scale), row(openBottom), int32_t{window.Bottom}});
  if (from >= to) return;
  const double sx = col - 320;
  const double t = (320.0 * m.VX1 - sx * m.VZ1) / (sx * piece.DZ - 320.0 * piece.DX);
  const uint32_t u = (NearestLowBits(t * m.Length) + static_cast<uint32_t>(m.TexX)) & (kWallSize - 1);
  const uint8_t* texels = m.Texture + static_cast<size_t>(u) * kWallSize;
  const float pixelSize = Single(pixelSize320);
  const int32_t level = LitShadeLevel(RawShadeLevel(512.0 / pixelSize), m.ShadeOffset);
  const uint8_t* shade = LightRow(level);
  ++Stats.MidColumns;
  // row >= rowOfTop here, so truncation is the floor.
  const auto texel = [&](int32_t row) {
    return texels[std::min(static_cast<int32_t>((row - rowOfTop) * pixelSize320), kWallSize - 1)];
  };
  if (SliceInside(col, from, to)) {
    // Holes and bars alternate every few pixels, which a branch would mispredict: every pixel
    // is written, with its own value where the picture is see-through.
    uint8_t* dst = DIB->Row(from) + col;
    const ptrdiff_t down = DIB->DownStep();
    for (int32_t row = from; row < to; ++row, dst += down) {
      const uint8_t c = texel(row), shown = shade[c];
      *dst = c != kSpriteTransparent ? shown : *dst;
    }
  } else {
    for (int32_t row = from; row < to; ++row)
      if (const uint8_t c = texel(row); c != kSpriteTransparent) DIB->PutPixel(col, row, shade[c]);
  }
}
