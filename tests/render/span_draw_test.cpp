// Flat spans and wall columns.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "render_fixture.h"

namespace render_test {
namespace {

class SpanDrawTest : public RenderFixture {
 protected:
  SpanDrawTest() {
    // Texel value = texture column (flats also show their row in the high bits).
    SetFlatTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(u + 64 * (v & 1)); });
    R->CeilingTexture = R->FloorTexture = Scene.Assets.FlatTextures[0].get();
    R->ShadeRow = Scene.Assets.LightTable.get() + 254 * 256;
    FillFrame(250);
  }
  void ShowLevels() { SetLightTable(Scene, [](int s, int) { return static_cast<uint8_t>(s); }); }
};

struct TLevelCase {
  bool ceiling;
  int32_t planeHeight;  // CeilAbove or FloorBelow
  int32_t shift;
  int32_t row;
  int expectedLevel;
};

TEST_F(SpanDrawTest, ShadeLevelOfARowFollowsThePlaneHeightRules) {
  ShowLevels();
  const TLevelCase cases[] = {
      {true, 0, 0, 200, 254},   // first: the row's cached steps must not answer before they exist
      {false, 0, 0, 200, 254},
      {true, 64, 0, 168, 254},  // 32 rows above the horizon: 256, lowered to 254
      {true, 64, 0, 184, 128},  // 16 rows above
      {true, 64, 0, 199, 8},    // 1 row above
      {true, 64, 0, 200, 0},    // the horizon row
      {true, 64, 10, 194, 128}, // the horizon moves with the shift
      {true, 1024, 0, 199, 0},  // 0.5: ties to even
      {true, 1024, 0, 197, 2},  // 1.5
      {true, 0, 0, 150, 254},   // ceiling level with the eye: full brightness
      {true, -10, 0, 150, 254}, // ceiling below the eye: full brightness on every row
      {true, -10, 0, 250, 254},
      {false, 64, 0, 232, 254},
      {false, 64, 0, 216, 128},
      {false, 64, 0, 200, 0},
      {false, 64, 0, 150, 0},   // rows above the horizon give negative levels, raised to 0
      {false, 0, 0, 300, 254},  // floor level with the eye: full brightness
      {false, -10, 0, 300, 0},  // floor above the eye: dark below the horizon
      {false, -10, 0, 199, 51}, // and computed above it: 512 / 10
  };
  for (const TLevelCase& c : cases) {
    R->CeilAbove = R->FloorBelow = c.planeHeight;
    R->Viewer.HorizonShift = c.shift;
    if (c.ceiling)
      R->CeilingSpan(100, c.row, 3);
    else
      R->FloorSpan(100, c.row, 3);
    EXPECT_EQ(Pixel(100, c.row), c.expectedLevel) << (c.ceiling ? "ceiling " : "floor ") << c.planeHeight << " row " << c.row;
    EXPECT_EQ(Pixel(102, c.row), c.expectedLevel);
    EXPECT_EQ(R->ShadeRow, Scene.Assets.LightTable.get() + c.expectedLevel * 256);
  }
}

TEST_F(SpanDrawTest, StepsRoundTiesToEvenAndWrapTo16Bits) {
  R->CeilAbove = 50;
  R->CeilCos = 5;    // / 2 rows = 2.5 -> 2
  R->CeilSin = -7;   // -3.5 -> -4
  R->CeilingSpan(0, 198, 1);
  EXPECT_EQ(R->SpanStepU, 2);
  EXPECT_EQ(R->SpanStepV, 65532);
  R->CeilCos = -5;   // -2.5 -> -2
  R->CeilingSpan(0, 198, 1);
  EXPECT_EQ(R->SpanStepU, 65534);
}

TEST_F(SpanDrawTest, FloorRunAtHeadingZeroStepsOnlyTheColumnFromTheViewerPosition) {
  // FloorBelow 32 seen 64 rows below the horizon: half a texel per pixel.
  R->FloorBelow = 32;
  R->FloorCos = 32 * 256;
  R->FloorSin = 0;
  R->PosX256 = 5 * 256;
  R->PosY256 = 7 * 256;
  R->FloorSpan(100, 264, 10);
  EXPECT_EQ(R->SpanStepU, 128);
  EXPECT_EQ(R->SpanStepV, 0);
  // Start at level X = 5 + (100 - 320) / 2 = -105; after the run 10 half texels further.
  const uint16_t start = static_cast<uint16_t>(5 * 256 - 220 * 128);
  EXPECT_EQ(R->SpanU, static_cast<uint16_t>(start + 10 * 128));
  // The row sees the floor 320 * 32 / 64 = 160 units ahead, along +Y at heading 0.
  EXPECT_EQ(R->SpanV, (7 + 160) * 256);
  // Texel column (-105 + i / 2) mod 64 on row 167 mod 64 = 39 (odd).
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Pixel(100 + i, 264), 64 + ((23 + i / 2) & 63)) << i;
}

// Rows above and below the screen all keep their steps in one shared entry of the cache: each
// must still get its own, whichever row was there before it.
TEST_F(SpanDrawTest, RowsOffTheScreenGetTheStepsOfTheirOwnDistance) {
  R->FloorBelow = 32;
  R->FloorCos = 10000;
  R->FloorSin = -20000;
  const struct {
    int32_t row;
    uint16_t stepU, stepV;  // Cos and Sin over the rows from the horizon, nearest, in 16 bits
  } cases[] = {
      {450, 40, 65456},   // 250 rows below: 40, -80
      {500, 33, 65469},   // 300: 33.3, -66.7
      {450, 40, 65456},   // again after another row
      {-30, 65493, 87},   // 230 rows above: -43.5 -> -43, 87
      {199, 55536, 20000},  // on the screen, 1 row above
      {-31, 65493, 87},   // 231: -43.3, 86.6 -> 87
  };
  for (const auto& c : cases) {
    R->FloorSpan(100, c.row, 4);
    EXPECT_EQ(R->SpanStepU, c.stepU) << "row " << c.row;
    EXPECT_EQ(R->SpanStepV, c.stepV) << "row " << c.row;
  }
}

TEST_F(SpanDrawTest, HorizonRowShowsTheTexelUnderTheViewer) {
  R->CeilAbove = 64;
  R->CeilCos = 12345;
  R->PosX256 = -1 * 256;  // level X -1: texel column 63
  R->PosY256 = 0;
  R->CeilingSpan(10, 200, 4);
  EXPECT_EQ(R->SpanStepU, 0);
  EXPECT_EQ(R->SpanStepV, 0);
  for (int x = 10; x < 14; ++x) EXPECT_EQ(Pixel(x, 200), 63);
}

TEST_F(SpanDrawTest, DrawSpanWrapsPositionsAndStepsVDownwards) {
  R->SpanTexture = Scene.Assets.FlatTextures[0].get();
  R->SpanU = 65280;  // level X -1
  R->SpanStepU = 256;
  R->SpanV = 256;    // row 1, then row 0
  R->SpanStepV = 256;
  R->DrawSpan(5, 7, 3);
  EXPECT_EQ(Pixel(5, 7), 63 + 64);
  EXPECT_EQ(Pixel(6, 7), 0);
  EXPECT_EQ(Pixel(7, 7), 1 + 64);  // V wrapped to 65280: row 63, odd
  EXPECT_EQ(R->SpanU, 512);
  EXPECT_EQ(R->SpanV, 65024);
}

TEST_F(SpanDrawTest, DrawSpanDropsPixelsOutsideTheBufferButStillAdvances) {
  R->SpanTexture = Scene.Assets.FlatTextures[0].get();
  R->SpanU = 0;
  R->SpanV = 0;
  R->SpanStepU = 256;
  R->SpanStepV = 0;
  R->DrawSpan(630, 20, 20);
  for (int x = 630; x < 640; ++x) EXPECT_EQ(Pixel(x, 20), x - 630);
  EXPECT_EQ(CountPixels(0, 19, 640, 22, 250), 640 * 3 - 10);
  EXPECT_EQ(R->SpanU, 20 * 256);
  R->DrawSpan(0, 400, 5);  // a row below the buffer
  EXPECT_EQ(R->SpanU, 25 * 256);
  R->DrawSpan(3, 3, 0);
  EXPECT_EQ(R->SpanU, 25 * 256);
  EXPECT_EQ(Pixel(3, 3), 250);
}

// The sky's byte at a pixel, worked out pixel by pixel: the panorama column the screen
// column's centre looks along (8 a heading step, 1024 to a turn) and the row 100 plus half the
// rows below the horizon, within the panorama.
uint8_t SkyPixelOf(const uint8_t* sky, const TViewer& v, int32_t x, int32_t y) {
  const double angle = std::atan((x + 0.5 - 320) / 320) * 1024 / (2 * std::numbers::pi);
  const int64_t column = (8 * int64_t{v.Heading} + static_cast<int64_t>(std::nearbyint(angle))) & 255;
  const int64_t row = std::clamp<int64_t>(100 + static_cast<int64_t>(std::floor((y - 200.0 - v.HorizonShift) / 2)), 0, 127);
  return sky[column * 128 + row];
}

class SkySpanTest : public SpanDrawTest {
 protected:
  SkySpanTest() {
    // Within a row every column has its own byte, and every row orders them differently.
    Scene.Assets.Sky.reset(new uint8_t[kSkyBytes]);
    for (int c = 0; c < kSkyWidth; ++c)
      for (int r = 0; r < kSkyHeight; ++r) Scene.Assets.Sky[c * kSkyHeight + r] = static_cast<uint8_t>(c ^ (r * 0x35));
    R->LevelChanged();
  }
  // Draws the span on a row of 250s and expects the sky on its pixels within the buffer and the
  // row's other pixels as they were, for every heading step of the panorama's 256 columns and
  // one beyond; then that it drew on no other row of the frame of 250s.
  void ExpectSkySpan(int32_t x, int32_t y, int32_t shift, uint16_t count) {
    uint8_t* row = Dib.Row(y);
    const size_t width = static_cast<size_t>(Dib.Width());
    std::vector<uint8_t> expected(width, 250);
    for (int heading = 0; heading <= 32; ++heading) {
      R->Viewer = {0, 0, 0, static_cast<uint8_t>(heading == 32 ? 255 : heading), shift};
      std::fill(row, row + width, 250);
      R->SkySpan(x, y, count);
      for (int32_t i = std::max(x, 0); i < std::min(x + int32_t{count}, Dib.Width()); ++i)
        expected[static_cast<size_t>(i)] = SkyPixelOf(Scene.Assets.Sky.get(), R->Viewer, i, y);
      ASSERT_EQ(std::vector<uint8_t>(row, row + width), expected)
          << "span " << x << " + " << count << " on row " << y << ", heading " << int{R->Viewer.Heading};
    }
    std::fill(row, row + width, 250);
    ASSERT_EQ(CountPixels(0, 0, Dib.Width(), 400, 250), Dib.Width() * 400);
  }
};

struct TSkySpanCase {
  int32_t x, y, shift;
  uint16_t count;
};

TEST_F(SkySpanTest, SpansAnywhereOnTheRowShowThePanoramaPixelByPixel) {
  const TSkySpanCase cases[] = {
      {0, 150, 0, 640},    // the whole row: the panorama's wrap is on it at every heading
      {0, 150, 0, 1},      // the first column alone, the last alone
      {639, 150, 0, 1},
      {620, 150, 0, 20},   // the last group, and beyond the buffer
      {630, 150, 0, 20},
      {-7, 150, 0, 12},    // starting left of the buffer
      {-20, 150, 0, 10},   // wholly outside it
      {640, 150, 0, 5},
      {100, 150, 0, 0},
      {17, 0, 0, 300},     // the top row shows the panorama's row 0
      {3, 399, 0, 633},    // the bottom row its row 127
      {33, 199, 0, 98},    // just above the horizon: row 99
      {33, 200, 0, 98},    // the horizon row: row 100
      {33, 200, -9, 98},   // the horizon moved with the shift
      {250, 251, 51, 77},
  };
  for (const TSkySpanCase& c : cases) ExpectSkySpan(c.x, c.y, c.shift, c.count);
  // Short spans starting and ending inside groups of 16 columns and across their edges.
  for (const int32_t x : {0, 1, 15, 16, 17, 30, 301, 315, 619, 620, 625})
    for (uint16_t count = 1; count <= 20; ++count) ExpectSkySpan(x, 120, 0, count);
}

TEST_F(SkySpanTest, NarrowerBufferDrawsTheSameColumnsAndClipsAtItsWidth) {
  Dib.SetWidth(600);  // a new buffer, not yet filled
  FillFrame(250);
  for (const TSkySpanCase& c : {TSkySpanCase{0, 150, 0, 640}, TSkySpanCase{590, 10, 0, 20}, TSkySpanCase{15, 300, 4, 3}})
    ExpectSkySpan(c.x, c.y, c.shift, c.count);
}

class WallColumnTest : public SpanDrawTest {
 protected:
  WallColumnTest() {
    SetWallTextures(Scene, [](int, int, int v) { return static_cast<uint8_t>(v); });
    R->TexColumn = Scene.Assets.WallTextures[0].get();
  }
};

TEST_F(WallColumnTest, DrawsDownwardsFromTheTopPixelAndClipsToTheBuffer) {
  R->DrawWallColumn(10, 50, 0, 256, 0);
  R->DrawWallColumn(10, 50, -4, 256, 0);
  EXPECT_EQ(CountPixels(0, 0, 640, 400, 250), 640 * 400);
  R->DrawWallColumn(10, 50, 1, 256, 5 * 256);
  EXPECT_EQ(Pixel(10, 50), 5);
  EXPECT_EQ(CountPixels(0, 0, 640, 400, 250), 640 * 400 - 1);

  R->DrawWallColumn(20, 398, 5, 256, 0);
  EXPECT_EQ(Pixel(20, 398), 0);
  EXPECT_EQ(Pixel(20, 399), 1);
  R->DrawWallColumn(30, -2, 5, 512, 32768);  // 32768 is texel row 0 again
  EXPECT_EQ(Pixel(30, 0), 4);
  EXPECT_EQ(Pixel(30, 2), 8);
  EXPECT_EQ(Pixel(30, 3), 250);
  R->DrawWallColumn(640, 0, 5, 256, 0);
  R->DrawWallColumn(-1, 0, 5, 256, 0);
  EXPECT_EQ(CountPixels(0, 0, 640, 400, 250), 640 * 400 - 6);
}

TEST_F(WallColumnTest, TexelRowsRepeatEvery128UnitsThroughThe16BitWrap) {
  R->DrawWallColumn(0, 0, 3, 0x7F00, 0x7F00);  // rows 127, 254 & 127 = 126, (0x17D00 & 0xFFFF) = 0x7D00
  EXPECT_EQ(Pixel(0, 0), 127);
  EXPECT_EQ(Pixel(0, 1), 126);
  EXPECT_EQ(Pixel(0, 2), 125);
}

// The drawers pixel by pixel through PutPixel, to compare the direct buffer writes with.
struct TPlainDrawers {
  TRenderStages& R;
  void Span(uint16_t X, uint16_t Y, uint16_t Count) {
    for (int i = 0; i < Count; ++i) {
      const int u = (R.SpanU >> 8) & 63, v = (R.SpanV >> 8) & 63;
      R.DIB->PutPixel(static_cast<uint16_t>(X + i), Y, R.ShadeRow[R.SpanTexture[v * 64 + u]]);
      R.SpanU = static_cast<uint16_t>(R.SpanU + R.SpanStepU);
      R.SpanV = static_cast<uint16_t>(R.SpanV - R.SpanStepV);
    }
  }
  void Column(int32_t X, int32_t Y, int32_t Count, uint16_t VStep, uint16_t V) {
    for (int32_t i = 0; i < Count; ++i) {
      R.DIB->PutPixel(X, static_cast<int32_t>(int64_t{Y} + i), R.ShadeRow[R.TexColumn[(V >> 8) & 127]]);
      V = static_cast<uint16_t>(V + VStep);
    }
  }
};

// A second frame of the fixture's size and colour, with stages of its own, for the drawers
// above to draw into.
struct TPlainFrame {
  TDIB256 Dib;
  std::unique_ptr<TRenderStages> R;
  explicit TPlainFrame(const TScene& scene) {
    Dib.SetWidth(640);
    Dib.SetHeight(400);
    std::memset(Dib.Bits(), 250, static_cast<size_t>(Dib.BufferSize()));  // as the fixture's frame
    R = std::make_unique<TRenderStages>(scene, Dib);
  }
};

TEST_F(WallColumnTest, DirectWritesMatchPixelByPixelDrawingAnywhere) {
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>((c * 3 + s) % 256); });
  SetWallTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(u * 7 + v); });
  TPlainFrame plainFrame(Scene);
  TDIB256& plainDib = plainFrame.Dib;
  TRenderStages& plain = *plainFrame.R;
  TPlainDrawers drawers{plain};
  std::mt19937 rng(99);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (int i = 0; i < 3000; ++i) {
    const uint8_t* shade = Scene.Assets.LightTable.get() + any(0, 254) * 256;
    R->ShadeRow = plain.ShadeRow = shade;
    R->SpanTexture = plain.SpanTexture = Scene.Assets.FlatTextures[static_cast<size_t>(any(0, 9))].get();
    R->TexColumn = plain.TexColumn = Scene.Assets.WallTextures[0].get() + any(0, 127) * 128;
    R->SpanU = plain.SpanU = static_cast<uint16_t>(any(0, 65535));
    R->SpanV = plain.SpanV = static_cast<uint16_t>(any(0, 65535));
    R->SpanStepU = plain.SpanStepU = static_cast<uint16_t>(any(0, 65535));
    R->SpanStepV = plain.SpanStepV = static_cast<uint16_t>(any(0, 65535));
    if (i % 2) {
      const auto x = static_cast<uint16_t>(any(0, 3) ? any(0, 700) : any(64000, 65535));
      const auto y = static_cast<uint16_t>(any(0, 3) ? any(0, 399) : any(0, 65535));
      const auto count = static_cast<uint16_t>(any(0, 3) ? any(0, 700) : any(0, 65535));
      R->DrawSpan(x, y, count);
      drawers.Span(x, y, count);
      ASSERT_EQ(R->SpanU, plain.SpanU);
      ASSERT_EQ(R->SpanV, plain.SpanV);
    } else {
      const int32_t x = any(-2, 641), y = any(0, 3) ? any(-500, 500) : any(INT32_MIN, INT32_MAX);
      const int32_t count = any(0, 3) ? any(-5, 900) : any(0, 200000);
      const auto vStep = static_cast<uint16_t>(any(0, 65535)), v = static_cast<uint16_t>(any(0, 65535));
      R->DrawWallColumn(x, y, count, vStep, v);
      drawers.Column(x, y, count, vStep, v);
    }
    ASSERT_EQ(0, std::memcmp(Dib.Bits(), plainDib.Bits(), static_cast<size_t>(Dib.BufferSize()))) << i;
  }
}

// Spans are drawn eight pixels at a time, the last group of a span by stores that may land on
// its last pixel more than once: spans of every length up to three groups, from places inside
// a group and up to the row's end, shaded and left as the texture is under full light, match
// pixel-by-pixel drawing and touch no pixel outside themselves.
TEST_F(SpanDrawTest, SpansOfEveryShortLengthMatchPixelByPixelDrawing) {
  // Full light leaves every colour as it is, so that both ways of drawing give the same bytes.
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>(s == 254 ? c : (c * 3 + s) % 256); });
  SetFlatTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(u * 7 + v * 13); });
  TPlainFrame plainFrame(Scene);
  TRenderStages& plain = *plainFrame.R;
  TPlainDrawers drawers{plain};
  R->CeilingTexture = plain.SpanTexture = Scene.Assets.FlatTextures[0].get();
  R->CeilingSameInFullLight = true;
  R->CeilAbove = -10;  // below the eye: full light on every row
  R->CeilCos = 1234.5f;
  R->CeilSin = -987.25f;
  for (const bool unshaded : {false, true})
    for (const uint16_t x : {0, 1, 5, 8, 301, 616, 620, 632, 639})
      for (uint16_t count = 0; count <= 24 && x + count <= 640; ++count) {
        const uint16_t y = static_cast<uint16_t>(100 + count);
        if (unshaded) {
          R->CeilingSpan(x, y, count);
          // The record holds the position past the span's end.
          plain.SpanStepU = R->SpanStepU;
          plain.SpanStepV = R->SpanStepV;
          plain.SpanU = static_cast<uint16_t>(R->SpanU - count * R->SpanStepU);
          plain.SpanV = static_cast<uint16_t>(R->SpanV + count * R->SpanStepV);
          plain.ShadeRow = Scene.Assets.LightTable.get() + 254 * 256;
        } else {
          R->SpanTexture = plain.SpanTexture;
          R->ShadeRow = plain.ShadeRow = Scene.Assets.LightTable.get() + (x % 200) * 256;
          R->SpanU = plain.SpanU = static_cast<uint16_t>(x * 977 + count * 131);
          R->SpanV = plain.SpanV = static_cast<uint16_t>(x * 613 + count * 89);
          R->SpanStepU = plain.SpanStepU = static_cast<uint16_t>(300 + 37 * count);
          R->SpanStepV = plain.SpanStepV = static_cast<uint16_t>(65000 - 53 * x);
          R->DrawSpan(x, y, count);
        }
        drawers.Span(x, y, count);
        ASSERT_EQ(0, std::memcmp(Dib.Bits(), plainFrame.Dib.Bits(), static_cast<size_t>(Dib.BufferSize())))
            << (unshaded ? "unshaded " : "shaded ") << x << " + " << count;
      }
}

// Slices of many columns queued together are drawn one after another by the unrolled loops:
// slices of every length, starting anywhere, in columns side by side and spread out, come out
// as one column at a time pixel by pixel.
TEST_F(WallColumnTest, QueuedColumnsMatchPixelByPixelDrawing) {
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>((c * 5 + s) % 256); });
  SetWallTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(u * 3 + v); });
  TPlainFrame plainFrame(Scene);
  TDIB256& plainDib = plainFrame.Dib;
  TRenderStages& plain = *plainFrame.R;
  TPlainDrawers drawers{plain};
  std::mt19937 rng(7);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (int round = 0; round < 40; ++round) {
    const int32_t slices = any(1, 70), spread = any(1, 8), firstColumn = any(0, 639 - (slices - 1) * spread);
    for (int32_t k = 0; k < slices; ++k) {
      const int32_t x = (firstColumn + k * spread) % 640;
      const int32_t y = any(0, 399), count = any(0, 3) ? any(1, 400 - y) : any(1, 5);
      R->ShadeRow = plain.ShadeRow = Scene.Assets.LightTable.get() + any(0, 254) * 256;
      R->TexColumn = plain.TexColumn = Scene.Assets.WallTextures[0].get() + any(0, 127) * 128;
      const auto vStep = static_cast<uint16_t>(any(0, 65535)), v = static_cast<uint16_t>(any(0, 65535));
      R->QueueWallColumn(x, y, count, vStep, v);
      drawers.Column(x, y, count, vStep, v);
    }
    R->DrawQueuedWallColumns();
    ASSERT_EQ(0, std::memcmp(Dib.Bits(), plainDib.Bits(), static_cast<size_t>(Dib.BufferSize()))) << round;
  }
}

// Neighbouring slices are drawn together on the rows they share: as pairs where they step
// through the texture alike, and by byte permutes, where the CPU has them, two or four side by
// side whatever their steps. Slices side by side that share many rows, few or none, with
// gaps, other steps and positions one unit off among them or a step that changes from column
// to column, shaded alike, each its own way, left as they are under full light or a mix, in
// the frame's own row length and in another, both ways, match pixel-by-pixel drawing.
TEST_F(WallColumnTest, NeighbouringSlicesDrawnTogetherMatchPixelByPixelDrawing) {
  // Full light leaves every colour as it is, so that both ways of drawing give the same bytes.
  SetLightTable(Scene, [](int s, int c) { return static_cast<uint8_t>(s == 254 ? c : (c * 5 + s) % 256); });
  SetWallTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(u * 3 + v); });
  TPlainFrame plainFrame(Scene);
  TDIB256& plainDib = plainFrame.Dib;
  TRenderStages& plain = *plainFrame.R;
  TPlainDrawers drawers{plain};
  R->WallSameInFullLight = true;
  std::mt19937 rng(11);
  auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  std::vector<bool> ways{false};
  if (TRenderStages::BytePermutesAvailable()) ways.push_back(true);
  for (const bool permutes : ways) {
    R->WallPermutes = permutes;
    for (const int32_t width : {640, 600}) {
      Dib.SetWidth(width);
      plainDib.SetWidth(width);
      FillFrame(250);
      std::memset(plainDib.Bits(), 250, static_cast<size_t>(plainDib.BufferSize()));
      for (int round = 0; round < 60; ++round) {
        // Every slice's position follows from one position at one row, as a wall's do.
        const auto vStep = static_cast<uint16_t>(any(0, 3) ? any(0, 600) : any(0, 65535));
        const int32_t baseRow = any(-100, 500), slices = any(1, 45);
        const auto base = static_cast<uint16_t>(any(0, 65535));
        // Most slices take the round's shade row, as a wall's neighbouring columns do.
        const int32_t roundLevel = any(0, 3) ? any(0, 253) : 254;
        // A wall seen at an angle: the step changes by the same amount every column.
        const int32_t slope = any(0, 2) ? 0 : any(-40, 40);
        for (int32_t k = 0, x = any(0, width - 1); k < slices && x < width; ++k, x += any(0, 7) ? 1 : 2) {
          const int32_t y = any(0, 3) ? any(0, 60) : any(0, 399);
          const int32_t count = any(0, 3) ? any(1, 400 - y) : any(1, std::min(20, 400 - y));
          const bool odd = any(0, 9) == 0;  // another step or a position one unit off
          const auto step = static_cast<uint16_t>((odd && any(0, 1) ? vStep + 1 : vStep) + slope * k);
          const auto v = static_cast<uint16_t>(base + (y - baseRow) * step + (odd ? 1 : 0));
          const int32_t level = any(0, 9) < 7 ? roundLevel : any(0, 1) ? 254 : any(0, 253);
          R->ShadeRow = plain.ShadeRow = Scene.Assets.LightTable.get() + level * 256;
          R->TexColumn = plain.TexColumn = Scene.Assets.WallTextures[0].get() + any(0, 127) * 128;
          R->QueueWallColumn(x, y, count, step, v);
          drawers.Column(x, y, count, step, v);
        }
        R->DrawQueuedWallColumns();
        ASSERT_EQ(0, std::memcmp(Dib.Bits(), plainDib.Bits(), static_cast<size_t>(Dib.BufferSize())))
            << permutes << " " << width << " " << round;
      }
    }
  }
}

}  // namespace
}  // namespace render_test
