#pragma once
// Views rendered into memory: the frame's palette indices and, when asked, its depth and
// labels, one view at a time or many on several threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "dib256.h"
#include "frame_layers.h"
#include "renderer.h"
#include "viewer.h"
#include "scene.h"

inline constexpr size_t kFramePixels = size_t{kScreenWidth} * kScreenHeight;

// Where a view's results go, each kFramePixels long, top row first; nullptr for what is not
// wanted.
struct TViewOutput {
  uint8_t* Frame = nullptr;
  float* Depth = nullptr;
  int32_t* Labels = nullptr;
};

// A renderer with a frame buffer of its own over a shared, read-only scene.
class TViewRenderer {
 public:
  explicit TViewRenderer(const TScene& scene);
  TViewRenderer(const TViewRenderer&) = delete;
  TViewRenderer& operator=(const TViewRenderer&) = delete;

  // Draws the view into a buffer of zeros, so that the frame is the one a single --view of
  // the render tool gives, and copies what `out` asks for. Depth and labels come from the same
  // drawing pass; without them the renderer runs with no listener.
  void Render(const TViewer& viewer, const TViewOutput& out);
  // The frame buffer as the last Render left it.
  const TDIB256& Frame() const { return Dib_; }

 private:
  const TScene& Scene_;
  TDIB256 Dib_;
  TRenderer Renderer_;
};

// Calls `render(renderer, i)` for every i in [0, count) on `jobs` threads (at least one), each
// thread with its own TViewRenderer, the views handed out in order as threads come free.
// `waiting(done)`, when given, is called on the calling thread about ten times a second while
// the threads run. After the first exception no new view starts, and it is thrown again once
// every thread has stopped.
void ForEachView(const TScene& scene, size_t count, int jobs, const std::function<void(TViewRenderer&, size_t)>& render,
                 const std::function<void(size_t done)>& waiting = {});

// Renders views[i] into the i-th kFramePixels of each buffer of `out` that is given, on
// `jobs` threads; every view's results are those of TViewRenderer::Render alone.
void RenderViews(const TScene& scene, const std::vector<TViewer>& views, int jobs, const TViewOutput& out);
