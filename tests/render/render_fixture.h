#pragma once
// A hand-built world and a 640 x 400 frame buffer for renderer tests. Textures and the light
// table are synthetic so that a pixel tells which texel and which shade level drew it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dib256.h"
#include "renderer.h"
#include "scene.h"

namespace render_test {

// Light table whose row s maps colour c to f(s, c).
void SetLightTable(TScene& w, const std::function<uint8_t(int s, int c)>& f);
// Every wall texture slot gets texel (u, v) = f(slot, u, v); every flat slot texel (u, v) = g.
void SetWallTextures(TScene& w, const std::function<uint8_t(int slot, int u, int v)>& f);
void SetFlatTextures(TScene& w, const std::function<uint8_t(int slot, int u, int v)>& f);

// A record with the given ends, heights (floor, back floor, back ceiling, ceiling) and slots.
TSeg MakeSeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frontFloor, int32_t backFloor,
             int32_t backCeiling, int32_t frontCeiling);

// Records every drawing call.
struct TCall {
  enum TKind { Ceiling, Floor, Wall, FrontFace, BackFace } Kind;
  int32_t X, Y, Count;
  bool operator==(const TCall&) const = default;
};
std::string ToString(const TCall& c);
inline void PrintTo(const TCall& c, std::ostream* os) { *os << ToString(c); }

class TRecorder : public TDrawListener {
 public:
  std::vector<TCall> Calls;
  void Span(bool ceiling, int32_t X, int32_t Y, uint16_t Count) override {
    Calls.push_back({ceiling ? TCall::Ceiling : TCall::Floor, X, Y, Count});
  }
  void WallColumn(int32_t X, int32_t Y, int32_t Count, uint16_t, uint16_t) override {
    Calls.push_back({TCall::Wall, X, Y, Count});
  }
  void Segment(bool front, int32_t Index) override {
    Calls.push_back({front ? TCall::FrontFace : TCall::BackFace, Index, 0, 0});
  }
  std::vector<TCall> OfKind(TCall::TKind k) const;
  // The calls other than spans, in order.
  std::vector<TCall> WithoutSpans() const;
  // Every pixel of the spans as a span of its own, sorted: what the spans drew, however they
  // were cut.
  std::vector<TCall> SpanPixels() const;
};

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture();

  // Sets the level and makes every slot and the light table exist.
  void SetSegs(std::vector<TSeg> segs);
  // The fixture's viewer, for RenderView and the reference renderer, and the renderer's own
  // for stages called one by one.
  void SetViewer(int32_t x, int32_t y, int32_t eyeZ, uint8_t heading, int32_t shift = 0);

  uint8_t Pixel(int32_t x, int32_t y) const;
  void FillFrame(uint8_t c);
  // Screen pixels in top-row-first order.
  std::vector<uint8_t> Frame() const;
  // Number of pixels in the given rectangle (x0 <= x < x1, y0 <= y < y1) equal to c.
  int CountPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) const;

  TScene Scene;
  TViewer Viewer;
  TDIB256 Dib;
  std::unique_ptr<TRenderer> Renderer;
  TRenderStages* R = nullptr;  // the renderer's stages, which the stage tests call one by one
  TRecorder Recorder;
};

}  // namespace render_test
