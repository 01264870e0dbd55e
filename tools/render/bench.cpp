/*
 * Times the renderer over a path that depends only on the start position and the frame number, so
 * runs with equal settings draw the same views. RunBenchmark first times each rendered frame, then
 * a plain fill of the same buffer, and prints the ratio of the two medians, which depends less on
 * the machine's speed than milliseconds do. The fills overwrite the picture, so the last frame is
 * rendered once more at the end. The world's viewer is moved along the way and stays at the last
 * position.
 */
#include "bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Takes a copy, so the caller's order survives the sorting. An even count gives the mean of the
// middle two: 1, 2, 4, 9 gives 3. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr int kTurnFrames = 128;  // Heading steps in a full turn
constexpr int kWalkFrames = 256;  // frames of one way of the walk
constexpr int kWalkStep = 2;      // level units per frame

// Viewer of frame i of the path.
void PlacePathViewer(TWorld& w, const TWorld& start, int64_t i) {
  w.PlayerX = start.PlayerX;
  w.PlayerY = start.PlayerY;
  w.Heading = start.Heading;
  if (i < kTurnFrames) {
    // The cast wraps at 256, which is two full turns, so the direction stays right: 200 + 100
    // becomes 44.
    w.Heading = static_cast<uint8_t>(start.Heading + i);
    return;
  }
  // Forward and back again, so that the path stays near the start however long it is.
  const int64_t t = (i - kTurnFrames) % (2 * kWalkFrames);
  // Rises, then falls: t = 255 gives 510 units, 256 gives 512 and 257 gives 510 again.
  const int64_t along = kWalkStep * (t < kWalkFrames ? t : 2 * kWalkFrames - t);
  // 64 steps are half a turn, so heading 32 is a quarter turn and points along positive X.
  const double angle = start.Heading * 3.14159265358979323846 / 64;
  w.PlayerX = static_cast<int32_t>(start.PlayerX + std::lround(along * std::sin(angle)));
  w.PlayerY = static_cast<int32_t>(start.PlayerY + std::lround(along * std::cos(angle)));
}

// The cheapest frame imaginable: every pixel once through a texture and a shade row.
void FillBaseline(const TWorld& w, TDIB256& dib, int32_t pass) {
  // Needs a world with at least one record.
  const uint8_t* tex = w.FlatTextures[static_cast<size_t>(w.Segs[0].FrontFloorTex)].get();
  for (int32_t y = 0; y < dib.Height(); ++y) {
    const uint8_t* shade = w.LightTable.get() + ((y + pass) % kLightLevels) * 256;
    const uint8_t* texRow = tex + ((y + pass) & 63) * 64;
    // Row 0 of the picture is the last one in memory, hence MaxY() - y.
    uint8_t* dst = dib.Bits() + static_cast<ptrdiff_t>(dib.MaxY() - y) * dib.RowBytes();
    for (int32_t x = 0; x < dib.Width(); ++x) dst[x] = shade[texRow[x & 63]];
  }
}

}  // namespace

void RunBenchmark(TWorld& world, TRenderer& renderer, TDIB256& dib, int64_t frames, std::ostream& out) {
  TWorld start;
  start.PlayerX = world.PlayerX;
  start.PlayerY = world.PlayerY;
  start.Heading = world.Heading;

  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  const TClock::time_point all = TClock::now();
  for (int64_t i = 0; i < frames; ++i) {
    PlacePathViewer(world, start, i);
    const TClock::time_point t = TClock::now();
    renderer.RenderView();
    frameMs.push_back(MillisecondsSince(t));
  }
  const double totalMs = MillisecondsSince(all);

  // A short run still gets 100 fills, so that the baseline's median is steady.
  const int64_t fills = std::max<int64_t>(frames, 100);
  std::vector<double> fillMs;
  fillMs.reserve(static_cast<size_t>(fills));
  for (int64_t i = 0; i < fills; ++i) {
    const TClock::time_point t = TClock::now();
    FillBaseline(world, dib, static_cast<int32_t>(i));
    fillMs.push_back(MillisecondsSince(t));
  }
  // The buffer is left holding the last rendered frame.
  PlacePathViewer(world, start, frames - 1);
  renderer.RenderView();

  const double median = Median(frameMs), baseline = Median(fillMs);
  out << std::fixed << std::setprecision(4);
  out << "frames " << frames << "\n";
  out << "ms per frame: median " << median << " min " << *std::min_element(frameMs.begin(), frameMs.end())
      << " max " << *std::max_element(frameMs.begin(), frameMs.end()) << "\n";
  out << std::setprecision(1) << "frames per second " << frames * 1000.0 / totalMs << "\n";
  out << std::setprecision(4) << "fill baseline: median " << baseline << " ms per " << dib.Width() * dib.Height()
      << " pixels\n";
  out << std::setprecision(2) << "ratio frame/baseline " << median / baseline << "\n";
}
