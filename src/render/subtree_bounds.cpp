/*
 * Computes each box bottom-up in one pass over the child links from record 0, using an explicit
 * stack. The sample is stored before the links are checked, so MadeFrom can also recognise a table
 * whose links were rejected. Valid_ is set last, so an empty or rejected table leaves it false.
 */
#include "subtree_bounds.h"

#include <algorithm>
#include <cstring>

namespace {

TBox SegBox(const TSeg& s) {
  return {std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2), std::max(s.Y1, s.Y2)};
}

void Extend(TBox& b, const TBox& o) {
  b.MinX = std::min(b.MinX, o.MinX);
  b.MinY = std::min(b.MinY, o.MinY);
  b.MaxX = std::max(b.MaxX, o.MaxX);
  b.MaxY = std::max(b.MaxY, o.MaxY);
}

// Rounds down and stays below n because k < samples: with n = 100 and samples = 64, k = 63 gives
// 98.
size_t SampleIndex(size_t k, size_t n, size_t samples) { return k * n / samples; }

}  // namespace

bool TSubtreeBounds::MadeFrom(const std::vector<TSeg>& segs) const {
  // Equal counts keep the sampled indices below inside segs.
  if (Data != segs.data() || Count != segs.size()) return false;
  for (size_t k = 0; k < Sample.size(); ++k)
    if (std::memcmp(&Sample[k], &segs[SampleIndex(k, Count, Sample.size())], sizeof(TSeg)) != 0) return false;
  return true;
}

TSubtreeBounds::TSubtreeBounds(const std::vector<TSeg>& segs) : Data(segs.data()), Count(segs.size()) {
  if (segs.empty()) return;
  const size_t samples = std::min(kSamples, segs.size());
  for (size_t k = 0; k < samples; ++k) Sample.push_back(segs[SampleIndex(k, segs.size(), samples)]);
  const size_t n = segs.size();
  Entries.resize(n);
  // Post-order without recursion: a record's box is finished once both children's are.
  std::vector<uint8_t> seen(n, 0);
  std::vector<std::pair<int32_t, bool>> stack{{0, false}};
  seen[0] = 1;
  while (!stack.empty()) {
    auto [index, childrenDone] = stack.back();
    stack.pop_back();
    const TSeg& s = segs[static_cast<size_t>(index)];
    if (!childrenDone) {
      // Goes back under its children, so it pops again only after both subtrees are finished.
      stack.push_back({index, true});
      for (int32_t child : {s.FrontChild, s.BackChild}) {
        if (child <= 0) continue;
        // Marking records when pushed also stops a cycle of links from looping forever.
        if (static_cast<size_t>(child) >= n || seen[static_cast<size_t>(child)]) {
          Entries.clear();
          return;
        }
        seen[static_cast<size_t>(child)] = 1;
        stack.push_back({child, false});
      }
      continue;
    }
    TEntry& e = Entries[static_cast<size_t>(index)];
    e.Box = SegBox(s);
    int32_t* grandchild = e.Grandchildren;
    for (int32_t child : {s.FrontChild, s.BackChild}) {
      const TSeg* c = child > 0 ? &segs[static_cast<size_t>(child)] : nullptr;
      // The child's entry is already final here.
      if (c) Extend(e.Box, Box(child));
      *grandchild++ = c ? std::max(c->FrontChild, 0) : 0;
      *grandchild++ = c ? std::max(c->BackChild, 0) : 0;
    }
  }
  Valid_ = true;
}
