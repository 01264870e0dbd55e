// The back-face column filler: floor and ceiling around an opening, clips narrowed to it.
#include "render_fixture.h"

namespace render_test {
namespace {

class FillBackTest : public RenderFixture {
 protected:
  FillBackTest() {
    R->BeginFrame();
    R->Listener = &Recorder;
    R->FloorTexture = Scene.Assets.FlatTextures[0].get();
    R->CeilingTexture = Scene.Assets.FlatTextures[1].get();
    R->CeilAbove = 64;
    R->FloorBelow = 64;
    R->DrawFlags = kDrawFloor | kDrawCeiling | kClipBottomUp | kClipTopDown;
    FillFrame(250);
  }
  void SetRows(float topRow, float bottomRow, float topRowStep = 0, float bottomRowStep = 0) {
    R->TopY = 200 - topRow;
    R->BottomY = 200 - bottomRow;
    R->TopStep = -topRowStep;
    R->BottomStep = -bottomRowStep;
  }
  void Fill(int32_t first, int32_t count) { R->FillBack(first - 320, first + count - 320); }
  std::vector<TCall> Spans(TCall::TKind kind, int32_t x, int32_t firstRow, int32_t endRow, int32_t count) {
    std::vector<TCall> out;
    for (int32_t r = firstRow; r < endRow; ++r) out.push_back({kind, x, r, count});
    return out;
  }
};

TEST_F(FillBackTest, OpeningInsideTheWindowBecomesTheWindow) {
  SetRows(100, 300);
  Fill(10, 2);
  std::vector<TCall> expected = Spans(TCall::Ceiling, 10, 0, 100, 2);
  const std::vector<TCall> floor = Spans(TCall::Floor, 10, 300, 400, 2);
  expected.insert(expected.end(), floor.begin(), floor.end());
  EXPECT_EQ(Recorder.Calls, expected);
  EXPECT_EQ(R->ClipTop[10], 100);
  EXPECT_EQ(R->ClipBottom[11], 300);
  EXPECT_EQ(R->OpenColumns, 640);
  EXPECT_EQ(CountPixels(10, 100, 12, 300, 250), 2 * 200);  // no wall behind an opening
  EXPECT_EQ(CountPixels(10, 0, 12, 100, 250), 0);
}

TEST_F(FillBackTest, OpeningAboveTheWindowClosesTheColumnWithoutCountingIt) {
  R->ClipTop[20] = 150;
  SetRows(50, 100);
  Fill(20, 1);
  EXPECT_EQ(Recorder.Calls, Spans(TCall::Floor, 20, 150, 400, 1));
  EXPECT_GE(R->ClipTop[20], R->ClipBottom[20]);
  EXPECT_EQ(R->OpenColumns, 640);
}

TEST_F(FillBackTest, RowLeavingTheFloorForTheCeilingKeepsItsFloorSpan) {
  // Column 30: ceiling rows 0..99, floor 200..399. Column 31: the opening drops to rows
  // 250..259, so rows 200..249 leave the floor and enter the ceiling at the same column.
  SetRows(100, 200, 150, 60);
  Fill(30, 2);
  const std::vector<TCall> floor = Recorder.OfKind(TCall::Floor);
  const std::vector<TCall> leaving = Spans(TCall::Floor, 30, 200, 260, 1);
  ASSERT_GE(floor.size(), leaving.size());
  EXPECT_EQ(std::vector<TCall>(floor.begin(), floor.begin() + 60), leaving);
  // Only the openings are left undrawn: rows 100..199 of column 30, 250..259 of column 31.
  EXPECT_EQ(CountPixels(30, 0, 31, 400, 250), 100);
  EXPECT_EQ(CountPixels(30, 100, 31, 200, 250), 100);
  EXPECT_EQ(CountPixels(31, 0, 32, 400, 250), 10);
  EXPECT_EQ(CountPixels(31, 250, 32, 260, 250), 10);
}

TEST_F(FillBackTest, EmptyCeilingMovedPastPendingFloorRowsKeepsTheirFloorSpans) {
  // Column 40 has its full window, column 41 only rows 300..399. The ceiling region of
  // column 41 is empty at row 300; moving it there passes the pending floor rows 200..299.
  R->ClipTop[41] = 300;
  SetRows(10, 200);
  Fill(40, 2);
  const std::vector<TCall> floor = Recorder.OfKind(TCall::Floor);
  const std::vector<TCall> leaving = Spans(TCall::Floor, 40, 200, 300, 1);
  ASSERT_GE(floor.size(), leaving.size());
  EXPECT_EQ(std::vector<TCall>(floor.begin(), floor.begin() + 100), leaving);
  EXPECT_EQ(CountPixels(40, 0, 41, 400, 250), 190);  // the opening rows 10..199
  EXPECT_EQ(CountPixels(41, 0, 42, 400, 250), 300);  // rows above its window are not drawn
}

TEST_F(FillBackTest, RunOverClosedColumnsDrawsNothingButStepsTheEdges) {
  for (int c = 0; c < 4; ++c) R->ClipTop[c] = R->ClipBottom[c] = 7;
  SetRows(100, 300, 1, 2);
  Fill(0, 4);
  EXPECT_TRUE(Recorder.Calls.empty());
  EXPECT_EQ(R->TopY, 104);
  EXPECT_EQ(R->BottomY, 308);
  EXPECT_EQ(R->ClipTop[0], 7);
  EXPECT_EQ(R->ClipBottom[0], 7);
  R->FillBack(3, 3);
  EXPECT_TRUE(Recorder.Calls.empty());
}

}  // namespace
}  // namespace render_test
