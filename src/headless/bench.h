#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "renderer.h"
#include "views_file.h"
#include "scene.h"

// Renders `frames` frames and prints the median, 90th percentile and maximum time per frame,
// the nodes the walk entered, a fill baseline measured in the same run and the ratio of the
// two. The frames follow `views` round-robin when it is not empty, otherwise a fixed path
// from `start` (a full turn in place, then walking forward and back along the start heading).
// Warns when sampled frames (up to 32 of the frames drawn, each drawn twice more for it) are
// mostly background, since their times say little about the renderer. Leaves the last frame
// in the buffer.
void RunBenchmark(const TScene& scene, TRenderer& renderer, TDIB256& dib, int64_t frames, const TViewer& start,
                  const std::vector<TViewer>& views, std::ostream& out);
