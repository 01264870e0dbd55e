#pragma once
// Many views, each rendered to files of its own, on several threads.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "png_write.h"
#include "viewer.h"
#include "scene.h"

// A file name pattern with one integer conversion: "%d", optionally with a zero flag and a
// width ("%04d"); "%%" stands for a percent sign.
class TNamePattern {
 public:
  TNamePattern() = default;
  // Throws std::invalid_argument naming the pattern when it has no conversion, more than one,
  // or any other conversion.
  explicit TNamePattern(const std::string& pattern);
  bool Empty() const { return Text.empty(); }
  std::string Name(int64_t number) const;

 private:
  std::string Text;
  size_t At = 0, Length = 0;  // where the conversion stands and how long it is
  int Width = 0;
  bool Zeros = false;
};

struct TBatch {
  TNamePattern Png, Raw;  // at least one is given
  int Jobs = 1;
  int PngLevel = kDefaultPngLevel;
  // The number that names view i's files; empty: i itself.
  std::vector<int64_t> Numbers;
};

// Every n-th of `count` views starting at k (0 <= k < n), as a batch renders a share of a
// larger one: the views' places, which are also the numbers the whole batch names them by.
std::vector<int64_t> ShardPlaces(size_t count, int64_t k, int64_t n);

// Renders view i of `views` into files named by the patterns with the number i (counted from
// 0, or batch.Numbers[i]), each frame into a buffer of zeros, so that every file shows what a single --view would;
// `batch.Jobs` threads share the read-only scene, each with its own renderer and frame buffer.
// With `progress` a line on standard error counts the views done. Prints the time taken and
// the views per second to `out`. The files are flushed to the disk together once all are
// written (TDurability::Deferred), so the batch is durable when it returns. Throws on the first
// file that cannot be written, and
// std::invalid_argument before anything is drawn when the two patterns name the same file
// (see SharedFrameName), since one output would silently replace the other.
// The first file that both patterns name for views 0 to count - 1, or for batch.Numbers when
// given (the PNG of one view and the raw file of the same or another one), or empty when there
// is none or only one pattern.
std::string SharedFrameName(const TBatch& batch, size_t count);

void RenderBatch(const TScene& scene, const std::vector<TViewer>& views, const TBatch& batch, bool progress,
                 std::ostream& out);
