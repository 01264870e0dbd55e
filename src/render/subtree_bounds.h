#pragma once
// Bounding boxes of the tree's subtrees, so that the walk can pass over a subtree that cannot
// draw anything in the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "seg.h"

struct TBox {
  int32_t MinX, MinY, MaxX, MaxY;
};

class TSubtreeBounds {
 public:
  // The box of every record's subtree (its own segment and all its descendants' ends). A table
  // whose links are not a tree below record 0 (a child out of range, a record reached twice)
  // gets no boxes, and nothing is ever skipped.
  explicit TSubtreeBounds(const std::vector<TSeg>& segs);

  bool Valid() const { return Valid_; }
  const TBox& Box(int32_t index) const { return Boxes[static_cast<size_t>(index)]; }
  // Whether the boxes were made from this table (its address and size).
  bool MadeFrom(const std::vector<TSeg>& segs) const { return Data == segs.data() && Count == segs.size(); }

 private:
  std::vector<TBox> Boxes;
  const TSeg* Data;
  size_t Count;
  bool Valid_ = false;
};
