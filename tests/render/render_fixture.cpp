/*
 * Fills a scene with generated textures and wall records, and turns the renderer's output into
 * values a test can compare. The fixture's constructor sizes the frame buffer and fills the
 * assets, then builds the renderer over both; a test goes on with SetSegs and SetViewer, draws,
 * and reads the frame back through Pixel, Frame or CountPixels. Recorded calls are filtered or
 * split into single pixels in copies, so the recorded order itself stays untouched.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace render_test {

void SetLightTable(TScene& w, const std::function<uint8_t(int, int)>& f) {
  // Filled in place, so that pointers into it stay valid.
  if (!w.Assets.LightTable) w.Assets.LightTable.reset(new uint8_t[kLightTableBytes]);
  for (int s = 0; s < kLightLevels; ++s)
    for (int c = 0; c < 256; ++c) w.Assets.LightTable[static_cast<size_t>(s * 256 + c)] = f(s, c);
}

// Wall texels lie column by column: (u, v) is byte u * 128 + v, so (2, 5) is byte 261. A slot that
// already has a buffer keeps it, and pointers to it stay valid.
void SetWallTextures(TScene& w, const std::function<uint8_t(int, int, int)>& f) {
  for (int n = 0; n < kTextureSlots; ++n) {
    if (!w.Assets.WallTextures[n]) w.Assets.WallTextures[n].reset(new uint8_t[kWallTextureBytes]);
    for (int u = 0; u < 128; ++u)
      for (int v = 0; v < 128; ++v) w.Assets.WallTextures[n][static_cast<size_t>(u * 128 + v)] = f(n, u, v);
  }
}

// Flats lie row by row instead: (u, v) is byte v * 64 + u, so (2, 5) is byte 322.
void SetFlatTextures(TScene& w, const std::function<uint8_t(int, int, int)>& f) {
  for (int n = 0; n < kTextureSlots; ++n) {
    if (!w.Assets.FlatTextures[n]) w.Assets.FlatTextures[n].reset(new uint8_t[kFlatTextureBytes]);
    for (int v = 0; v < 64; ++v)
      for (int u = 0; u < 64; ++u) w.Assets.FlatTextures[n][static_cast<size_t>(v * 64 + u)] = f(n, u, v);
  }
}

TSeg MakeSeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frontFloor, int32_t backFloor,
             int32_t backCeiling, int32_t frontCeiling) {
  TSeg s{};
  s.X1 = x1;
  s.Y1 = y1;
  s.X2 = x2;
  s.Y2 = y2;
  s.FrontFloor = frontFloor;
  s.BackFloor = backFloor;
  s.BackCeiling = backCeiling;
  s.FrontCeiling = frontCeiling;
  // As the loader computes it, from 32-bit differences; lengths it would refuse are capped.
  const double dx = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(x2) - static_cast<uint32_t>(x1)));
  const double dy = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(y2) - static_cast<uint32_t>(y1)));
  // The cap keeps the cast in range: two differences of 2^31 give a root of about 3.04e9, more
  // than an int32_t holds. Ends 10 apart on both axes give 14.14, stored as 14.
  s.Length = static_cast<int32_t>(std::min(std::nearbyint(std::sqrt(dx * dx + dy * dy)), 2147483647.0));
  return s;
}

std::string ToString(const TCall& c) {
  // Indexed by TKind, so the names must keep the order of its enumerators.
  static const char* names[] = {"Ceiling", "Floor", "Wall", "FrontFace", "BackFace"};
  std::ostringstream os;
  os << names[c.Kind] << "(" << c.X << ", " << c.Y << ", " << c.Count << ")";
  return os.str();
}

std::vector<TCall> TRecorder::OfKind(TCall::TKind k) const {
  std::vector<TCall> out;
  for (const TCall& c : Calls)
    if (c.Kind == k) out.push_back(c);
  return out;
}

std::vector<TCall> TRecorder::WithoutSpans() const {
  std::vector<TCall> out;
  for (const TCall& c : Calls)
    if (c.Kind != TCall::Ceiling && c.Kind != TCall::Floor) out.push_back(c);
  return out;
}

std::vector<TCall> TRecorder::SpanPixels() const {
  std::vector<TCall> out;
  for (const TCall& c : Calls)
    if (c.Kind == TCall::Ceiling || c.Kind == TCall::Floor)
      for (int32_t i = 0; i < c.Count; ++i) out.push_back({c.Kind, c.X + i, c.Y, 1});
  // Sorted by kind, row and column. Duplicates are kept, so a pixel drawn twice still shows as two
  // entries.
  std::sort(out.begin(), out.end(), [](const TCall& a, const TCall& b) {
    return std::tie(a.Kind, a.Y, a.X) < std::tie(b.Kind, b.Y, b.X);
  });
  return out;
}

RenderFixture::RenderFixture() {
  Dib.SetWidth(640);
  Dib.SetHeight(400);
  SetLightTable(Scene, [](int, int c) { return static_cast<uint8_t>(c); });
  SetWallTextures(Scene, [](int, int u, int) { return static_cast<uint8_t>(u); });
  // Value c names row c / 3 and column c % 3 modulo 3; the largest is 63 * 3 + 2 = 191, so no
  // value wraps.
  SetFlatTextures(Scene, [](int, int u, int v) { return static_cast<uint8_t>(v * 3 + u % 3); });
  Renderer = std::make_unique<TRenderer>(Scene, Dib);
  R = &StagesOf(*Renderer);
}

void RenderFixture::SetSegs(std::vector<TSeg> segs) {
  Scene.Level.Segs = std::move(segs);
  // Must follow the assignment, which replaces the records the renderer has been working on.
  R->LevelChanged();
}

void RenderFixture::SetViewer(int32_t x, int32_t y, int32_t eyeZ, uint8_t heading, int32_t shift) {
  Viewer = {x, y, eyeZ, heading, shift};
  R->Viewer = Viewer;
}

uint8_t RenderFixture::Pixel(int32_t x, int32_t y) const {
  return Dib.Row(y)[x];
}

void RenderFixture::FillFrame(uint8_t c) {
  for (int32_t i = 0; i < Dib.BufferSize(); ++i) Dib.Bits()[i] = c;
}

std::vector<uint8_t> RenderFixture::Frame() const {
  std::vector<uint8_t> out;
  out.reserve(640 * 400);
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < 640; ++x) out.push_back(Pixel(x, y));
  return out;
}

int RenderFixture::CountPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) const {
  int n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) n += Pixel(x, y) == c;
  return n;
}

}  // namespace render_test
