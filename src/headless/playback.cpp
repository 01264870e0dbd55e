/*
 * Loads a recorded walk, passing on a warning when its level name does not match, and keeps a
 * progress count on one line of stderr.
 */
#include "playback.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>

TWalk LoadWalkFor(const std::string& file, const TScene& scene, std::ostream& warnings) {
  TWalk walk = ReadWalk(file);
  const std::string warning = WalkLevelWarning(file, walk, scene.LevelName);
  if (!warning.empty()) warnings << warning << "\n";
  return walk;
}

TProgressLine::TProgressLine(std::string label, int64_t total)
    : Label_(std::move(label)), Total_(total), Terminal_(::isatty(STDERR_FILENO) == 1) {}

TProgressLine::~TProgressLine() {
  if (Terminal_ && Shown_ >= 0) std::fprintf(stderr, "\n");
}

// With a total of 1000 and 10 last shown, calls are dropped until done reaches 20; the first call
// and the final count get through.
void TProgressLine::Update(int64_t done) {
  // A hundred updates at most: a terminal is slow next to a frame.
  if (!Terminal_ || (done != Total_ && Shown_ >= 0 && (done - Shown_) * 100 < Total_)) return;
  Shown_ = done;
  std::fprintf(stderr, "\r%s %lld/%lld", Label_.c_str(), static_cast<long long>(done), static_cast<long long>(Total_));
  std::fflush(stderr);
}

