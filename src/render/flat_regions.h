#pragma once
// Floor and ceiling bookkeeping shared by the two column fillers. While a filler steps across
// its columns, the rows of the ceiling (floor) area of the previous column form a region whose
// spans are pending; a row's span is drawn in one call when the row leaves the region, so a
// row that stays visible over many columns costs one span set-up. The rows still pending at
// the end of a run wait for the next run, which goes on with them when it continues the same
// plane from the next column (the next piece of a wall cut in two, say).
#include <cstdint>
#include <type_traits>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "numerics.h"
#include "renderer.h"

namespace render {

// The edges of a piece in one column as screen rows.
struct TRows {
  int32_t Top, Bottom;
};

// The four values a column loop steps from column to column: the top and bottom edges of the
// piece as screen rows, and two of the filler's own (the front filler's texture numerator and
// depth denominator), each moved by its step in every column. Each value and step is a single,
// and a step is one subtraction in single precision: that is the difference worked out in
// double and rounded to single, bit for bit, since double carries more than twice single's
// digits and so its rounding never moves the nearest single. With SSE2 the four lanes step as
// one vector, and both edges turn into rows in one conversion.
#if defined(__SSE2__) && defined(__x86_64__)
class TColumnLanes {
 public:
  TColumnLanes(float top, float topStep, float bottom, float bottomStep, float a, float aStep, float b, float bStep)
      : V(_mm_setr_ps(top, bottom, a, b)), D(_mm_setr_ps(topStep, bottomStep, aStep, bStep)) {}
  void Step() { V = _mm_sub_ps(V, D); }
  float Top() const { return _mm_cvtss_f32(V); }
  float Bottom() const { return _mm_cvtss_f32(_mm_shuffle_ps(V, V, 1)); }
  float A() const { return _mm_cvtss_f32(_mm_shuffle_ps(V, V, 2)); }
  float B() const { return _mm_cvtss_f32(_mm_shuffle_ps(V, V, 3)); }
  // NearestRow of both edges: clamped to +-2^30 first (MAXPS gives its second operand for a
  // NaN, so NaN becomes -2^30 as there), then converted to nearest, ties to even.
  TRows Rows() const {
    const __m128 limit = _mm_set1_ps(static_cast<float>(kRowLimit));
    const __m128i rows = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(V, _mm_sub_ps(_mm_setzero_ps(), limit)), limit));
    return {_mm_cvtsi128_si32(rows), _mm_cvtsi128_si32(_mm_shuffle_epi32(rows, 1))};
  }

 private:
  __m128 V, D;
};
#else
class TColumnLanes {
 public:
  TColumnLanes(float top, float topStep, float bottom, float bottomStep, float a, float aStep, float b, float bStep)
      : V{top, bottom, a, b}, D{topStep, bottomStep, aStep, bStep} {}
  void Step() {
    for (int i = 0; i < 4; ++i) V[i] = V[i] - D[i];
  }
  float Top() const { return V[0]; }
  float Bottom() const { return V[1]; }
  float A() const { return V[2]; }
  float B() const { return V[3]; }
  TRows Rows() const { return {NearestRow(V[0]), NearestRow(V[1])}; }

 private:
  float V[4], D[4];
};
#endif

// The filler's own two lanes of TColumnLanes, with their steps.
struct TOwnLanes {
  float A = 0, AStep = 0, B = 0, BStep = 0;
};

// One region: the rows [First, End) with pending spans, each started at Starts[row], of the
// plane Plane, kept in the renderer between runs. During a run the region's bounds live here,
// where the compiler can keep them in registers across the span calls; Load takes them from
// the renderer's record after the run's start and Store gives them back at its end.
class TSpanRegion {
 public:
  explicit TSpanRegion(TRenderStages& renderer, TRenderStages::TPendingSpans& pending) : R(renderer), P(pending) {}

  void Load() {
    First = P.First;
    End = P.End;
    Inside = P.Inside;
  }
  void Store() const {
    P.First = First;
    P.End = End;
    P.Inside = Inside;
  }
  // Some of the region's rows may stay inside the window of the current column.
  void MarkInside() { Inside = true; }

  // Rows entering the region start their span at col; rows leaving it are drawn up to col - 1.
  // The starts are written before anything is drawn, so the rows of a gap between a new
  // interval and an old one get no span. Whether an edge moved, and which way, changes from
  // column to column with no pattern a branch predictor could learn, so the starts of the
  // rows next to both edges are written every column (rows outside the region have no start
  // that counts); only a move of more rows than that block, or rows leaving, take a branch.
  void Move(int32_t newFirst, int32_t newEnd, int32_t col) {
    constexpr int32_t kBlock = TRenderStages::TRowStarts::kRowPad;
    P.Starts.FillBlock(First - kBlock, col);
    P.Starts.FillBlock(End, col);
    for (int32_t r = newFirst; r < First - kBlock; ++r) P.Starts[r] = col;
    for (int32_t r = End + kBlock; r < newEnd; ++r) P.Starts[r] = col;
    for (int32_t r = First; r < newFirst; ++r) Emit(r, col);
    for (int32_t r = newEnd; r < End; ++r) Emit(r, col);
    First = newFirst;
    End = newEnd;
  }

  // The region meets a closed column: every pending span ends before it.
  void Close(int32_t col) {
    for (int32_t r = First; r < End; ++r) Emit(r, col);
    First = End;
  }

  // Draws the spans left so far; the run's end calls it.
  void DrawLeft() {
    if (LeftCount > 0) R.DrawLeftSpans(P.Plane, Left, LeftCount);
    LeftCount = 0;
  }
  // Draws the spans left so far, and from now on each one as its row leaves.
  void DrawLeftAtOnce() {
    DrawLeft();
    AtOnce = true;
  }

 private:
  // A row leaving the region ends its span, which most often has no pixels: the row entered
  // the region at this column. Without a listener the span waits in Left to be drawn with the
  // others of the run by DrawLeft, so that the plane's set-up is done once for all of them and
  // not in the filler's column loop. The spans of one region never share a pixel, nor do they
  // with the run's wall slices, so drawing them later leaves the picture as it is;
  // TFlatRegions::MarkInside deals with the spans of the two regions. A listener still sees
  // each span as the row leaves.
  void Emit(int32_t row, int32_t col) {
    const int32_t start = P.Starts[row], count = col - start;
    if (count <= 0) return;
    if (AtOnce) return R.PlaneSpan(P.Plane, start, row, static_cast<uint16_t>(count));
    Left[LeftCount++] = {start, row, count};
    if (LeftCount == kLeftSpans) DrawLeft();
  }

  static constexpr int32_t kLeftSpans = 64;
  TRenderStages& R;
  TRenderStages::TPendingSpans& P;
  int32_t First = 0, End = 0;
  bool Inside = false;
  bool AtOnce = R.Listener != nullptr;  // each span is drawn as its row leaves
  int32_t LeftCount = 0;
  TRenderStages::TLeftSpan Left[kLeftSpans];
};

// Both regions of one filler run, and the column steps that the two fillers have in common.
// `flags` are the run's DrawFlags, which the column loop hands in as a constant where it can.
class TFlatRegions {
 public:
  // The regions a run with `flags` moves take over the spans left pending by the run before
  // when they continue them: the same plane, from the column where that run ended. Otherwise
  // those are drawn first, and the regions start empty at the window edges of the run's first
  // column. The pending spans of a plane this run does not move wait for a run that moves it
  // while they lie outside every window, where nothing draws any more; otherwise they are
  // drawn first too, since this run may draw where they lie.
  TFlatRegions(TRenderStages& r, int32_t flags, int32_t firstCol) : R(r), Ceiling(r, r.PendingCeiling), Floor(r, r.PendingFloor) {
    Begin(r.PendingCeiling, flags & kDrawCeiling, r.CeilingPlane(), r.ClipTop[firstCol], firstCol);
    Begin(r.PendingFloor, flags & kDrawFloor, r.FloorPlane(), r.ClipBottom[firstCol], firstCol);
    if (flags & kDrawCeiling) Ceiling.Load();
    if (flags & kDrawFloor) Floor.Load();
    // Rows that an earlier run's edges the wrong way round left in both regions are pending in
    // both (see MarkInside), which marked both inside.
    if ((flags & kDrawCeiling) && (flags & kDrawFloor) && (r.PendingCeiling.Inside || r.PendingFloor.Inside))
      DrawLeftAtOnce();
    // A run that moves a region without moving the window's edge past it leaves its rows inside.
    if ((flags & kDrawCeiling) && !(flags & kClipTopDown)) Ceiling.MarkInside();
    if ((flags & kDrawFloor) && !(flags & kClipBottomUp)) Floor.MarkInside();
  }

  bool IsClosed(int32_t col) const { return R.ClipTop[col] >= R.ClipBottom[col]; }

  // A front filler's piece in an open column had its bottom row above its top one, so the
  // window's edge moved to the nearer of them and some rows of the regions it moved may stay
  // inside the window.
  //
  // The two regions then share the rows between the edges, and their spans there overlap: the
  // one drawn last shows. So the spans they have left are drawn now, and those they leave
  // from now on one by one as their rows leave, in the order that decides the picture. The
  // spans left before overlap none of the others, since up to this column no row lay in both
  // regions at once.
  void MarkInside(int32_t flags) {
    if (flags & kDrawCeiling) Ceiling.MarkInside();
    if (flags & kDrawFloor) Floor.MarkInside();
    if ((flags & kDrawCeiling) && (flags & kDrawFloor)) DrawLeftAtOnce();
  }

  void CloseColumn(int32_t flags, int32_t col) {
    if (flags & kDrawCeiling) Ceiling.Close(col);
    if (flags & kDrawFloor) Floor.Close(col);
  }

  // The edges of the piece in an open column (their rows from the lanes) clamped to its
  // window, with the ceiling area above them and the floor area below them moved into the
  // regions.
  TRows OpenColumn(int32_t flags, int32_t col, const TColumnLanes& lanes) {
    const int32_t clipTop = R.ClipTop[col], clipBottom = R.ClipBottom[col];
    TRows rows = lanes.Rows();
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

  // OpenColumn for a piece of no height, whose two edges are the same line: the row of that
  // line clamped to the window, with the ceiling area above it and the floor area below it
  // moved into the regions. Both rows OpenColumn gives lie at that row or past the window's
  // other edge, so a front filler's piece draws no slice there and its clip row is this row.
  int32_t EdgeColumn(int32_t flags, int32_t col, const TColumnLanes& lanes) {
    const int32_t clipTop = R.ClipTop[col], clipBottom = R.ClipBottom[col];
    int32_t row = lanes.Rows().Top;
    if (row < clipTop) row = clipTop;
    if (row > clipBottom) row = clipBottom;
    if (flags & kDrawCeiling) Ceiling.Move(clipTop, row, col);
    if (flags & kDrawFloor) Floor.Move(row, clipBottom, col);
    return row;
  }

  // The run ends before endCol; its spans stay pending up to there.
  void End(int32_t flags, int32_t endCol) {
    if (flags & kDrawCeiling) {
      Ceiling.DrawLeft();
      Ceiling.Store();
      R.PendingCeiling.EndCol = endCol;
    }
    if (flags & kDrawFloor) {
      Floor.DrawLeft();
      Floor.Store();
      R.PendingFloor.EndCol = endCol;
    }
  }

 private:
  void Begin(TRenderStages::TPendingSpans& p, bool moved, const TRenderStages::TFlatPlane& plane, int32_t row, int32_t firstCol) {
    if (!moved) {
      if (p.Inside) R.DrawPendingSpans(p);
      p.Inside = false;
      return;
    }
    if (p.EndCol == firstCol && p.Plane.Same(plane)) return;
    R.DrawPendingSpans(p);
    p.Plane = plane;
    p.First = p.End = row;
    p.Inside = false;
  }

  void DrawLeftAtOnce() {
    Ceiling.DrawLeftAtOnce();
    Floor.DrawLeftAtOnce();
  }

  TRenderStages& R;
  TSpanRegion Ceiling;
  TSpanRegion Floor;
};

// The column loop of both fillers over the centred columns [FromX, ToX). The set-up hands over
// the edges as heights above the horizon; they are turned into screen rows first, and step in
// TColumnLanes with the filler's own two values `own`. In each open column openColumn(flags,
// col, regions, lanes) moves the regions (TFlatRegions::OpenColumn or EdgeColumn) and does the
// filler's own work; every column, open or closed, then steps the lanes. The edges end up in
// the renderer's record. `flags` is DrawFlags, as a std::integral_constant for the values the
// set-ups use, so that each of those gets a loop of its own without the tests of the others;
// the edges are kept in locals meanwhile, since the span calls could change the record's.
template <class Flags, class OpenColumn>
void FillColumns(TRenderStages& r, int32_t FromX, int32_t ToX, Flags flags, TOwnLanes own, OpenColumn openColumn) {
  // In screen rows an edge that rises to the right moves up, hence the subtraction of its step.
  TColumnLanes lanes(Single(200.0 - r.TopY + r.Viewer.HorizonShift), r.TopStep,
                     Single(200.0 - r.BottomY + r.Viewer.HorizonShift), r.BottomStep, own.A, own.AStep, own.B, own.BStep);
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
        openColumn(flags, col, regions, lanes);
      lanes.Step();
    }
    regions.End(flags, endCol);
  }
  r.TopY = lanes.Top();
  r.BottomY = lanes.Bottom();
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
