#include "batch.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "dib256.h"
#include "frame_files.h"
#include "renderer.h"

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
  if (static_cast<int>(digits.size()) < Width) digits.insert(0, static_cast<size_t>(Width) - digits.size(), Zeros ? '0' : ' ');
  std::string name;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (i == At) {
      name += digits;
      i += Length - 1;
    } else {
      name += Text[i];
      if (Text[i] == '%') ++i;  // "%%"
    }
  }
  return name;
}

namespace {

struct TShared {
  TShared(const TScene& scene, const std::vector<TViewer>& v, const TBatch& b) : Scene(scene), Views(v), Batch(b) {}
  const TScene& Scene;
  const std::vector<TViewer>& Views;
  const TBatch& Batch;
  std::atomic<size_t> Next{0}, Done{0};
  std::atomic<bool> Failed{false};
  std::mutex ErrorLock;
  std::exception_ptr Error;
};

void Worker(TShared& s) {
  try {
    TDIB256 dib;
    MakeFrameBuffer(s.Scene, dib);
    TRenderer renderer(s.Scene, dib);
    for (size_t i; !s.Failed && (i = s.Next++) < s.Views.size();) {
      RenderFreshFrame(renderer, dib, s.Views[i]);
      const auto number = static_cast<int64_t>(i);
      if (!s.Batch.Png.Empty()) WriteFrame(s.Batch.Png.Name(number), TFrameFormat::Png, dib);
      if (!s.Batch.Raw.Empty()) WriteFrame(s.Batch.Raw.Name(number), TFrameFormat::Raw, dib);
      ++s.Done;
    }
  } catch (...) {
    const std::lock_guard<std::mutex> lock(s.ErrorLock);
    if (!s.Error) s.Error = std::current_exception();
    s.Failed = true;
  }
}

void ShowProgress(size_t done, size_t total) {
  std::cerr << "\rrendered " << done << " of " << total << " views" << std::flush;
}

}  // namespace

std::string SharedFrameName(const TBatch& batch, size_t count) {
  if (batch.Png.Empty() || batch.Raw.Empty()) return {};
  const auto normal = [](const std::string& name) { return std::filesystem::path(name).lexically_normal().string(); };
  std::unordered_set<std::string> pngs;
  for (size_t i = 0; i < count; ++i) pngs.insert(normal(batch.Png.Name(static_cast<int64_t>(i))));
  for (size_t i = 0; i < count; ++i) {
    const std::string raw = batch.Raw.Name(static_cast<int64_t>(i));
    if (pngs.count(normal(raw))) return raw;
  }
  return {};
}

void RenderBatch(const TScene& scene, const std::vector<TViewer>& views, const TBatch& batch, bool progress,
                 std::ostream& out) {
  const std::string twice = SharedFrameName(batch, views.size());
  if (!twice.empty())
    throw std::invalid_argument("the PNG and the raw file name pattern both name " + twice + ": give them different names");
  TShared shared{scene, views, batch};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  const int jobs = std::max(1, batch.Jobs);
  for (int k = 0; k < jobs; ++k) threads.emplace_back(Worker, std::ref(shared));
  if (progress) {
    while (shared.Done < views.size() && !shared.Failed) {
      ShowProgress(shared.Done, views.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  for (std::thread& t : threads) t.join();
  if (progress) {
    ShowProgress(shared.Done, views.size());
    std::cerr << "\n";
  }
  if (shared.Error) std::rethrow_exception(shared.Error);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out << std::fixed << std::setprecision(3) << "rendered " << views.size() << " views with " << jobs << " jobs in "
      << seconds << " s, " << std::setprecision(1) << static_cast<double>(views.size()) / seconds
      << " views per second\n";
}
