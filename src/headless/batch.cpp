/*
 * Renders a list of views to numbered PNG and raw files and reports the speed. RenderBatch first
 * has SharedFrameName compare the names both patterns would give, then lets ForEachView run the
 * render step on the views, and last flushes the written files and prints the timing. FileNumber
 * supplies the number for checking, writing and flushing alike, so the three agree on the names.
 * When batch.Numbers is not empty it needs an entry for each view, since it is indexed by the
 * view's place.
 */
#include "batch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <unordered_set>

#include "atomic_file.h"
#include "frame_files.h"
#include "view_render.h"

// Scans the pattern once and records where the conversion stands: "v%04d.png" gives At 1, Length
// 4, Width 4 and Zeros true. A "%%" is skipped as a pair, so its second sign cannot start a
// conversion.
TNamePattern::TNamePattern(const std::string& pattern) : Text(pattern) {
  bool found = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    const bool zeros = j < pattern.size() && pattern[j] == '0';
    if (zeros) ++j;
    // The loop below stops once width reaches 100, so it cannot overflow: "%1234d" stops at 123,
    // finds a 4 instead of the d and throws.
    int width = 0;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100) width = width * 10 + (pattern[j++] - '0');
    if (j >= pattern.size() || pattern[j] != 'd' || found)
      throw std::invalid_argument("file name pattern " + pattern + ": expected one %d (such as %04d) and no other %");
    found = true;
    At = i;
    Length = j + 1 - i;
    Width = width;
    Zeros = zeros;
    i = j;
  }
  if (!found) throw std::invalid_argument("file name pattern " + pattern + ": expected one %d (such as %04d)");
}

std::string TNamePattern::Name(int64_t number) const {
  std::string digits = std::to_string(number);
  // Width is a minimum: with %04d, 7 becomes 0007 and 12345 stays whole.
  if (static_cast<int>(digits.size()) < Width) digits.insert(0, static_cast<size_t>(Width) - digits.size(), Zeros ? '0' : ' ');
  std::string name;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (i == At) {
      name += digits;
      // The loop's own ++i adds the last step past the conversion.
      i += Length - 1;
    } else {
      name += Text[i];
      if (Text[i] == '%') ++i;  // "%%"
    }
  }
  return name;
}

// With count 10, k 1 and n 4 the places are 1, 5 and 9.
std::vector<int64_t> ShardPlaces(size_t count, int64_t k, int64_t n) {
  std::vector<int64_t> places;
  for (int64_t i = k; i >= 0 && static_cast<uint64_t>(i) < count; i += n) places.push_back(i);
  return places;
}

namespace {

void ShowProgress(size_t done, size_t total) {
  std::cerr << "\rrendered " << done << " of " << total << " views" << std::flush;
}

// Ends the progress line however the batch ends.
struct TProgressEnd {
  bool Shown;
  ~TProgressEnd() {
    if (Shown) std::cerr << "\n";
  }
};

}  // namespace

namespace {

// The number that names view i's files.
int64_t FileNumber(const TBatch& batch, size_t i) {
  return batch.Numbers.empty() ? static_cast<int64_t>(i) : batch.Numbers[i];
}

// Every file a batch of `count` views writes.
std::vector<std::string> BatchFileNames(const TBatch& batch, size_t count) {
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const int64_t number = FileNumber(batch, i);
    if (!batch.Png.Empty()) names.push_back(batch.Png.Name(number));
    if (!batch.Raw.Empty()) names.push_back(batch.Raw.Name(number));
  }
  return names;
}

}  // namespace

std::string SharedFrameName(const TBatch& batch, size_t count) {
  if (batch.Png.Empty() || batch.Raw.Empty()) return {};
  // Names are compared as normalized text, so out/./a and out/a match without a look at the disk.
  const auto normal = [](const std::string& name) { return std::filesystem::path(name).lexically_normal().string(); };
  const auto number = [&](size_t i) { return FileNumber(batch, i); };
  const size_t views = batch.Numbers.empty() ? count : batch.Numbers.size();
  // The PNG names of all views go in first, because the raw name of one view may equal the PNG
  // name of another.
  std::unordered_set<std::string> pngs;
  for (size_t i = 0; i < views; ++i) pngs.insert(normal(batch.Png.Name(number(i))));
  for (size_t i = 0; i < views; ++i) {
    const std::string raw = batch.Raw.Name(number(i));
    if (pngs.count(normal(raw))) return raw;
  }
  return {};
}

void RenderBatch(const TScene& scene, const std::vector<TViewer>& views, const TBatch& batch, bool progress,
                 std::ostream& out) {
  const std::string twice = SharedFrameName(batch, views.size());
  if (!twice.empty())
    throw std::invalid_argument("the PNG and the raw file name pattern both name " + twice + ": give them different names");
  const auto start = std::chrono::steady_clock::now();
  const int jobs = std::max(1, batch.Jobs);
  const auto render = [&](TViewRenderer& renderer, size_t i) {
    renderer.Render(views[i], {});
    const int64_t number = FileNumber(batch, i);
    // Two flushes a file would cost more than rendering and encoding it; the batch's files are
    // made durable together once all are written.
    if (!batch.Png.Empty())
      WriteFrame(batch.Png.Name(number), TFrameFormat::Png, renderer.Frame(), batch.PngLevel, TDurability::Deferred);
    if (!batch.Raw.Empty())
      WriteFrame(batch.Raw.Name(number), TFrameFormat::Raw, renderer.Frame(), kDefaultPngLevel, TDurability::Deferred);
  };
  {
    // The inner scope ends the progress line before the summary is printed, and also when
    // ForEachView throws.
    const TProgressEnd end{progress};
    ForEachView(scene, views.size(), jobs, render,
                progress ? std::function<void(size_t)>([&](size_t done) { ShowProgress(done, views.size()); }) : nullptr);
  }
  SyncFileSystemsOf(BatchFileNames(batch, views.size()));
  // Taken after the flush, so the reported time and rate include making the files durable.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << std::fixed << std::setprecision(3) << "rendered " << views.size() << " views with " << jobs << " jobs in "
      << seconds << " s, " << std::setprecision(1) << static_cast<double>(views.size()) / seconds
      << " views per second\n";
}
