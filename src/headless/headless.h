#pragma once
// One headless run over a loaded level: the frames, files, benchmarks, walks, videos and map
// pictures that the render tool's options ask for, in the order the tool has always made them.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch.h"
#include "video.h"
#include "scene.h"
#include "viewer.h"

struct THeadlessJob {
  bool DumpLevel = false;
  std::vector<TViewer> Views;  // drawn in order, before the views file's
  std::string ViewsFile;
  std::string PngFile, RawFile;        // the final frame
  std::optional<int64_t> BenchFrames;  // 0: one a pass of the walk
  std::string MapFile;
  bool MapThings = false;  // the map picture marks the scene's things
  std::string PlayFile;
  TVideoOptions Video;
  TBatch Batch;           // rendered when a pattern is given
  // The batch's share to render: every ShardCount-th view from ShardIndex, its files named as
  // the whole batch names them.
  int64_t ShardIndex = 0, ShardCount = 1;
  bool Progress = false;  // a progress line on standard error during a batch
};

// Runs `job` on `scene`: the level dump, then the views file or the walk, the map picture,
// the video, and either the batch or the frames (drawn in order into one buffer, each pass of
// a walk on its own), the benchmark and the final frame's files. Prints reports to `out` and
// warnings to `warnings`. Throws std::runtime_error (or a subclass) whose message begins with
// the file concerned at the first failure; nothing after it is made. Two outputs that name one
// file (--png and --raw, say, or the two patterns for some view) raise std::invalid_argument
// before anything is written.
void RunHeadless(const TScene& scene, THeadlessJob job, std::ostream& out, std::ostream& warnings);
