// Column loop for a wall piece seen from its front: wall slices, and the floor and ceiling
// around them as spans.
#include <bit>

#include "flat_regions.h"
#include "numerics.h"
#include "renderer.h"

using namespace render;

void TRenderStages::FillFront(int32_t FromX, int32_t ToX, float Num, float Den) {
  const auto openColumn = [&](auto flags, int32_t col, TFlatRegions& regions, const TColumnLanes& lanes) {
    const TRows rows = regions.OpenColumn(flags, col, lanes);
    if ((flags & kClipTopDown) && ClipTop[col] < rows.Bottom) ClipTop[col] = rows.Bottom;
    if ((flags & kClipBottomUp) && ClipBottom[col] > rows.Top) ClipBottom[col] = rows.Top;
    if (ClipTop[col] >= ClipBottom[col]) {
      --OpenColumns;
      MarkClosed(col);
    }
    // Both rows lie inside the column's window here, so a slice has at most 400 rows.
    if (rows.Bottom - rows.Top <= 0) {
      if (rows.Bottom < rows.Top) regions.MarkInside(flags);
      return;
    }

    const float num = lanes.A(), den = lanes.B();
    const float pixelSize = Single(static_cast<double>(Det) / den);
    // 512 / pixelSize above 254 - ShadeOffset means full brightness: the product is exact, so
    // the test spares the division for every wall nearer than about 646 units in full light.
    const int32_t level = pixelSize > 0 && static_cast<double>(kFullBrightness - ShadeOffset) * pixelSize < 512.0
                              ? kFullBrightness
                              : LitShadeLevel(RawShadeLevel(512.0 / pixelSize), ShadeOffset);
    ShadeRow = LightRow(level);
    const uint32_t vStep = NearestU16(static_cast<double>(pixelSize) * 256.0);
    const uint32_t rowsFromHorizon = static_cast<uint32_t>(Sub32(Sub32(rows.Top, 200), Viewer.HorizonShift));
    const uint32_t texY = static_cast<uint32_t>(Add32(SegTexY, Viewer.EyeZ));
    const uint16_t vTop = static_cast<uint16_t>(rowsFromHorizon * vStep - texY * 256u);
    const uint32_t texU = (NearestLowBits(static_cast<double>(num) / den) + static_cast<uint32_t>(SegTexX)) & 127u;
    TexColumn = WallTexture + texU * 128;
    // The clip windows normally lie inside the frame buffer, and then the slice does too.
    if (SliceInside(col, rows.Top, rows.Bottom)) {
      if (Listener) Listener->WallColumn(col, rows.Top, rows.Bottom - rows.Top, static_cast<uint16_t>(vStep), vTop);
      QueueInsideSlice(col, rows.Top, rows.Bottom, vStep, vTop);
    } else {
      QueueWallColumn(col, rows.Top, rows.Bottom - rows.Top, static_cast<uint16_t>(vStep), vTop);
    }
  };
  // A lower or upper piece with both edges at one height (an opening whose floor or ceiling
  // goes on at the same height behind it) has the same row for both in every column: it
  // draws no slice, and only moves its region and the window's edge.
  const auto edgeColumn = [&](auto flags, int32_t col, TFlatRegions& regions, const TColumnLanes& lanes) {
    const int32_t row = regions.EdgeColumn(flags, col, lanes);
    const bool closed = flags & kClipTopDown ? (ClipTop[col] = row) >= ClipBottom[col] : ClipTop[col] >= (ClipBottom[col] = row);
    if (closed) {
      --OpenColumns;
      MarkClosed(col);
    }
  };
  constexpr int32_t kLower = kDrawFloor | kClipBottomUp, kUpper = kDrawCeiling | kClipTopDown;
  const bool noHeight = std::bit_cast<uint32_t>(TopY) == std::bit_cast<uint32_t>(BottomY) &&
                        std::bit_cast<uint32_t>(TopStep) == std::bit_cast<uint32_t>(BottomStep);
  // Num and Den grow by UStep and DenStep a column: the lanes subtract their negations.
  const TOwnLanes own{Num, -UStep, Den, -DenStep};
  if (noHeight && DrawFlags == kLower)
    FillColumns(*this, FromX, ToX, std::integral_constant<int32_t, kLower>{}, own, edgeColumn);
  else if (noHeight && DrawFlags == kUpper)
    FillColumns(*this, FromX, ToX, std::integral_constant<int32_t, kUpper>{}, own, edgeColumn);
  else
    WithDrawFlags(DrawFlags, [&](auto flags) { FillColumns(*this, FromX, ToX, flags, own, openColumn); });
  // Within a frame the slices wait for those of the next segments (RenderView draws the rest
  // before the weapon); a filler called on its own draws them before it returns.
  if (!InFrame) {
    DrawPendingSpans();
    DrawQueuedWallColumns();
  }
}
