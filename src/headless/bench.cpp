#include "bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <numeric>
#include <ostream>
#include <vector>


namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// The value below which the fraction q of the sorted values lie (q = 0.5: the median).
template <class T>
double Quantile(std::vector<T> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  if (q == 0.5) return n % 2 ? static_cast<double>(v[n / 2]) : (static_cast<double>(v[n / 2 - 1]) + v[n / 2]) / 2;
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(n)));
  return static_cast<double>(v[std::max<size_t>(rank, 1) - 1]);
}

constexpr int kTurnFrames = 128;  // Heading steps in a full turn
constexpr int kWalkFrames = 256;  // frames of one way of the walk
constexpr int kWalkStep = 2;      // level units per frame

// Viewer of frame i of the fixed path from `start`.
TViewer PathView(const TViewer& start, int64_t i) {
  TViewer v = start;
  if (i < kTurnFrames) {
    v.Heading = static_cast<uint8_t>(start.Heading + i);
    return v;
  }
  // Forward and back again, so that the path stays near the start however long it is.
  const int64_t t = (i - kTurnFrames) % (2 * kWalkFrames);
  const int64_t along = kWalkStep * (t < kWalkFrames ? t : 2 * kWalkFrames - t);
  const double angle = start.Heading * 3.14159265358979323846 / 64;
  v.X = static_cast<int32_t>(start.X + std::lround(along * std::sin(angle)));
  v.Y = static_cast<int32_t>(start.Y + std::lround(along * std::cos(angle)));
  return v;
}

// The cheapest frame imaginable: every pixel once through a texture and a shade row.
//
// Inlined into the bench, this loop's speed on a fast core moved by a tenth and more with
// where the linker happened to put it (0.102 ms in one build, 0.115 ms in the next, whose
// changes lay only in the renderer), and every ratio with it. A function of its own at a
// 64-byte boundary, with its loops aligned too (see the CMakeLists), runs the same in every
// build.
[[gnu::noinline, gnu::aligned(64)]] void FillBaseline(const TScene& scene, TDIB256& dib, int32_t pass) {
  const uint8_t* tex = scene.Assets.FlatTextures[static_cast<size_t>(scene.Level.Segs[0].FrontFloorTex)].get();
  for (int32_t y = 0; y < dib.Height(); ++y) {
    const uint8_t* shade = scene.Assets.LightTable.get() + ((y + pass) % kLightLevels) * 256;
    const uint8_t* texRow = tex + ((y + pass) & 63) * 64;
    uint8_t* dst = dib.Row(y);
    for (int32_t x = 0; x < dib.Width(); ++x) dst[x] = shade[texRow[x & 63]];
  }
}

// The fraction of the frame's pixels that the renderer leaves as they were: the frame is
// drawn over a buffer of all 0 and over one of all 255, and the pixels that differ are the
// ones nothing wrote.
double BackgroundFraction(TRenderer& renderer, TDIB256& dib, const TViewer& viewer) {
  const size_t size = static_cast<size_t>(dib.BufferSize());
  std::memset(dib.Bits(), 0, size);
  renderer.RenderView(viewer);
  const std::vector<uint8_t> over0(dib.Bits(), dib.Bits() + size);
  std::memset(dib.Bits(), 255, size);
  renderer.RenderView(viewer);
  size_t undrawn = 0;
  for (size_t i = 0; i < size; ++i) undrawn += over0[i] != dib.Bits()[i];
  return static_cast<double>(undrawn) / (static_cast<double>(dib.Width()) * dib.Height());
}

}  // namespace

void RunBenchmark(const TScene& scene, TRenderer& renderer, TDIB256& dib, int64_t frames, const TViewer& start,
                  const std::vector<TViewer>& views, std::ostream& out) {
  const auto viewOf = [&](int64_t i) {
    return views.empty() ? PathView(start, i) : views[static_cast<size_t>(i % static_cast<int64_t>(views.size()))];
  };

  // Frames and fills are timed in alternating blocks, so that a change in the machine's speed
  // during the run (a core's clock or a neighbour's load) reaches both: timed one after the
  // other, a run could see the frames slow and the baseline fast, or the other way round.
  constexpr int64_t kBlock = 16;
  const int64_t fills = std::max<int64_t>(frames, 100);
  std::vector<double> frameMs, fillMs;
  std::vector<int64_t> nodes, spriteColumns, midColumns;
  frameMs.reserve(static_cast<size_t>(frames));
  fillMs.reserve(static_cast<size_t>(fills));
  nodes.reserve(static_cast<size_t>(frames));
  // What the frames left in the buffer: each block of frames starts from it, as if no fill
  // had run in between, and it is put back once the baseline and the samples are done.
  std::vector<uint8_t> rendered(dib.Bits(), dib.Bits() + dib.BufferSize());
  for (int64_t block = 0; block < std::max(frames, fills); block += kBlock) {
    if (block < frames) std::copy(rendered.begin(), rendered.end(), dib.Bits());
    for (int64_t i = block; i < std::min(frames, block + kBlock); ++i) {
      const TViewer viewer = viewOf(i);
      const TClock::time_point t = TClock::now();
      renderer.RenderView(viewer);
      frameMs.push_back(MillisecondsSince(t));
      nodes.push_back(renderer.Stats.NodesEntered);
      spriteColumns.push_back(renderer.Stats.SpriteColumns);
      midColumns.push_back(renderer.Stats.MidColumns);
    }
    if (block < frames) rendered.assign(dib.Bits(), dib.Bits() + dib.BufferSize());
    for (int64_t i = block; i < std::min(fills, block + kBlock); ++i) {
      const TClock::time_point t = TClock::now();
      FillBaseline(scene, dib, static_cast<int32_t>(i));
      fillMs.push_back(MillisecondsSince(t));
    }
  }
  const double totalMs = std::accumulate(frameMs.begin(), frameMs.end(), 0.0);

  // Background of up to kSamples of the frames drawn, spread over them: the listed views that
  // were timed, or the path. Sampling every listed view would draw a long list twice over
  // however few frames were asked for.
  constexpr int64_t kSamples = 32;
  const int64_t distinct = views.empty() ? frames : std::min(frames, static_cast<int64_t>(views.size()));
  const int64_t samples = std::min(distinct, kSamples);
  int64_t mostlyBackground = 0;
  double backgroundSum = 0;
  for (int64_t k = 0; k < samples; ++k) {
    const double f = BackgroundFraction(renderer, dib, viewOf(k * distinct / samples));
    backgroundSum += f;
    mostlyBackground += f > 0.5;
  }

  std::copy(rendered.begin(), rendered.end(), dib.Bits());

  const double median = Quantile(frameMs, 0.5), baseline = Quantile(fillMs, 0.5);
  out << std::fixed << std::setprecision(4);
  out << "frames " << frames << (views.empty() ? " along the fixed path" : " over the listed views") << ", "
      << scene.Level.Segs.size() << " records\n";
  out << "ms per frame: median " << median << " p90 " << Quantile(frameMs, 0.9) << " max "
      << *std::max_element(frameMs.begin(), frameMs.end()) << "\n";
  out << std::setprecision(1) << "frames per second " << static_cast<double>(frames) * 1000.0 / totalMs << "\n";
  out << "nodes entered per frame: median " << Quantile(nodes, 0.5) << " max " << *std::max_element(nodes.begin(), nodes.end())
      << "\n";
  const auto columnsLine = [&](const char* what, const std::vector<int64_t>& columns, const std::string& note) {
    out << what << " columns per frame: median " << Quantile(columns, 0.5) << " max "
        << *std::max_element(columns.begin(), columns.end()) << note << "\n";
  };
  if (!scene.Things.empty()) columnsLine("sprite", spriteColumns, " (" + std::to_string(scene.Things.size()) + " things)");
  const auto mids = std::count_if(scene.Level.Segs.begin(), scene.Level.Segs.end(), [](const TSeg& s) { return HasMidTex(s); });
  if (mids > 0) columnsLine("middle-texture", midColumns, " (" + std::to_string(mids) + " records)");
  out << std::setprecision(4) << "fill baseline: median " << baseline << " ms per " << dib.Width() * dib.Height()
      << " pixels\n";
  out << std::setprecision(2) << "ratio frame/baseline " << median / baseline << "\n";
  out << std::setprecision(1) << "background: " << 100.0 * backgroundSum / static_cast<double>(samples)
      << "% of the pixels undrawn on average over " << samples << " sampled frames\n";
  if (mostlyBackground > 0)
    out << "warning: " << mostlyBackground << " of " << samples
        << " sampled frames are mostly background (more than half of the pixels undrawn);"
           " their times say little about the renderer\n";
}
