#pragma once
// Floor and ceiling bookkeeping shared by the two column fillers. While a filler steps across
// its columns, the rows of the ceiling (floor) area of the previous column form a region whose
// spans are pending; a row's span is drawn in one call when the row leaves the region or the
// run ends, so a row that stays visible over many columns costs one span set-up.
#include <cstdint>

#include "numerics.h"
#include "renderer.h"

namespace render {

// One region: the rows [First, End) with pending spans, each started at Starts[row].
template <void (TRenderStages::*Span)(int32_t, int32_t, uint16_t)>
class TSpanRegion {
 public:
  TSpanRegion(TRenderStages& renderer, int32_t* starts, int32_t row)
      : R(renderer), Starts(starts), First(row), End(row) {}

  // Rows entering the region start their span at col; rows leaving it are drawn up to col - 1.
  // The starts are written before anything is drawn, so the rows of a gap between a new
  // interval and an old one get no span.
  void Move(int32_t newFirst, int32_t newEnd, int32_t col) {
    for (int32_t r = newFirst; r < First; ++r) Starts[r] = col;
    for (int32_t r = End; r < newEnd; ++r) Starts[r] = col;
    for (int32_t r = First; r < newFirst; ++r) Emit(r, col);
    for (int32_t r = newEnd; r < End; ++r) Emit(r, col);
    First = newFirst;
    End = newEnd;
  }

  // The region meets a closed column: every pending span ends before it.
  void Close(int32_t col) {
    Flush(col);
    First = End;
  }

  void Flush(int32_t endCol) {
    for (int32_t r = First; r < End; ++r) Emit(r, endCol);
  }

 private:
  void Emit(int32_t row, int32_t col) {
    const int32_t count = col - Starts[row];
    if (count > 0) (R.*Span)(Starts[row], row, static_cast<uint16_t>(count));
  }

  TRenderStages& R;
  int32_t* Starts;
  int32_t First, End;
};

// Both regions of one filler run, and the column steps that the two fillers have in common.
class TFlatRegions {
 public:
  // The regions start empty at the window edges of the run's first column.
  TFlatRegions(TRenderStages& r, int32_t firstCol)
      : R(r), Ceiling(r, CeilStarts, r.ClipTop[firstCol]), Floor(r, FloorStarts, r.ClipBottom[firstCol]) {}

  bool IsClosed(int32_t col) const { return R.ClipTop[col] >= R.ClipBottom[col]; }

  void CloseColumn(int32_t col) {
    if (R.DrawFlags & kDrawCeiling) Ceiling.Close(col);
    if (R.DrawFlags & kDrawFloor) Floor.Close(col);
  }

  // The edges of the piece in an open column as screen rows clamped to its window, with the
  // ceiling area above them and the floor area below them moved into the regions.
  struct TRows {
    int32_t Top, Bottom;
  };
  TRows OpenColumn(int32_t col) {
    const int32_t clipTop = R.ClipTop[col], clipBottom = R.ClipBottom[col];
    TRows rows{NearestRow(R.TopY), NearestRow(R.BottomY)};
    if (rows.Top < clipTop) rows.Top = clipTop;
    if (rows.Bottom > clipBottom) rows.Bottom = clipBottom;
    if (R.DrawFlags & kDrawCeiling) {
      if (rows.Top > clipBottom) rows.Top = clipBottom;
      Ceiling.Move(clipTop, rows.Top, col);
    }
    if (R.DrawFlags & kDrawFloor) {
      if (rows.Bottom < clipTop) rows.Bottom = clipTop;
      Floor.Move(rows.Bottom, clipBottom, col);
    }
    return rows;
  }

  void Flush(int32_t endCol) {
    if (R.DrawFlags & kDrawCeiling) Ceiling.Flush(endCol);
    if (R.DrawFlags & kDrawFloor) Floor.Flush(endCol);
  }

 private:
  TRenderStages& R;
  // Indexed by screen row; entries outside a region are stale and never read before written.
  int32_t CeilStarts[kScreenHeight];
  int32_t FloorStarts[kScreenHeight];
  TSpanRegion<&TRenderStages::CeilingSpan> Ceiling;
  TSpanRegion<&TRenderStages::FloorSpan> Floor;
};

// The column loop of both fillers over the centred columns [FromX, ToX). The set-up hands
// over the edges as heights above the horizon; they are turned into screen rows first. In each
// open column openColumn(col, rows) does the filler's own work once the regions have moved;
// every column, open or closed, then runs stepColumn() and steps the edges.
template <class OpenColumn, class StepColumn>
void FillColumns(TRenderStages& r, int32_t FromX, int32_t ToX, OpenColumn openColumn, StepColumn stepColumn) {
  r.TopY = Single(200.0 - r.TopY + r.Viewer.HorizonShift);
  r.BottomY = Single(200.0 - r.BottomY + r.Viewer.HorizonShift);
  if (FromX >= ToX) return;
  // Over closed columns only, nothing is drawn, clipped or counted. The edges are then left
  // as the rows of the first column instead of being stepped across the run: every set-up
  // sets them afresh before a filler reads them, and nothing else does.
  if (!r.AnyOpen(FromX + 320, ToX + 319)) return;
  TFlatRegions regions(r, FromX + 320);
  const int32_t endCol = ToX + 320;
  for (int32_t col = FromX + 320; col < endCol; ++col) {
    if (regions.IsClosed(col))
      regions.CloseColumn(col);
    else
      openColumn(col, regions.OpenColumn(col));
    stepColumn();
    // In screen rows an edge that rises to the right moves up, hence the subtraction.
    r.TopY = Single(static_cast<double>(r.TopY) - r.TopStep);
    r.BottomY = Single(static_cast<double>(r.BottomY) - r.BottomStep);
  }
  regions.Flush(endCol);
}

}  // namespace render
