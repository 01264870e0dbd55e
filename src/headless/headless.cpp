#include "headless.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "bench.h"
#include "dib256.h"
#include "frame_files.h"
#include "map_png.h"
#include "playback.h"
#include "renderer.h"
#include "views_file.h"

namespace {

void DumpLevel(const TLevel& level, std::ostream& out) {
  const TViewer& start = level.Start;
  out << level.Segs.size() << ' ' << start.X << ' ' << start.Y << ' ' << start.EyeZ << ' ' << static_cast<int>(start.Heading)
      << '\n';
  for (const TSeg& s : level.Segs) {
    for (int i = 0; i < kSegFieldCount; ++i) out << (i ? " " : "") << *SegField(s, i);
    out << '\n';
  }
}

// The view the map picture shows the viewer at: the last one drawn.
TViewer LastView(const TScene& scene, const THeadlessJob& job, const std::vector<TViewer>& listed) {
  if (!listed.empty()) return listed.back();
  if (!job.Views.empty()) return job.Views.back();
  return scene.Level.Start;
}

// Without a batch: the views drawn in order into one buffer (the start position when there are
// none), then the benchmark and the final frame's files.
void RenderFrames(const TScene& scene, const THeadlessJob& job, const std::vector<TViewer>& listed, std::ostream& out) {
  TDIB256 dib;
  MakeFrameBuffer(scene, dib);
  TRenderer renderer(scene, dib);
  TViewer last = scene.Level.Start;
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
  if (job.BenchFrames) RunBenchmark(scene, renderer, dib, *job.BenchFrames, last, listed, out);
  if (!job.RawFile.empty()) WriteFrame(job.RawFile, TFrameFormat::Raw, dib);
  if (!job.PngFile.empty()) WriteFrame(job.PngFile, TFrameFormat::Png, dib, job.Batch.PngLevel);
}

// Two outputs of one run that name the same file would leave only the one written last, without
// a word; refused before anything is written.
void RefuseSharedOutputs(const THeadlessJob& job, size_t views) {
  const std::pair<const char*, std::string> files[] = {
      {"--png", job.PngFile}, {"--raw", job.RawFile}, {"--map", job.MapFile}, {"--video", job.Video.File}};
  const auto normal = [](const std::string& name) { return std::filesystem::path(name).lexically_normal(); };
  for (size_t a = 0; a < std::size(files); ++a)
    for (size_t b = a + 1; b < std::size(files); ++b)
      if (!files[a].second.empty() && !files[b].second.empty() && normal(files[a].second) == normal(files[b].second))
        throw std::invalid_argument(std::string(files[a].first) + " and " + files[b].first + " both name " +
                                    files[a].second + ": give them different names");
  const std::string shared = SharedFrameName(job.Batch, views);
  if (!shared.empty())
    throw std::invalid_argument("--png-pattern and --raw-pattern both name " + shared + ": give them different names");
}

}  // namespace

void RunHeadless(const TScene& scene, THeadlessJob job, std::ostream& out, std::ostream& warnings) {
  if (job.DumpLevel) {
    DumpLevel(scene.Level, out);
    out.flush();
  }
  std::vector<TViewer> listed;
  if (!job.ViewsFile.empty()) listed = ReadViewsFile(job.ViewsFile);
  TWalk walk;
  if (!job.PlayFile.empty()) {
    walk = LoadWalkFor(job.PlayFile, scene, warnings);
    listed = walk.Passes;
    if (job.BenchFrames == 0) job.BenchFrames = static_cast<int64_t>(walk.Passes.size());
  }
  RefuseSharedOutputs(job, job.Views.size() + listed.size());
  if (!job.MapFile.empty())
    WriteLevelMapPng(job.MapFile, scene.Level, LastView(scene, job, listed), job.MapThings ? &scene.Things : nullptr);
  if (!job.Video.File.empty()) {
    try {
      WriteVideo(scene, walk, job.Video);
    } catch (const std::exception& e) {
      throw std::runtime_error(job.Video.File + ": " + e.what());
    }
  }
  if (!job.Batch.Png.Empty() || !job.Batch.Raw.Empty()) {
    std::vector<TViewer> views = job.Views;
    views.insert(views.end(), listed.begin(), listed.end());
    if (job.ShardCount > 1) {
      job.Batch.Numbers = ShardPlaces(views.size(), job.ShardIndex, job.ShardCount);
      std::vector<TViewer> share;
      for (const int64_t place : job.Batch.Numbers) share.push_back(views[static_cast<size_t>(place)]);
      views = std::move(share);
    }
    RenderBatch(scene, views, job.Batch, job.Progress, out);
    return;
  }
  const bool render = !job.Views.empty() || !listed.empty() || !job.PngFile.empty() || !job.RawFile.empty() ||
                      job.BenchFrames;
  if (render) RenderFrames(scene, job, listed, out);
}
