// The front-face column filler: wall slices, region bookkeeping, clips and OpenColumns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render_fixture.h"

namespace render_test {
namespace {

// What the set-ups ask of the filler: a solid wall, an upper piece, a lower piece.
constexpr int32_t kSolid = kDrawFloor | kDrawCeiling | kClipBottomUp | kClipTopDown;
constexpr int32_t kUpper = kDrawCeiling | kClipTopDown;
constexpr int32_t kLower = kDrawFloor | kClipBottomUp;

class FillFrontTest : public RenderFixture {
 protected:
  FillFrontTest() {
    R->Viewer.EyeZ = 0;
    R->BeginFrame();
    R->Listener = &Recorder;
    R->WallTexture = Scene.Assets.WallTextures[0].get();
    R->FloorTexture = Scene.Assets.FlatTextures[0].get();
    R->CeilingTexture = Scene.Assets.FlatTextures[1].get();
    R->CeilAbove = 64;
    R->FloorBelow = 64;
    R->Det = 1;  // with Den 1: one level unit per pixel
    R->UStep = 0;
    R->DenStep = 0;
  }
  // Edges given as screen rows (horizon at 200), stepped by the given rows per column.
  void SetRows(float topRow, float bottomRow, float topRowStep = 0, float bottomRowStep = 0) {
    R->TopY = 200 - topRow;
    R->BottomY = 200 - bottomRow;
    R->TopStep = -topRowStep;
    R->BottomStep = -bottomRowStep;
  }
  // Fills screen columns [first, first + count).
  void Fill(int32_t first, int32_t count, int32_t flags, float num = 0, float den = 1) {
    R->DrawFlags = flags;
    R->FillFront(first - 320, first + count - 320, num, den);
  }
};

TEST_F(FillFrontTest, EmptyRunOnlyConvertsTheEdgesToRows) {
  R->Viewer.HorizonShift = 7;
  SetRows(100, 300);
  R->DrawFlags = kSolid;
  R->FillFront(5, 5, 0, 1);
  EXPECT_EQ(R->TopY, 107);
  EXPECT_EQ(R->BottomY, 307);
  SetRows(100, 300);
  R->FillFront(6, 5, 0, 1);
  EXPECT_EQ(R->TopY, 107);
  EXPECT_TRUE(Recorder.Calls.empty());
  EXPECT_EQ(R->OpenColumns, 640);
  EXPECT_EQ(R->ClipTop[325], 0);
  EXPECT_EQ(R->ClipBottom[325], 400);
}

TEST_F(FillFrontTest, RowsPendingOverTheWholeRunAreDrawnAsOneSpanEachAtTheFlush) {
  SetRows(100, 300);
  Fill(100, 40, kSolid);
  std::vector<TCall> expected;
  for (int c = 100; c < 140; ++c) expected.push_back({TCall::Wall, c, 100, 200});
  for (int r = 0; r < 100; ++r) expected.push_back({TCall::Ceiling, 100, r, 40});
  for (int r = 300; r < 400; ++r) expected.push_back({TCall::Floor, 100, r, 40});
  EXPECT_EQ(Recorder.Calls, expected);
  // The solid wall closed every column of the run.
  EXPECT_EQ(R->OpenColumns, 600);
  EXPECT_EQ(R->ClipTop[100], 300);
  EXPECT_EQ(R->ClipBottom[100], 100);
}

TEST_F(FillFrontTest, RowsLeavingTheRegionAreDrawnBeforeTheColumnsWall) {
  SetRows(100, 300, -2);  // the top edge rises two rows per column
  Fill(50, 3, kUpper);
  std::vector<TCall> expected = {{TCall::Wall, 50, 100, 200},
                                 {TCall::Ceiling, 50, 98, 1}, {TCall::Ceiling, 50, 99, 1}, {TCall::Wall, 51, 98, 202},
                                 {TCall::Ceiling, 50, 96, 2}, {TCall::Ceiling, 50, 97, 2}, {TCall::Wall, 52, 96, 204}};
  for (int r = 0; r < 96; ++r) expected.push_back({TCall::Ceiling, 50, r, 3});
  EXPECT_EQ(Recorder.Calls, expected);
  // Value 16 moved the top clips down to the bottom of the piece; the columns stay open.
  EXPECT_EQ(R->ClipTop[50], 300);
  EXPECT_EQ(R->ClipBottom[50], 400);
  EXPECT_EQ(R->OpenColumns, 640);
}

TEST_F(FillFrontTest, RowsEnteringTheRegionStartTheirSpanAtTheirColumn) {
  SetRows(100, 300, 2);  // the top edge falls two rows per column
  Fill(50, 3, kUpper);
  std::vector<TCall> expected;
  for (int r = 0; r < 100; ++r) expected.push_back({TCall::Ceiling, 50, r, 3});
  expected.push_back({TCall::Ceiling, 51, 100, 2});
  expected.push_back({TCall::Ceiling, 51, 101, 2});
  expected.push_back({TCall::Ceiling, 52, 102, 1});
  expected.push_back({TCall::Ceiling, 52, 103, 1});
  EXPECT_EQ(Recorder.OfKind(TCall::Ceiling), expected);
}

TEST_F(FillFrontTest, AClosedColumnEndsThePendingSpansAndTheRowsStartAgainAfterIt) {
  R->ClipTop[51] = R->ClipBottom[51] = 200;
  SetRows(100, 300);
  Fill(50, 3, kSolid);
  std::vector<TCall> expected = {{TCall::Wall, 50, 100, 200}};
  for (int r = 0; r < 100; ++r) expected.push_back({TCall::Ceiling, 50, r, 1});
  for (int r = 300; r < 400; ++r) expected.push_back({TCall::Floor, 50, r, 1});
  expected.push_back({TCall::Wall, 52, 100, 200});
  for (int r = 0; r < 100; ++r) expected.push_back({TCall::Ceiling, 52, r, 1});
  for (int r = 300; r < 400; ++r) expected.push_back({TCall::Floor, 52, r, 1});
  EXPECT_EQ(Recorder.Calls, expected);
  EXPECT_EQ(R->OpenColumns, 638);  // the column that was already closed is not counted
  EXPECT_EQ(R->ClipTop[51], 200);
}

// Without a listener the spans that rows leaving a region end are drawn later in the run, all
// together: runs whose edges move every column, runs that meet closed columns with hundreds of
// rows pending, a sky ceiling, and edges the wrong way round come out the same as when a
// listener watches, which sees each span drawn as its row leaves.
TEST_F(FillFrontTest, SpansLeftDuringARunAreDrawnAsWhenTheirRowsLeave) {
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>((c * 3 + s) % 256); });
  SetFlatTextures(Scene, [](int slot, int u, int v) { return static_cast<uint8_t>(slot * 31 + u * 7 + v * 13); });
  Scene.Assets.Sky.reset(new uint8_t[kSkyBytes]);
  for (int b = 0; b < kSkyBytes; ++b) Scene.Assets.Sky[b] = static_cast<uint8_t>(b * 11 + b / 97);
  R->LevelChanged();
  struct TCase {
    int32_t flags;
    float topRow, bottomRow, topStep, bottomStep;
    int32_t first, count;
    std::vector<int32_t> closed;  // columns closed before the run
    bool skyCeiling;
    size_t leastAtOnce;  // spans the listener sees one after another at least once
  };
  const TCase cases[] = {
      {kSolid, 100, 300, -3, 2.5f, 40, 60, {}, false, 2},
      {kSolid, 150, 250, 1.75f, -1.25f, 300, 90, {}, false, 2},
      {kSolid, 120, 260, 0, 0, 500, 20, {505, 506, 515}, false, 260},  // 120 + 140 rows at 505
      {kUpper, 180, 400, -2, 0, 0, 100, {50}, false, 80},          // 80 ceiling rows at column 50
      {kLower, 0, 220, 0, 1.5f, 200, 150, {260}, false, 90},       // 90 floor rows at column 260
      {kSolid, 140, 330, -0.5f, 0.75f, 100, 80, {130, 131}, true, 170},  // 125 sky rows, 48 floor rows
      // Edges the wrong way round, from the start and from column 425 on: ceiling and floor
      // share the rows between them, and the span drawn last shows.
      {kSolid, 250, 150, -1.5f, 2, 60, 70, {100}, false, 2},
      {kSolid, 150, 250, 2, -2, 400, 60, {}, false, 2},
      {kSolid, 150, 250, 2, -2, 400, 60, {}, true, 2},
  };
  for (const TCase& c : cases) {
    const auto draw = [&](TDrawListener* listener) {
      R->BeginFrame();
      R->Listener = listener;
      R->CeilingSky = c.skyCeiling;
      R->CeilCos = 1234.5f, R->CeilSin = -987.25f, R->FloorCos = -3210.75f, R->FloorSin = 456.5f;
      FillFrame(7);
      for (int32_t col : c.closed) R->ClipTop[col] = R->ClipBottom[col] = 200;
      SetRows(c.topRow, c.bottomRow, c.topStep, c.bottomStep);
      Fill(c.first, c.count, c.flags);
      return Frame();
    };
    TRecorder seen;
    const std::vector<uint8_t> watched = draw(&seen), unwatched = draw(nullptr);
    EXPECT_TRUE(watched == unwatched) << "run from " << c.first;
    EXPECT_NE(std::count(watched.begin(), watched.end(), 7), static_cast<std::ptrdiff_t>(watched.size()));
    size_t atOnce = 0, most = 0;
    for (const TCall& call : seen.Calls) {
      atOnce = call.Kind == TCall::Wall ? 0 : atOnce + 1;
      most = std::max(most, atOnce);
    }
    EXPECT_GE(most, c.leastAtOnce) << "run from " << c.first;
  }
}

// A run with its edges the wrong way round leaves rows pending in both regions; the next run
// goes on with both, and its rows leave the floor at its first column but the ceiling only
// later, one by one: the ceiling's spans, drawn last, show over the columns of the first run,
// with or without a listener.
TEST_F(FillFrontTest, RowsPendingInBothRegionsKeepTheOrderOfTheirSpansInTheNextRun) {
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>((c * 3 + s) % 256); });
  SetFlatTextures(Scene, [](int slot, int u, int v) { return static_cast<uint8_t>(slot * 31 + u * 7 + v * 13); });
  const auto draw = [&](TDrawListener* listener) {
    R->BeginFrame();
    R->Listener = listener;
    R->CeilCos = 1234.5f, R->CeilSin = -987.25f, R->FloorCos = -3210.75f, R->FloorSin = 456.5f;
    FillFrame(7);
    R->InFrame = true;
    SetRows(250, 150);
    Fill(100, 10, kSolid);
    SetRows(200, 250, -2);
    Fill(110, 40, kSolid);
    R->InFrame = false;
    Fill(150, 0, kSolid);  // draws the spans still pending
    return Frame();
  };
  TRecorder seen;
  const std::vector<uint8_t> watched = draw(&seen), unwatched = draw(nullptr);
  EXPECT_TRUE(watched == unwatched);
  // Row 180 shows the ceiling over the first run's columns: the floor left it at column 110.
  EXPECT_NE(std::find(seen.Calls.begin(), seen.Calls.end(), TCall{TCall::Floor, 100, 180, 10}), seen.Calls.end());
  EXPECT_NE(std::find(seen.Calls.begin(), seen.Calls.end(), TCall{TCall::Ceiling, 100, 180, 20}), seen.Calls.end());
}

TEST_F(FillFrontTest, RunOverClosedColumnsDrawsNothingButStepsTheEdges) {
  for (int c = 10; c < 20; ++c) R->ClipTop[c] = R->ClipBottom[c] = 150 + c;
  SetRows(100.25f, 300, 1.5f, -0.5f);
  Fill(10, 10, kSolid);
  EXPECT_TRUE(Recorder.Calls.empty());
  EXPECT_EQ(R->TopY, 100.25f + 15);
  EXPECT_EQ(R->BottomY, 295.0f);
  for (int c = 10; c < 20; ++c) EXPECT_EQ(R->ClipTop[c], 150 + c);
  EXPECT_EQ(R->OpenColumns, 640);
}

TEST_F(FillFrontTest, RunOverColumnsItsFillersClosedReturnsAtOnce) {
  SetRows(100, 300);
  Fill(10, 10, kSolid);  // a solid wall closes columns 10..19
  EXPECT_FALSE(R->AnyOpen(10, 19));
  EXPECT_TRUE(R->AnyOpen(9, 10));
  Recorder.Calls.clear();
  SetRows(50.25f, 350, 1.5f, -0.5f);
  Fill(10, 10, kSolid);
  EXPECT_TRUE(Recorder.Calls.empty());
  // The edges are converted to rows but not stepped: no later stage reads them.
  EXPECT_EQ(R->TopY, 50.25f);
  EXPECT_EQ(R->BottomY, 350.0f);
  EXPECT_EQ(R->OpenColumns, 630);
  // One open column at the end of the run is enough for the whole run to be stepped.
  SetRows(50.25f, 350, 1.5f, -0.5f);
  Fill(10, 11, kSolid);
  EXPECT_EQ(R->TopY, 50.25f + 16.5f);
  EXPECT_EQ(R->OpenColumns, 629);
}

TEST_F(FillFrontTest, SolidWallOverTheWholeWindowClosesTheColumnWithoutSpans) {
  R->ClipTop[200] = 20;
  R->ClipBottom[200] = 380;
  SetRows(-50, 450);
  Fill(200, 2, kSolid);
  EXPECT_EQ(Recorder.Calls, (std::vector<TCall>{{TCall::Wall, 200, 20, 360}, {TCall::Wall, 201, 0, 400}}));
  EXPECT_EQ(R->OpenColumns, 638);
  EXPECT_GE(R->ClipTop[200], R->ClipBottom[200]);
}

TEST_F(FillFrontTest, LowerWallWhoseTopIsBelowItsBottomLeavesTheRowsBetweenOpen) {
  SetRows(250, 200);
  Fill(300, 1, kLower);
  std::vector<TCall> expected;
  for (int r = 200; r < 400; ++r) expected.push_back({TCall::Floor, 300, r, 1});
  EXPECT_EQ(Recorder.Calls, expected);
  EXPECT_EQ(R->ClipTop[300], 0);
  EXPECT_EQ(R->ClipBottom[300], 250);
  EXPECT_EQ(R->OpenColumns, 640);
}

// A lower or upper piece whose two edges are one line (the floor or ceiling goes on at the
// same height behind the opening): no slice, its region up to the line and the window's edge
// moved to it, clamped to the window.
TEST_F(FillFrontTest, APieceOfNoHeightMovesItsRegionAndTheWindowEdgeToItsLine) {
  struct TCase {
    const char* what;
    int32_t flags;
    float row;
    int32_t top, bottom;  // the window afterwards
    int32_t open;         // OpenColumns afterwards
  };
  const TCase cases[] = {{"lower, inside the window", kLower, 250, 100, 250, 640},
                         {"lower, above the window", kLower, 50, 100, 100, 639},
                         {"lower, below the window", kLower, 350, 100, 300, 640},
                         {"upper, inside the window", kUpper, 150, 150, 300, 640},
                         {"upper, below the window", kUpper, 350, 300, 300, 639},
                         {"upper, above the window", kUpper, 50, 100, 300, 640}};
  for (const TCase& c : cases) {
    R->BeginFrame();
    Recorder.Calls.clear();
    R->ClipTop[60] = 100;
    R->ClipBottom[60] = 300;
    SetRows(c.row, c.row);
    Fill(60, 1, c.flags);
    EXPECT_EQ(R->ClipTop[60], c.top) << c.what;
    EXPECT_EQ(R->ClipBottom[60], c.bottom) << c.what;
    EXPECT_EQ(R->OpenColumns, c.open) << c.what;
    EXPECT_EQ(R->AnyOpen(60, 60), c.open == 640) << c.what;
    std::vector<TCall> expected;
    if (c.flags == kLower)
      for (int r = c.bottom; r < 300; ++r) expected.push_back({TCall::Floor, 60, r, 1});
    else
      for (int r = 100; r < c.top; ++r) expected.push_back({TCall::Ceiling, 60, r, 1});
    EXPECT_EQ(Recorder.Calls, expected) << c.what;
  }
}

TEST_F(FillFrontTest, AColumnClosedByTheLowerPassIsSkippedByTheUpperPassAndCountedOnce) {
  SetRows(-10, 500);  // the lower wall covers the whole window
  Fill(400, 5, kLower);
  EXPECT_EQ(R->OpenColumns, 635);
  Recorder.Calls.clear();
  SetRows(-100, 50);
  Fill(400, 5, kUpper);
  EXPECT_TRUE(Recorder.Calls.empty());
  EXPECT_EQ(R->OpenColumns, 635);
}

TEST_F(FillFrontTest, WallSliceStartsAtTheTextureRowOfItsTopPixel) {
  // TopRow 100, VStep 256, SegTexY 0, EyeZ 50: VTop = -38400 mod 65536 = 0x6A00, row 106.
  SetWallTextures(Scene, [](int, int, int v) { return static_cast<uint8_t>(v); });
  R->Viewer.EyeZ = 50;
  R->SegTexY = 0;
  SetRows(100, 300);
  Fill(10, 1, kSolid);
  EXPECT_EQ(Pixel(10, 100), 106);
  EXPECT_EQ(Pixel(10, 101), 107);
  EXPECT_EQ(Pixel(10, 121), 127);
  EXPECT_EQ(Pixel(10, 122), 0);
  // SegTexY shifts the rows the other way; the horizon shift moves the slice, not its texture.
  R->Viewer.HorizonShift = -40;
  R->SegTexY = 3;
  SetRows(60, 300);
  Fill(11, 1, kSolid);
  EXPECT_EQ(Pixel(11, 20), 63);  // row 20 sees height 190 + 3: -193 mod 128
}

struct TSliceCase {
  float det, num;
  int32_t segTexX;
  int expectedLevel, expectedColumn;
};

TEST_F(FillFrontTest, ShadeLevelAndTextureColumnOfASliceRoundTiesToEven) {
  const TSliceCase cases[] = {
      {4, 0, 0, 128, 0},        // PixelSize 4
      {2, 130.5f, 0, 254, 2},   // 256 lowered to 254; 130.5 -> 130, mod 128
      {1024, 1.5f, 0, 0, 2},    // 0.5 -> 0
      {256, 0, 0, 2, 0},
      {-3, 0, 0, 0, 0},         // negative size: level 0
      {1, 2.5f, 126, 254, 0},   // (2 + 126) mod 128
      {1, -1, 0, 254, 127},
  };
  for (const TSliceCase& c : cases) {
    R->SegTexX = c.segTexX;
    R->Det = c.det;
    SetLightTable(Scene, [](int s, int) { return static_cast<uint8_t>(s); });
    SetRows(100, 300);
    Fill(20, 1, kUpper, c.num, 1);
    EXPECT_EQ(Pixel(20, 150), c.expectedLevel) << c.det;
    SetLightTable(Scene, [](int, int t) { return static_cast<uint8_t>(t); });
    R->BeginFrame();
    SetRows(100, 300);
    Fill(20, 1, kUpper, c.num, 1);
    EXPECT_EQ(Pixel(20, 150), c.expectedColumn) << c.num;
    R->BeginFrame();
  }
}

}  // namespace
}  // namespace render_test
