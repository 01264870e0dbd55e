/*
 * Renders views into caller-supplied memory, singly or across threads. ForEachView starts workers
 * that each build their own TViewRenderer and draw view numbers from a shared atomic counter, so
 * the scene is the only drawing state they have in common. RenderViews builds on it by giving each
 * view its own slice of the output buffers.
 */
#include "view_render.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

TViewRenderer::TViewRenderer(const TScene& scene) : Scene_(scene), Renderer_(scene, Dib_) { MakeFrameBuffer(scene, Dib_); }

void TViewRenderer::Render(const TViewer& viewer, const TViewOutput& out) {
  std::memset(Dib_.Bits(), 0, static_cast<size_t>(Dib_.BufferSize()));
  std::optional<TFrameLayers> layers;
  if (out.Depth || out.Labels) {
    layers.emplace(Scene_, out.Depth, out.Labels);
    layers->Begin(viewer);
    Renderer_.Listener = &*layers;
  }
  Renderer_.RenderView(viewer);
  // `layers` dies with this call, so the renderer must not go on pointing at it.
  Renderer_.Listener = nullptr;
  if (layers) layers->EndWithWeapon();
  if (out.Frame)
    for (int32_t y = 0; y < kScreenHeight; ++y)
      std::memcpy(out.Frame + static_cast<size_t>(y) * kScreenWidth, Dib_.Row(y), kScreenWidth);
}

namespace {

struct TPool {
  std::atomic<size_t> Next{0}, Done{0};
  std::atomic<bool> Failed{false};
  std::mutex ErrorLock;
  std::exception_ptr Error;
};

void RunWorker(const TScene& scene, size_t count, const std::function<void(TViewRenderer&, size_t)>& render,
               TPool& pool) {
  try {
    TViewRenderer renderer(scene);
    // The increment hands each index to one thread only. Failed is read before an index is taken,
    // so views already under way finish but no more begin.
    for (size_t i; !pool.Failed && (i = pool.Next++) < count;) {
      render(renderer, i);
      ++pool.Done;
    }
  } catch (...) {
    const std::lock_guard<std::mutex> lock(pool.ErrorLock);
    if (!pool.Error) pool.Error = std::current_exception();
    pool.Failed = true;
  }
}

}  // namespace

void ForEachView(const TScene& scene, size_t count, int jobs, const std::function<void(TViewRenderer&, size_t)>& render,
                 const std::function<void(size_t done)>& waiting) {
  TPool pool;
  std::vector<std::thread> threads;
  // No more threads than views, and at least one: 8 jobs for 3 views start 3 threads, and 0 jobs
  // start 1.
  const size_t threadCount = std::min<size_t>(static_cast<size_t>(std::max(1, jobs)), std::max<size_t>(count, 1));
  for (size_t k = 0; k < threadCount; ++k)
    threads.emplace_back(RunWorker, std::cref(scene), count, std::cref(render), std::ref(pool));
  if (waiting) {
    while (pool.Done < count && !pool.Failed) {
      waiting(pool.Done);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  for (std::thread& t : threads) t.join();
  if (waiting) waiting(pool.Done);
  if (pool.Error) std::rethrow_exception(pool.Error);
}

void RenderViews(const TScene& scene, const std::vector<TViewer>& views, int jobs, const TViewOutput& out) {
  // View 2 starts at element 2 * kFramePixels, so threads write to separate ranges and need no
  // lock. A null buffer stays null.
  const auto at = [](auto* buffer, size_t i) { return buffer ? buffer + i * kFramePixels : nullptr; };
  ForEachView(scene, views.size(), jobs, [&](TViewRenderer& renderer, size_t i) {
    renderer.Render(views[i], {at(out.Frame, i), at(out.Depth, i), at(out.Labels, i)});
  });
}
