#pragma once
// Floor and ceiling bookkeeping shared by the two column fillers. While a filler steps across
// its columns, the rows of the ceiling (floor) area of the previous column form a region whose
// spans are pending; a row's span is drawn in one call when the row leaves the region, so a
// row that stays visible over many columns costs one span set-up. The rows still pending at
// the end of a run wait for the next run, which goes on with them when it continues the same
// plane from the next column (the next piece of a wall cut in two, say).
#include <cstdint>
#include <type_traits>

#include "numerics.h"
#include "renderer.h"

namespace render {

// One region: the rows [First, End) with pending spans, each started at Starts[row], of the
// plane Plane, kept in the renderer between runs.
class TSpanRegion {
 public:
  explicit TSpanRegion(TRenderStages& renderer, TRenderStages::TPendingSpans& pending) : R(renderer), P(pending) {}

  // Rows entering the region start their span at col; rows leaving it are drawn up to col - 1.
  // The starts are written before anything is drawn, so the rows of a gap between a new
  // interval and an old one get no span.
  void Move(int32_t newFirst, int32_t newEnd, int32_t col) {
    // Far from the viewer the edges keep their rows over several columns.
    if (newFirst == P.First && newEnd == P.End) return;
    for (int32_t r = newFirst; r < P.First; ++r) P.Starts[r] = col;
    for (int32_t r = P.End; r < newEnd; ++r) P.Starts[r] = col;
    for (int32_t r = P.First; r < newFirst; ++r) Emit(r, col);
    for (int32_t r = newEnd; r < P.End; ++r) Emit(r, col);
    P.First = newFirst;
    P.End = newEnd;
  }

  // The region meets a closed column: every pending span ends before it.
  void Close(int32_t col) { R.DrawSpansUpTo(P, col); }

 private:
  void Emit(int32_t row, int32_t col) {
    const int32_t count = col - P.Starts[row];
    if (count > 0) R.PlaneSpan(P.Plane, P.Starts[row], row, static_cast<uint16_t>(count));
  }

  TRenderStages& R;
  TRenderStages::TPendingSpans& P;
};

// Both regions of one filler run, and the column steps that the two fillers have in common.
// `flags` are the run's DrawFlags, which the column loop hands in as a constant where it can.
class TFlatRegions {
 public:
  // The regions a run with `flags` moves take over the spans left pending by the run before
  // when they continue them: the same plane, from the column where that run ended. Otherwise
  // those are drawn first, and the regions start empty at the window edges of the run's first
  // column. So are the pending spans of a plane this run does not move, since the run may
  // draw where they lie.
  TFlatRegions(TRenderStages& r, int32_t flags, int32_t firstCol) : R(r), Ceiling(r, r.PendingCeiling), Floor(r, r.PendingFloor) {
    Begin(r.PendingCeiling, flags & kDrawCeiling, r.CeilingPlane(), r.ClipTop[firstCol], firstCol);
    Begin(r.PendingFloor, flags & kDrawFloor, r.FloorPlane(), r.ClipBottom[firstCol], firstCol);
  }

  bool IsClosed(int32_t col) const { return R.ClipTop[col] >= R.ClipBottom[col]; }

  void CloseColumn(int32_t flags, int32_t col) {
    if (flags & kDrawCeiling) Ceiling.Close(col);
    if (flags & kDrawFloor) Floor.Close(col);
  }

  // The edges of the piece in an open column (topY and bottomY) as screen rows clamped to its
  // window, with the ceiling area above them and the floor area below them moved into the
  // regions.
  struct TRows {
    int32_t Top, Bottom;
  };
  TRows OpenColumn(int32_t flags, int32_t col, float topY, float bottomY) {
    const int32_t clipTop = R.ClipTop[col], clipBottom = R.ClipBottom[col];
    TRows rows{NearestRow(topY), NearestRow(bottomY)};
    if (rows.Top < clipTop) rows.Top = clipTop;
    if (rows.Bottom > clipBottom) rows.Bottom = clipBottom;
    if (flags & kDrawCeiling) {
      if (rows.Top > clipBottom) rows.Top = clipBottom;
      Ceiling.Move(clipTop, rows.Top, col);
    }
    if (flags & kDrawFloor) {
      if (rows.Bottom < clipTop) rows.Bottom = clipTop;
      Floor.Move(rows.Bottom, clipBottom, col);
    }
    return rows;
  }

  // The run ends before endCol; its spans stay pending up to there.
  void End(int32_t flags, int32_t endCol) {
    if (flags & kDrawCeiling) R.PendingCeiling.EndCol = endCol;
    if (flags & kDrawFloor) R.PendingFloor.EndCol = endCol;
  }

 private:
  void Begin(TRenderStages::TPendingSpans& p, bool moved, const TRenderStages::TFlatPlane& plane, int32_t row, int32_t firstCol) {
    if (moved && p.EndCol == firstCol && p.Plane.Same(plane)) return;
    R.DrawPendingSpans(p);
    if (!moved) return;
    p.Plane = plane;
    p.First = p.End = row;
  }

  TRenderStages& R;
  TSpanRegion Ceiling;
  TSpanRegion Floor;
};

// The column loop of both fillers over the centred columns [FromX, ToX). The set-up hands
// over the edges as heights above the horizon; they are turned into screen rows first. In each
// open column openColumn(flags, col, rows) does the filler's own work once the regions have
// moved; every column, open or closed, then runs stepColumn() and steps the edges, which end
// up in the renderer's record. `flags` is DrawFlags, as a std::integral_constant for the
// values the set-ups use, so that each of those gets a loop of its own without the tests of
// the others; the edges are kept in locals meanwhile, since the span calls could change the
// record's.
template <class Flags, class OpenColumn, class StepColumn>
void FillColumns(TRenderStages& r, int32_t FromX, int32_t ToX, Flags flags, OpenColumn openColumn, StepColumn stepColumn) {
  float topY = Single(200.0 - r.TopY + r.Viewer.HorizonShift);
  float bottomY = Single(200.0 - r.BottomY + r.Viewer.HorizonShift);
  const float topStep = r.TopStep, bottomStep = r.BottomStep;
  // Over closed columns only, nothing is drawn, clipped or counted. The edges are then left
  // as the rows of the first column instead of being stepped across the run: every set-up
  // sets them afresh before a filler reads them, and nothing else does.
  if (FromX < ToX && r.AnyOpen(FromX + 320, ToX + 319)) {
    TFlatRegions regions(r, flags, FromX + 320);
    const int32_t endCol = ToX + 320;
    for (int32_t col = FromX + 320; col < endCol; ++col) {
      if (regions.IsClosed(col))
        regions.CloseColumn(flags, col);
      else
        openColumn(flags, col, regions.OpenColumn(flags, col, topY, bottomY));
      stepColumn();
      // In screen rows an edge that rises to the right moves up, hence the subtraction.
      topY = Single(static_cast<double>(topY) - topStep);
      bottomY = Single(static_cast<double>(bottomY) - bottomStep);
    }
    regions.End(flags, endCol);
  }
  r.TopY = topY;
  r.BottomY = bottomY;
}

// Calls run(flags) with DrawFlags `flags` as a std::integral_constant when it is one of the
// values the segment set-ups use, otherwise as it is.
template <class Run>
void WithDrawFlags(int32_t flags, Run run) {
  constexpr int32_t kSolid = kDrawFloor | kClipBottomUp | kDrawCeiling | kClipTopDown;
  constexpr int32_t kLower = kDrawFloor | kClipBottomUp, kUpper = kDrawCeiling | kClipTopDown;
  switch (flags) {
    case kSolid:
      return run(std::integral_constant<int32_t, kSolid>{});
    case kLower:
      return run(std::integral_constant<int32_t, kLower>{});
    case kUpper:
      return run(std::integral_constant<int32_t, kUpper>{});
    default:
      return run(flags);
  }
}

}  // namespace render
