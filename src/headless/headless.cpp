#include "headless.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "bench.h"
#include "dib256.h"
#include "frame_files.h"
#include "map_png.h"
#include "playback.h"
#include "renderer.h"
#include "views_file.h"

namespace {

void DumpLevel(const TWorld& w, std::ostream& out) {
  out << w.SegCount << ' ' << w.PlayerX << ' ' << w.PlayerY << ' ' << w.EyeZ << ' ' << static_cast<int>(w.Heading) << '\n';
  for (const TSeg& s : w.Segs) {
    for (int i = 0; i < kSegFieldCount; ++i) out << (i ? " " : "") << *SegField(s, i);
    out << '\n';
  }
}

// The view the map picture shows the viewer at: the last one drawn.
TViewer LastView(const TWorld& world, const THeadlessJob& job, const std::vector<TViewer>& listed) {
  if (!listed.empty()) return listed.back();
  if (!job.Views.empty()) return job.Views.back();
  return ViewerOf(world);
}

// Without a batch: the views drawn in order into one buffer (the start position when there are
// none), then the benchmark and the final frame's files.
void RenderFrames(const TWorld& world, const THeadlessJob& job, const std::vector<TViewer>& listed, std::ostream& out) {
  TDIB256 dib;
  MakeFrameBuffer(world, dib);
  TRenderer renderer(world, dib);
  TViewer last = ViewerOf(world);
  last.HorizonShift = 0;
  if (job.Views.empty() && listed.empty()) renderer.RenderView(last);
  // Without a benchmark the listed views are drawn in order after the --view ones. A walk's
  // passes are each drawn on their own, so its final frame is its last pass's.
  std::vector<TViewer> drawn = job.Views;
  if (!job.BenchFrames) drawn.insert(drawn.end(), job.PlayFile.empty() ? listed.begin() : listed.end() - 1, listed.end());
  for (const TViewer& v : drawn) {
    renderer.RenderView(v);
    last = v;
  }
  if (job.BenchFrames) RunBenchmark(world, renderer, dib, *job.BenchFrames, last, listed, out);
  if (!job.RawFile.empty()) WriteFrame(job.RawFile, TFrameFormat::Raw, dib);
  if (!job.PngFile.empty()) WriteFrame(job.PngFile, TFrameFormat::Png, dib);
}

}  // namespace

void RunHeadless(const TWorld& world, THeadlessJob job, std::ostream& out, std::ostream& warnings) {
  if (job.DumpLevel) {
    DumpLevel(world, out);
    out.flush();
  }
  std::vector<TViewer> listed;
  if (!job.ViewsFile.empty()) listed = ReadViewsFile(job.ViewsFile);
  TWalk walk;
  if (!job.PlayFile.empty()) {
    walk = LoadWalkFor(job.PlayFile, world, warnings);
    listed = walk.Passes;
    if (job.BenchFrames == 0) job.BenchFrames = static_cast<int64_t>(walk.Passes.size());
  }
  if (!job.MapFile.empty()) WriteLevelMapPng(job.MapFile, world, LastView(world, job, listed));
  if (!job.Video.File.empty()) {
    try {
      WriteVideo(world, walk, job.Video);
    } catch (const std::exception& e) {
      throw std::runtime_error(job.Video.File + ": " + e.what());
    }
  }
  if (!job.Batch.Png.Empty() || !job.Batch.Raw.Empty()) {
    std::vector<TViewer> views = job.Views;
    views.insert(views.end(), listed.begin(), listed.end());
    RenderBatch(world, views, job.Batch, job.Progress, out);
    return;
  }
  const bool render = !job.Views.empty() || !listed.empty() || !job.PngFile.empty() || !job.RawFile.empty() ||
                      job.BenchFrames;
  if (render) RenderFrames(world, job, listed, out);
}
