// Frame set-up, the weapon overlay and what a frame leaves alone.
#include <cmath>

#include "render_fixture.h"

namespace render_test {
namespace {

class FrameTest : public RenderFixture {};

TEST_F(FrameTest, HeadingZeroIsExactAndAxisHeadingsLookAlongTheAxes) {
  R->Viewer.Heading = 0;
  R->BeginFrame();
  EXPECT_EQ(R->CosA, 1.0f);
  EXPECT_EQ(R->SinA, 0.0f);

  struct TCase {
    uint8_t heading;
    float cos, sin;
  };
  for (const TCase& c : {TCase{32, 0, 1}, TCase{64, -1, 0}, TCase{96, 0, -1}, TCase{128, 1, 0}, TCase{16, 0.70710677f, 0.70710677f}}) {
    R->Viewer.Heading = c.heading;
    R->BeginFrame();
    EXPECT_NEAR(R->CosA, c.cos, 1e-6) << int(c.heading);
    EXPECT_NEAR(R->SinA, c.sin, 1e-6) << int(c.heading);
  }
  R->Viewer.Heading = 127;
  R->BeginFrame();
  const float cos127 = R->CosA, sin127 = R->SinA;
  R->Viewer.Heading = 255;
  R->BeginFrame();
  EXPECT_NEAR(R->CosA, cos127, 1e-6);
  EXPECT_NEAR(R->SinA, sin127, 1e-6);
}

TEST_F(FrameTest, BeginFrameResetsClipsAndCountAndWrapsTheShiftedPosition) {
  for (int i = 0; i < 640; ++i) {
    R->ClipTop[i] = 300;
    R->ClipBottom[i] = 5;
  }
  R->OpenColumns = 3;
  R->Viewer.X = 3;
  R->Viewer.Y = 0x01000001;  // shifted left by 8 in 32 bits only the low 1 survives
  R->BeginFrame();
  EXPECT_EQ(R->OpenColumns, 640);
  for (int i = 0; i < 640; ++i) {
    ASSERT_EQ(R->ClipTop[i], 0) << i;
    ASSERT_EQ(R->ClipBottom[i], 400) << i;
  }
  EXPECT_EQ(R->PosX256, 768.0f);
  EXPECT_EQ(R->PosY256, 256.0f);
  R->Viewer.X = -1;
  R->BeginFrame();
  EXPECT_EQ(R->PosX256, -256.0f);
}

TEST_F(FrameTest, WeaponImageRowsBecomeScreenColumnsAndValue255IsTransparent) {
  for (int j = 0; j < 79; ++j)
    for (int i = 0; i < 60; ++i)
      Scene.Assets.GunImage[static_cast<size_t>(j * 60 + i)] = (i + j) % 7 == 0 ? 255 : static_cast<uint8_t>((j * 3 + i) % 200);
  Scene.Assets.GunImage[0] = 0;  // colour 0 is drawn like any other
  FillFrame(222);
  R->DrawGun();
  for (int j = 0; j < 79; ++j)
    for (int i = 0; i < 60; ++i) {
      const uint8_t b = Scene.Assets.GunImage[static_cast<size_t>(j * 60 + i)];
      ASSERT_EQ(Pixel(281 + j, 340 + i), b == 255 ? 222 : b) << j << "," << i;
    }
  // Nothing outside the 79 x 60 block.
  EXPECT_EQ(CountPixels(0, 0, 640, 340, 222), 640 * 340);
  EXPECT_EQ(CountPixels(0, 340, 281, 400, 222), 281 * 60);
  EXPECT_EQ(CountPixels(360, 340, 640, 400, 222), 280 * 60);
}

// The overlay is drawn from runs of its opaque pixels, made from the image the scene holds
// when it is drawn: each image in turn shows as it is, whatever the one before it was, runs
// that reach the image's edges included.
TEST_F(FrameTest, TheWeaponShowsTheImageTheSceneHoldsWhenItIsDrawn) {
  const struct {
    const char* Name;
    uint8_t (*Pixel)(int j, int i);  // column j, row i
  } images[] = {
      {"pattern", [](int j, int i) -> uint8_t { return (i * 5 + j) % 9 < 4 ? 255 : static_cast<uint8_t>(j + i); }},
      {"all transparent", [](int, int) -> uint8_t { return 255; }},
      {"all opaque", [](int j, int i) -> uint8_t { return static_cast<uint8_t>((j * 7 + i) % 255); }},
      {"first and last columns", [](int j, int i) -> uint8_t { return j == 0 || j == 78 ? static_cast<uint8_t>(i) : 255; }},
      {"single pixels", [](int j, int i) -> uint8_t { return (j + i) % 2 ? 255 : 17; }},
  };
  for (const auto& image : images) {
    for (int j = 0; j < 79; ++j)
      for (int i = 0; i < 60; ++i) Scene.Assets.GunImage[static_cast<size_t>(j * 60 + i)] = image.Pixel(j, i);
    FillFrame(222);
    R->DrawGun();
    for (int j = 0; j < 79; ++j)
      for (int i = 0; i < 60; ++i) {
        const uint8_t b = image.Pixel(j, i);
        ASSERT_EQ(Pixel(281 + j, 340 + i), b == 255 ? 222 : b) << image.Name << " " << j << "," << i;
      }
    EXPECT_EQ(CountPixels(0, 0, 640, 340, 222), 640 * 340) << image.Name;
    EXPECT_EQ(CountPixels(0, 340, 281, 400, 222), 281 * 60) << image.Name;
    EXPECT_EQ(CountPixels(360, 340, 640, 400, 222), 280 * 60) << image.Name;
  }
}

TEST_F(FrameTest, PixelsNoSegmentReachesKeepThePreviousFrame) {
  // One solid wall straight ahead covers the centred columns -32..31 only.
  SetSegs({MakeSeg(-10, 100, 10, 100, 0, 0, 0, 64)});
  SetViewer(0, 0, 32, 0);
  Scene.Assets.GunImage.fill(255);
  FillFrame(250);
  R->RenderView(Viewer);
  EXPECT_EQ(CountPixels(0, 0, 288, 400, 250), 288 * 400);
  EXPECT_EQ(CountPixels(352, 0, 640, 400, 250), 288 * 400);
  EXPECT_EQ(CountPixels(288, 0, 352, 400, 250), 0);
  // The next frame from a position where the wall is off-screen draws nothing at all.
  SetViewer(0, 0, 32, 64);
  R->RenderView(Viewer);
  EXPECT_EQ(CountPixels(288, 0, 352, 400, 250), 0);
  EXPECT_EQ(CountPixels(0, 0, 288, 400, 250), 288 * 400);
}

// The window's mouse loop moves by the sine and cosine that the frame it shows used: the
// frame hands them back, exact at the axes and the float of the long double value elsewhere.
TEST_F(FrameTest, TheFrameGivesTheSineAndCosineOfItsHeading) {
  SetSegs({MakeSeg(-10, 100, 10, 100, 0, 0, 0, 64)});
  const struct {
    uint8_t Heading;
    float Sin, Cos;
  } cases[] = {
      {0, 0.0f, 1.0f},
      {32, 1.0f, static_cast<float>(std::cos(3.14159265358979323846264338327950288L / 2))},
      {20, static_cast<float>(std::sin(2 * 20 * 3.14159265358979323846264338327950288L / 128)),
       static_cast<float>(std::cos(2 * 20 * 3.14159265358979323846264338327950288L / 128))},
      {200, static_cast<float>(std::sin(2 * 200 * 3.14159265358979323846264338327950288L / 128)),
       static_cast<float>(std::cos(2 * 200 * 3.14159265358979323846264338327950288L / 128))},
  };
  for (const auto& c : cases) {
    const TFrameResult frame = R->RenderView({0, 0, 32, c.Heading, 0});
    EXPECT_EQ(frame.Sin, c.Sin) << int(c.Heading);
    EXPECT_EQ(frame.Cos, c.Cos) << int(c.Heading);
  }
  EXPECT_NEAR(R->RenderView({0, 0, 32, 20, 0}).Sin, 0.83147f, 1e-5f);
}

}  // namespace
}  // namespace render_test
