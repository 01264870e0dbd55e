/*
 * Checks an 8-bit picture with a palette: its buffer layout, resizing, colours and drawing. Each
 * test starts from a new 320x200 object and compares sizes and raw bytes with values worked out by
 * hand. A change of width or height replaces the buffer with a zeroed one at once, except between
 * BeginLoading and Loaded, where it waits for the final size. Colours likewise take two steps,
 * SetColor and then ApplyPalette. Drawing is observed through a device context that records its
 * calls.
 */
#include "dib256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Covers the padding bytes too. With no buffer the range is empty and the result is true, so the
// zero-size test checks Bits() itself.
bool AllZero(const TDIB256& d) {
  return std::all_of(d.Bits(), d.Bits() + d.BufferSize(), [](uint8_t b) { return b == 0; });
}

TEST(TDIB256, NewObjectIs320x200AndZero) {
  TDIB256 d;
  EXPECT_EQ(d.Width(), 320);
  EXPECT_EQ(d.Height(), 200);
  EXPECT_EQ(d.MaxY(), 199);
  EXPECT_EQ(d.RowBytes(), 320);
  EXPECT_EQ(d.BufferSize(), 64000);
  ASSERT_NE(d.Bits(), nullptr);
  EXPECT_TRUE(AllZero(d));
  EXPECT_EQ(d.DIBInfo().bmiHeader.biWidth, 320);
  EXPECT_EQ(d.DIBInfo().bmiHeader.biHeight, 200);
  EXPECT_EQ(d.DIBInfo().bmiHeader.biClrUsed, 256u);
  // The colour table holds palette indices rather than colours, so entry i is i.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(d.DIBInfo().bmiColors[i], i);
}

TEST(TDIB256, WidthThenHeightEachMakeAZeroedBuffer) {
  TDIB256 d;
  // Without a pixel set before each resize, AllZero could not tell a cleared buffer from one
  // carried over.
  d.PutPixel(0, 0, 7);
  d.SetWidth(640);
  EXPECT_EQ(d.BufferSize(), 128000);
  EXPECT_TRUE(AllZero(d));
  d.PutPixel(3, 3, 9);
  d.SetHeight(400);
  EXPECT_EQ(d.BufferSize(), 256000);
  EXPECT_EQ(d.MaxY(), 399);
  EXPECT_EQ(d.DIBInfo().bmiHeader.biHeight, 400);
  EXPECT_TRUE(AllZero(d));
}

TEST(TDIB256, SettingTheCurrentSizeKeepsPixels) {
  TDIB256 d;
  d.PutPixel(10, 20, 33);
  const uint8_t* before = d.Bits();
  d.SetWidth(320);
  d.SetHeight(200);
  EXPECT_EQ(d.Bits(), before);
  // Rows are stored bottom-up: y = 20 is row 179 in memory, so the pixel is at 179 * 320 + 10 =
  // 57290.
  EXPECT_EQ(d.Bits()[(199 - 20) * 320 + 10], 33);
}

TEST(TDIB256, RowsAreBottomUpWithPaddedRows) {
  TDIB256 d;
  d.SetWidth(321);
  d.SetHeight(2);
  // Rows are padded to a multiple of 4 bytes: 321 becomes 324, and two rows take 648.
  EXPECT_EQ(d.RowBytes(), 324);
  EXPECT_EQ(d.BufferSize(), 648);
  d.PutPixel(320, 0, 5);
  d.PutPixel(0, 1, 6);
  std::vector<uint8_t> expected(648, 0);
  // The top row comes second in memory, so x = 320 lands at 324 + 320 = 644, with three padding
  // bytes after it.
  expected[644] = 5;
  expected[0] = 6;
  EXPECT_EQ(std::vector<uint8_t>(d.Bits(), d.Bits() + 648), expected);
  // Row addresses and the step down agree with where the pixels went.
  EXPECT_EQ(d.Row(0), d.Bits() + 324);
  EXPECT_EQ(d.Row(1), d.Bits());
  EXPECT_EQ(d.Row(0) + d.DownStep(), d.Row(1));
  EXPECT_EQ(d.Row(0)[320], 5);
  EXPECT_EQ(d.Row(1)[0], 6);
}

TEST(TDIB256, PutPixelOutsideIsDropped) {
  TDIB256 d;
  // Unchecked, (-1, 0) would land at 199 * 320 - 1 = 63679, the last pixel of the row below, while
  // (320, 0) would land at 64000, just past the buffer.
  const int cases[][2] = {{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {INT32_MIN, 5}, {5, INT32_MAX}};
  for (auto& c : cases) d.PutPixel(c[0], c[1], 1);
  EXPECT_TRUE(AllZero(d));
}

TEST(TDIB256, ZeroSizeHasNoBufferAndDropsPixels) {
  TDIB256 d;
  d.SetWidth(0);
  EXPECT_EQ(d.Bits(), nullptr);
  EXPECT_EQ(d.BufferSize(), 0);
  EXPECT_EQ(d.RowBytes(), 0);
  d.PutPixel(0, 0, 1);
  d.SetWidth(8);
  d.SetHeight(0);
  EXPECT_EQ(d.Bits(), nullptr);
  EXPECT_EQ(d.BufferSize(), 0);
  // The row size follows the width alone, so it stays 8 with no rows.
  EXPECT_EQ(d.RowBytes(), 8);
  d.PutPixel(0, 0, 1);
  d.SetHeight(3);
  EXPECT_EQ(d.BufferSize(), 24);
  EXPECT_TRUE(AllZero(d));
}

TEST(TDIB256, RefusesNegativeAndTooWideSizes) {
  TDIB256 d;
  EXPECT_THROW(d.SetWidth(-1), std::invalid_argument);
  EXPECT_THROW(d.SetHeight(-5), std::invalid_argument);
  // 65533 would pad to 65536 bytes a row; 65532 is a multiple of 4 already and is accepted below.
  // A refused size leaves the object as it was.
  EXPECT_THROW(d.SetWidth(65533), std::invalid_argument);
  EXPECT_EQ(d.Width(), 320);
  EXPECT_EQ(d.Height(), 200);
  EXPECT_NE(d.Bits(), nullptr);
  d.SetWidth(65532);
  EXPECT_EQ(d.RowBytes(), 65532);
}

TEST(TDIB256, SetColorChangesOnlyTheLogicalPaletteUntilApplied) {
  TDIB256 d;
  const TPaletteEntry before = d.PaletteHandle().Entries[5];
  // Red is the lowest byte, then green, then blue; the top byte, 0xAB, does not reach peFlags.
  d.SetColor(5, 0xAB302010u);
  const TPaletteEntry& e = d.LogicalPalette().palPalEntry[5];
  EXPECT_EQ(e.peRed, 0x10);
  EXPECT_EQ(e.peGreen, 0x20);
  EXPECT_EQ(e.peBlue, 0x30);
  EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(d.PaletteHandle().Entries[5].peRed, before.peRed);
  d.ApplyPalette();
  EXPECT_EQ(d.PaletteHandle().Entries[5].peRed, 0x10);
  EXPECT_EQ(d.PaletteHandle().Entries[5].peBlue, 0x30);
  EXPECT_THROW(d.SetColor(256, 0), std::out_of_range);
}

TEST(TDIB256, LoadingReallocatesOnceForTheFinalSize) {
  TDIB256 d;
  const uint8_t* first = d.Bits();
  d.BeginLoading();
  d.SetWidth(100);
  d.SetHeight(50);
  EXPECT_EQ(d.Bits(), first);  // no reallocation while loading
  EXPECT_EQ(d.BufferSize(), 64000);
  // MaxY follows the new height at once, so until Loaded it does not describe the buffer still
  // held.
  EXPECT_EQ(d.MaxY(), 49);
  d.Loaded();
  EXPECT_FALSE(d.IsLoading());
  EXPECT_EQ(d.RowBytes(), 100);
  EXPECT_EQ(d.BufferSize(), 5000);
  EXPECT_TRUE(AllZero(d));
}

struct TRecordingDC : TDeviceContext {
  std::vector<std::string> calls;
  const TPaletteObject* selected = nullptr;
  int32_t x = 0, y = 0, w = -1, h = -1;
  void SelectPalette(const TPaletteObject* p) override { calls.push_back("select"); selected = p; }
  void RealizePalette() override { calls.push_back("realize"); }
  void SetDIBitsToDevice(int32_t x_, int32_t y_, int32_t w_, int32_t h_, const uint8_t*, int32_t,
                         const TDIBInfo&) override {
    calls.push_back("blit");
    x = x_, y = y_, w = w_, h = h_;
  }
};

TEST(TDIB256, DrawSelectsRealizesThenCopiesTheWholePicture) {
  TDIB256 d;
  TRecordingDC dc;
  d.Draw(dc, -106, 41);
  // The order matters because the colour table refers to the palette, which must be in place
  // before the copy.
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"select", "realize", "blit"}));
  EXPECT_EQ(dc.selected, &d.PaletteHandle());
  EXPECT_EQ(dc.x, -106);
  EXPECT_EQ(dc.y, 41);
  EXPECT_EQ(dc.w, 320);
  EXPECT_EQ(dc.h, 200);
  d.SetHeight(0);
  d.Draw(dc, 0, 0);
  // h was 200 after the first draw, so 0 shows that an empty picture is still passed on to the
  // device.
  EXPECT_EQ(dc.h, 0);
}

}  // namespace
