/*
 * Plays a list of viewer positions into numbered PNG files, with one frame buffer and one renderer
 * reused for the whole run. WritePassPngs sets up the buffer, then for each pass clears and draws
 * it, writes it out and advances the progress line. FrameFileName uses the pattern as a printf
 * format, so the caller has to put it through CheckFramePattern before the first frame.
 */
#include "playback.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "png_write.h"

void MakeFrameBuffer(const TWorld& world, TDIB256& dib) {
  dib.SetWidth(kScreenWidth);
  dib.SetHeight(kScreenHeight);
  SetSixBitColors(dib, world.Palette.data());
  dib.ApplyPalette();
}

TWalk LoadWalkFor(const std::string& file, const TWorld& world, std::ostream& warnings) {
  TWalk walk = ReadWalk(file);
  const std::string level = WalkLevelName(world.LevelName);
  // A different level name only warns; the walk is still returned and can be played.
  if (walk.LevelName != level)
    warnings << "warning: " << file << " was recorded on " << walk.LevelName << ", playing it on " << level << "\n";
  return walk;
}

void RenderFreshFrame(TRenderer& renderer, TDIB256& dib, const TViewer& v) {
  std::memset(dib.Bits(), 0, static_cast<size_t>(dib.BufferSize()));
  renderer.RenderView(v);
}

void CheckFramePattern(const std::string& pattern) {
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // Both signs of %% are passed over, so the second cannot start a conversion: "100%%_%d" counts
    // one.
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '0') ++j;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 4) ++j;
    // A lone % at the end, %s or %ld stops here, because FrameFileName passes a single int.
    if (j >= pattern.size() || pattern[j] != 'd')
      throw std::invalid_argument("pattern " + pattern + ": only %d, with an optional 0 and width of up to two digits, may follow %");
    ++conversions;
    i = j;
  }
  // With no conversion every frame would get the same name; with two, snprintf would read an
  // argument that was not passed.
  if (conversions != 1) throw std::invalid_argument("pattern " + pattern + ": needs exactly one %d for the frame number");
}

std::string FrameFileName(const std::string& pattern, int64_t index) {
  std::string name(pattern.size() + 32, '\0');
  // The pattern was checked: one integer conversion and nothing else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(name.data(), name.size(), pattern.c_str(), static_cast<int>(index));
#pragma GCC diagnostic pop
  name.resize(static_cast<size_t>(n));
  return name;
}

TProgressLine::TProgressLine(std::string label, int64_t total)
    : Label_(std::move(label)), Total_(total), Terminal_(::isatty(STDERR_FILENO) == 1) {}

TProgressLine::~TProgressLine() {
  // Shown_ stays -1 until something is printed, so an unused line leaves no stray newline.
  if (Terminal_ && Shown_ >= 0) std::fprintf(stderr, "\n");
}

void TProgressLine::Update(int64_t done) {
  // A hundred updates at most: a terminal is slow next to a frame.
  if (!Terminal_ || (done != Total_ && Shown_ >= 0 && (done - Shown_) * 100 < Total_)) return;
  // The next redraw is measured from here: with a total of 1000, after 20 it comes at 30.
  Shown_ = done;
  std::fprintf(stderr, "\r%s %lld/%lld", Label_.c_str(), static_cast<long long>(done), static_cast<long long>(Total_));
  std::fflush(stderr);
}

void WritePassPngs(const TWorld& world, const std::vector<TViewer>& passes, const std::string& pattern) {
  TDIB256 dib;
  MakeFrameBuffer(world, dib);
  TRenderer renderer(world, dib);
  TProgressLine progress("frame", static_cast<int64_t>(passes.size()));
  for (size_t i = 0; i < passes.size(); ++i) {
    RenderFreshFrame(renderer, dib, passes[i]);
    WritePng(FrameFileName(pattern, static_cast<int64_t>(i)), dib);
    progress.Update(static_cast<int64_t>(i + 1));
  }
}
