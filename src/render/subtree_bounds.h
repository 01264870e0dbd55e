#pragma once
// Bounding boxes of the tree's subtrees, so that the walk can pass over a subtree that cannot
// draw anything in the frame, and the records two levels below each record, so that the walk
// can ask for them early.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "seg.h"

struct TBox {
  int32_t MinX, MinY, MaxX, MaxY;
};

class TSubtreeBounds {
 public:
  // The box of every record's subtree (its own segment and all its descendants' ends) and its
  // grandchildren. A table whose links are not a tree below record 0 (a child out of range, a
  // record reached twice) gets neither, and nothing is ever skipped.
  explicit TSubtreeBounds(const std::vector<TSeg>& segs);

  bool Valid() const { return Valid_; }
  const TBox& Box(int32_t index) const { return Entries[static_cast<size_t>(index)].Box; }
  // The children of a record's front child, then those of its back child, 0 where there is
  // none (record 0, the root, is never anyone's child).
  const int32_t* Grandchildren(int32_t index) const { return Entries[static_cast<size_t>(index)].Grandchildren; }
  // Whether the boxes were, as far as a cheap look tells, made from this table: the same
  // address and size, and the same contents in a sample of records. A table replaced by
  // another is caught; a record edited in place may not be, so whoever edits one calls
  // TRenderer::LevelChanged.
  bool MadeFrom(const std::vector<TSeg>& segs) const;

 private:
  static constexpr size_t kSamples = 64;
  // Two to a cache line: a record's box and its grandchildren are read together.
  struct alignas(32) TEntry {
    TBox Box;
    int32_t Grandchildren[4];
  };
  std::vector<TEntry> Entries;
  std::vector<TSeg> Sample;  // records 0, n / kSamples, 2n / kSamples, ...
  const TSeg* Data;
  size_t Count;
  bool Valid_ = false;
};
