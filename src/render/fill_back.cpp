// Column loop for an opening seen from behind: no wall, only the floor below and the ceiling
// above the opening, after which each column's window is narrowed to the opening.
#include <algorithm>

#include "flat_regions.h"
#include "renderer.h"

using namespace render;

void TRenderStages::FillBack(int32_t FromX, int32_t ToX) {
  // The regions keep separate start arrays for the ceiling and the floor: with a single shared
  // one, a ceiling move could restart rows still pending in the floor region and lose their
  // floor spans. Columns closed here are not counted in OpenColumns.
  const auto openColumn = [&](auto flags, int32_t col, TFlatRegions& regions, const TColumnLanes& lanes) {
    const TRows rows = regions.OpenColumn(flags, col, lanes);
    // Edges the wrong way round leave the ceiling area over the floor area, where the order
    // of the two planes' spans decides the picture.
    if (rows.Bottom < rows.Top) regions.MarkInside(flags);
    // Stored as the larger (smaller) value even when unchanged: which one it is follows no
    // pattern from column to column, and a conditional move costs less than a missed branch.
    if (flags & kClipTopDown) ClipTop[col] = std::max(ClipTop[col], rows.Top);
    if (flags & kClipBottomUp) ClipBottom[col] = std::min(ClipBottom[col], rows.Bottom);
    if (ClipTop[col] >= ClipBottom[col]) MarkClosed(col);
  };
  WithDrawFlags(DrawFlags, [&](auto flags) { FillColumns(*this, FromX, ToX, flags, TOwnLanes{}, openColumn); });
  // Within a frame the spans still pending wait for the next run; on its own it draws them.
  if (!InFrame) DrawPendingSpans();
}
